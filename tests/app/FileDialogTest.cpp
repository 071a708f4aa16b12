#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/FileDialogs.h"

namespace {

namespace fs = std::filesystem;
using app::FileDialogArgs;
using app::FileDialogKind;

fs::path TempFolder(const char* name) {
  const fs::path folder = fs::temp_directory_path() / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

QLineEdit* FileNameEdit(QFileDialog& dialog) { return dialog.findChild<QLineEdit*>("fileNameEdit"); }

// Runs `step` on the file dialog once it is shown modally.
void WhenDialogShown(std::function<void(QFileDialog&)> step) {
  QTimer::singleShot(0, [step] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    step(*dialog);
  });
}

// Closes the next message box that appears and keeps its text.
void CloseNextMessageBox(QString& text) {
  QTimer::singleShot(0, [&text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text();
    box->done(QMessageBox::Ok);
  });
}

struct ModeCase {
  FileDialogKind kind;
  int32_t flags;
  QFileDialog::FileMode fileMode;
  QFileDialog::AcceptMode acceptMode;
  bool confirmOverwrite;
};

TEST(FileDialogSetUp, FlagsChooseModeAndOverwritePrompt) {
  const ModeCase cases[] = {
      {FileDialogKind::Open, 6148, QFileDialog::ExistingFile, QFileDialog::AcceptOpen, false},
      {FileDialogKind::Open, 4100, QFileDialog::ExistingFile, QFileDialog::AcceptOpen, false},
      {FileDialogKind::Open, 0x800, QFileDialog::AnyFile, QFileDialog::AcceptOpen, false},
      {FileDialogKind::Save, 6, QFileDialog::AnyFile, QFileDialog::AcceptSave, true},
      {FileDialogKind::Save, 4, QFileDialog::AnyFile, QFileDialog::AcceptSave, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    QFileDialog dialog;
    FileDialogArgs args;
    args.Kind = c.kind;
    args.Flags = c.flags;
    app::SetUpFileDialog(dialog, args);
    EXPECT_EQ(dialog.fileMode(), c.fileMode);
    EXPECT_EQ(dialog.acceptMode(), c.acceptMode);
    EXPECT_EQ(!dialog.testOption(QFileDialog::DontConfirmOverwrite), c.confirmOverwrite);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
  }
}

TEST(FileDialogSetUp, FilterPairsReadPatternsAsTheSystemDoes) {
  const std::pair<const char*, QStringList> cases[] = {
      {"All Files|*.*", {"All Files (*)"}},
      {"Songs|*.hds; *.*", {"Songs (*.hds *)"}},
      {"Maps|*.dlc;;*.frt|Nothing|", {"Maps (*.dlc *.frt)"}},
      {"Text|*.txt|Odd|a.*b", {"Text (*.txt)", "Odd (a.*b)"}},
  };
  for (const auto& [filter, pairs] : cases) EXPECT_EQ(app::FilterPairs(filter), pairs) << filter;
}

TEST(FileDialogSetUp, FiltersTitleExtensionFolderAndFile) {
  const fs::path folder = TempFolder("tz-dialog-setup");
  for (const char* ext : {"hds", ".hds"}) {
    QFileDialog dialog;
    app::SetUpFileDialog(dialog, {FileDialogKind::Open, ext, "Music files|*.hds|All Files|*.*", 6148, folder.string(),
                                  "Load a song file", 0, ""});
    EXPECT_EQ(dialog.defaultSuffix(), "hds") << ext;
    // "*.*" means every file, so a file named without a dot is listed too.
    EXPECT_EQ(dialog.nameFilters(), (QStringList{"Music files (*.hds)", "All Files (*)"}));
    EXPECT_EQ(dialog.selectedNameFilter(), "Music files (*.hds)");
    EXPECT_EQ(dialog.windowTitle(), "Load a song file");
    EXPECT_EQ(fs::path(dialog.directory().absolutePath().toStdString()), folder);
  }

  QFileDialog second;
  app::SetUpFileDialog(second, {FileDialogKind::Save, "mid", "A|*.a;*.b|B|*.b|C", 6, "", "", 2, ""});
  EXPECT_EQ(second.nameFilters(), (QStringList{"A (*.a *.b)", "B (*.b)"}));
  EXPECT_EQ(second.selectedNameFilter(), "B (*.b)");
  EXPECT_NE(second.windowTitle(), "");  // the chooser's own title

  // An initial file longer than 254 characters is cut to 254.
  QFileDialog third;
  app::SetUpFileDialog(third, {FileDialogKind::Save, "mid", "", 6, "", "", 0, std::string(300, 'a')});
  ASSERT_NE(FileNameEdit(third), nullptr);
  EXPECT_EQ(FileNameEdit(third)->text(), QString(254, 'a'));

  // A full initial path opens its folder and names its file.
  std::ofstream(folder / "song.hds") << "x";
  QFileDialog fourth;
  app::SetUpFileDialog(fourth, {FileDialogKind::Open, "hds", "", 6148, "", "", 0, (folder / "song.hds").string()});
  EXPECT_EQ(fs::path(fourth.directory().absolutePath().toStdString()), folder);
  EXPECT_EQ(FileNameEdit(fourth)->text(), "song.hds");
}

TEST(FileDialogRun, CancelGivesEmptyTextWhateverTheInitialFile) {
  const fs::path folder = TempFolder("tz-dialog-cancel");
  std::ofstream(folder / "a.hds") << "x";
  WhenDialogShown([](QFileDialog& d) { d.reject(); });
  EXPECT_EQ(app::OpenFileDialog(nullptr, "hds", "Music files|*.hds", 6148, folder.string(), "T", 0,
                                (folder / "a.hds").string()),
            "");
  WhenDialogShown([](QFileDialog& d) { d.reject(); });
  EXPECT_EQ(app::SaveFileDialog(nullptr, "mid", ".mid files|*.mid", 6, "take1", folder.string(), "", 0), "");
}

TEST(FileDialogRun, TypedNameGetsTheDefaultExtension) {
  const fs::path folder = TempFolder("tz-dialog-ext");
  for (const char* ext : {"mid", ".mid"}) {
    WhenDialogShown([](QFileDialog& d) {
      FileNameEdit(d)->setText("take1");
      static_cast<QDialog&>(d).accept();
    });
    const std::string chosen =
        app::SaveFileDialog(nullptr, ext, ".mid files|*.mid|All Files|*.*", 6, "", folder.string(), "", 0);
    EXPECT_EQ(fs::path(chosen), folder / "take1.mid") << ext;
  }
  std::ofstream(folder / "tune.hds") << "x";
  WhenDialogShown([](QFileDialog& d) {
    FileNameEdit(d)->setText("tune");
    static_cast<QDialog&>(d).accept();
  });
  EXPECT_EQ(fs::path(app::OpenFileDialog(nullptr, "hds", "Music files|*.hds", 6148, folder.string(), "", 0, "")),
            folder / "tune.hds");
}

TEST(FileDialogRun, MustExistFlagsRefuseMissingFilesAndFolders) {
  const fs::path folder = TempFolder("tz-dialog-exist");
  std::ofstream(folder / "here.hds") << "x";

  app::TzFileDialog open(nullptr, 6148);
  app::SetUpFileDialog(open, {FileDialogKind::Open, "hds", "", 6148, folder.string(), "", 0, ""});
  FileNameEdit(open)->setText("missing.hds");
  QString message;
  CloseNextMessageBox(message);
  open.accept();
  EXPECT_TRUE(message.contains("missing.hds")) << message.toStdString();
  EXPECT_EQ(open.result(), QDialog::Rejected);
  FileNameEdit(open)->setText("here.hds");
  open.accept();
  EXPECT_EQ(open.result(), QDialog::Accepted);

  app::TzFileDialog path(nullptr, app::OFN_PATHMUSTEXIST);
  app::SetUpFileDialog(path, {FileDialogKind::Open, "hds", "", app::OFN_PATHMUSTEXIST, folder.string(), "", 0, ""});
  FileNameEdit(path)->setText((folder / "nowhere" / "new.hds").string().c_str());
  message.clear();
  CloseNextMessageBox(message);
  path.accept();
  EXPECT_TRUE(message.contains("Path does not exist")) << message.toStdString();
  EXPECT_EQ(path.result(), QDialog::Rejected);
  FileNameEdit(path)->setText("new.hds");  // a new file in a folder that exists is fine
  path.accept();
  EXPECT_EQ(path.result(), QDialog::Accepted);
}

TEST(FileDialogRun, OverwritePromptOnlyWithItsFlag) {
  const fs::path folder = TempFolder("tz-dialog-overwrite");
  std::ofstream(folder / "old.mid") << "x";

  app::TzFileDialog quiet(nullptr, 4);
  app::SetUpFileDialog(quiet, {FileDialogKind::Save, "mid", "", 4, folder.string(), "", 0, "old.mid"});
  quiet.accept();
  EXPECT_EQ(quiet.result(), QDialog::Accepted);

  app::TzFileDialog asking(nullptr, 6);
  app::SetUpFileDialog(asking, {FileDialogKind::Save, "mid", "", 6, folder.string(), "", 0, "old.mid"});
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    box->done(QMessageBox::No);
  });
  asking.accept();
  EXPECT_EQ(asking.result(), QDialog::Rejected);
}

}  // namespace
