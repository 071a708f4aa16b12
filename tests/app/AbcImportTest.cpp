// "File > Import ABC tune...": the file dialog, the list of tunes, the song loaded with its name
// in the caption, and what the tune holds that cannot be played listed after it loaded.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/AbcTuneDialog.h"
#include "app/MainWindow.h"
#include "app/SongListModel.h"
#include "common/ScriptedHost.h"

namespace fs = std::filesystem;

namespace {

const char* kTwoTunes =
    "X:1\nT:The First\nM:2/4\nL:1/8\nQ:1/4=100\nK:G\nGABc|d4|]\n\n"
    "X:7\nT:The Seventh\nM:3/4\nL:1/4\nQ:1/4=100\nK:D\nF A d|\n";

fs::path WriteFile(const fs::path& folder, const std::string& name, const std::string& text) {
  fs::create_directories(folder);
  const fs::path p = folder / name;
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

// Runs `act` on the modal dialog of type T once it is shown.
template <typename T, typename F>
void WhenShown(F act) {
  QTimer::singleShot(0, [act] {
    auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    act(d);
  });
}

TEST(AbcImport, MenuAsksForTheFileThenTheTuneAndLoadsIt) {
  tz::ScriptedHost host;
  MainWindow w(&host);
  const fs::path music = fs::temp_directory_path() / "tz-abc-import";
  const fs::path file = WriteFile(music, "two.abc", kTwoTunes);
  w.State().MusicFolder = music.string();
  ASSERT_NE(w.mnuImportAbc, nullptr);
  EXPECT_EQ(w.mnuImportAbc->text(), "&Import ABC tune...");

  QString title;
  QStringList filters, rows;
  WhenShown<QFileDialog>([&](QFileDialog* d) {
    title = d->windowTitle();
    filters = d->nameFilters();
    d->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(file.string()));
    static_cast<QDialog*>(d)->accept();
    // Then the list of its tunes: the second is chosen.
    WhenShown<QDialog>([&](QDialog* chooser) {
      auto* list = chooser->findChild<QListWidget*>("lstTunes");
      ASSERT_NE(list, nullptr);
      for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
      EXPECT_EQ(list->currentRow(), 0);
      list->setCurrentRow(1);
      chooser->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
  });
  w.mnuImportAbc->trigger();
  EXPECT_EQ(title, "Import an ABC tune");
  EXPECT_EQ(filters, (QStringList{"ABC tunes (*.abc)", "All Files (*)"}));
  EXPECT_EQ(rows, (QStringList{"X:1   The First", "X:7   The Seventh"}));
  EXPECT_TRUE(host.shown.empty()) << host.shown.front().text;
  EXPECT_EQ(w.SongHeader.SongName, "The Seventh");
  EXPECT_EQ(w.SongHeader.SongPath, file.string());
  EXPECT_TRUE(w.SongHeader.PolyDur);
  EXPECT_EQ(w.SongHeader.BeatsPerMeasure, 3);
  EXPECT_EQ(w.windowTitle().toStdString(), "Tarrovane_Zudeva - " + file.string() + " - The Seventh");
  ASSERT_GE(w.lineListModel->rowCount(), 3);
  EXPECT_EQ(w.lineListModel->ItemText(w.lineListModel->rowCount() - 3), "4F#");
  EXPECT_EQ(host.LastPointer(), tz::Pointer::Default);
}

TEST(AbcImport, CancellingTheListKeepsTheSongAndOneTuneNeedsNoList) {
  tz::ScriptedHost host;
  MainWindow w(&host);
  const fs::path folder = fs::temp_directory_path() / "tz-abc-cancel";
  const fs::path two = WriteFile(folder, "two.abc", kTwoTunes);
  const fs::path one = WriteFile(folder, "one.abc", "X:3\nT:Alone\nK:C\nCDEF|\n");
  ASSERT_TRUE(w.ImportAbc(one.string()));  // no list for a single tune
  EXPECT_EQ(w.SongHeader.SongName, "Alone");
  const int rows = w.lineListModel->rowCount();

  WhenShown<QDialog>([](QDialog* chooser) { chooser->reject(); });
  EXPECT_FALSE(w.ImportAbc(two.string()));
  EXPECT_EQ(w.SongHeader.SongName, "Alone");
  EXPECT_EQ(w.lineListModel->rowCount(), rows);

  ASSERT_TRUE(w.ImportAbc(two.string(), 1));  // by number: no list either
  EXPECT_EQ(w.SongHeader.SongName, "The First");
  EXPECT_TRUE(host.shown.empty());
}

TEST(AbcImport, FaultsAreListedAfterTheTuneLoadsAndBadFilesChangeNothing) {
  tz::ScriptedHost host;
  MainWindow w(&host);
  const fs::path folder = fs::temp_directory_path() / "tz-abc-faults";
  const fs::path faulty = WriteFile(folder, "faulty.abc", "X:1\nT:Faulty\nM:4/4\nL:1/4\nK:C\nA # B c d|e4|\n");
  ASSERT_TRUE(w.ImportAbc(faulty.string()));
  ASSERT_EQ(host.MessageTexts().size(), 1u);
  EXPECT_EQ(host.MessageTexts()[0],
            "Some of \"Faulty\" could not be played and was left out:\r\n\r\n"
            "Line 6, column 3: \"#\" is not ABC music here and was left out");
  EXPECT_EQ(host.shown[0].icon, tz::Icon::Information);
  EXPECT_EQ(w.SongHeader.SongName, "Faulty");
  const QString caption = w.windowTitle();

  const fs::path words = WriteFile(folder, "words.abc", "No tunes in here.\n");
  EXPECT_FALSE(w.ImportAbc(words.string()));
  EXPECT_FALSE(w.ImportAbc((folder / "missing.abc").string()));
  EXPECT_FALSE(w.ImportAbc(faulty.string(), 9));
  ASSERT_EQ(host.MessageTexts().size(), 4u);
  EXPECT_NE(host.MessageTexts()[1].find("holds no ABC tune"), std::string::npos);
  EXPECT_NE(host.MessageTexts()[2].find("missing.abc"), std::string::npos);
  EXPECT_NE(host.MessageTexts()[3].find("holds no tune X:9"), std::string::npos);
  EXPECT_EQ(w.windowTitle(), caption);
  EXPECT_EQ(w.SongHeader.SongName, "Faulty");
}

TEST(AbcTuneDialog, EnterTakesTheChosenTuneAndEscapeCancels) {
  const std::vector<abc::AbcTuneEntry> tunes = {{1, "One", 1, 3}, {2, "", 5, 8}};
  app::AbcTuneDialog d(nullptr, tunes);
  auto* list = d.findChild<QListWidget*>("lstTunes");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->item(1)->text(), "X:2   (no title)");
  WhenShown<QDialog>([list](QDialog* dialog) {
    list->setCurrentRow(1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog, &enter);
  });
  EXPECT_EQ(d.exec(), QDialog::Accepted);
  EXPECT_EQ(d.ChosenRow(), 1);
  WhenShown<QDialog>([](QDialog* dialog) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &escape);
  });
  EXPECT_EQ(d.exec(), QDialog::Rejected);
}

}  // namespace
