// The editor window: menu commands reach the dialogs with their arguments, typed fields and
// buttons edit the list, closing only hides and the unload asks again after each No.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/PolyDurEditorWindow.h"
#include "editor/EditorTestKit.h"

namespace {

using tz::Answer;

struct DialogCall {
  std::string ext, filter, folder, title, file;
  int32_t flags = 0;
  int16_t filterIndex = 0;
};

struct PolyDurEditorWindowFixture : ::testing::Test {
  QTemporaryDir dir;
  tz::ScriptedHost host;
  std::string openResult, saveResult;
  std::vector<DialogCall> opens, saves;
  PolyDurEditorWindow form{
      host, "/music",
      [this](QWidget*, const std::string& ext, const std::string& filter, int32_t flags, const std::string& folder,
             const std::string& title, int16_t index, const std::string& file) {
        opens.push_back({ext, filter, folder, title, file, flags, index});
        return openResult;
      },
      [this](QWidget*, const std::string& ext, const std::string& filter, int32_t flags, const std::string& file,
             const std::string& folder, const std::string& title, int16_t index) {
        saves.push_back({ext, filter, folder, title, file, flags, index});
        return saveResult;
      },
      [](const std::string& path) { return QString::fromStdString("PolyDur Music Editor - " + path); }};

  std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }

  // Replaces a field's text by typing, as the user does.
  static void Type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    if (text.isEmpty()) {
      QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
      QApplication::sendEvent(field, &del);
    }
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field, &press);
    }
  }

  QStringList ListTexts() const {
    QStringList texts;
    for (int i = 0; i < form.lineList->count(); ++i) texts << form.lineList->item(i)->text();
    return texts;
  }
};

TEST_F(PolyDurEditorWindowFixture, StartsAsCreated) {
  EXPECT_EQ(form.windowTitle(), "PolyDur Music Editor");
  EXPECT_FALSE(form.mnuFileSave->isEnabled());
  EXPECT_FALSE(form.changeButton->isEnabled());
  EXPECT_TRUE(form.appendButton->isDefault());
  for (int k = 0; k < editor::kNoteFieldCount; ++k) {
    EXPECT_EQ(form.noteFields[k]->isEnabled(), k < 6) << k;
    EXPECT_EQ(form.noteFields[k]->text(), k < 6 ? "x" : "") << k;
  }
  EXPECT_EQ(form.percussionLabel->toolTip(), "GM specifies Track 10 is percussion only");
}

TEST_F(PolyDurEditorWindowFixture, OpenTypeAppendAndSaveThroughTheControls) {
  editor::testkit::WriteBytes(Path("song.hds"), "Polyphony=3\r\n[Notes]\r\n4C3/4E3/4G3");
  openResult = Path("song.hds");
  form.mnuFileOpen->trigger();
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].ext, "hds");
  EXPECT_EQ(opens[0].filter, "HDS files|*.hds|All Files|*.*");
  EXPECT_EQ(opens[0].flags, 4100);
  EXPECT_EQ(opens[0].folder, "/music");
  EXPECT_EQ(opens[0].title, "Open an .HDS file");
  EXPECT_EQ(opens[0].file, "");
  EXPECT_EQ(form.windowTitle().toStdString(), "PolyDur Music Editor - " + Path("song.hds"));
  EXPECT_EQ(ListTexts(), (QStringList{"Polyphony=3", "[Notes]", "4C3/4E3/4G3"}));
  EXPECT_TRUE(form.changeButton->isEnabled());
  EXPECT_TRUE(form.mnuFileSave->isEnabled());
  EXPECT_FALSE(form.noteFields[3]->isEnabled());

  Type(form.noteFields[0], "4C");
  Type(form.noteFields[1], "8E+");
  Type(form.noteFields[2], "");
  form.appendButton->click();
  EXPECT_EQ(form.lineList->item(3)->text(), "4C3/8E+2/x");
  EXPECT_EQ(form.lineList->currentRow(), 3);
  EXPECT_EQ(form.noteFields[0]->text(), "4C");
  EXPECT_EQ(form.noteFields[1]->text(), "8E+");
  EXPECT_EQ(form.noteFields[2]->text(), "x");

  form.lineList->setCurrentRow(2);  // a click on the line shows it
  EXPECT_EQ(form.noteFields[0]->text(), "4C3");
  EXPECT_EQ(form.noteFields[2]->text(), "4G3");

  saveResult = Path("out.hds");
  form.mnuFileSave->trigger();
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].flags, 6);
  EXPECT_EQ(saves[0].title, "");
  EXPECT_EQ(saves[0].file, Path("song.hds"));
  EXPECT_EQ(saves[0].folder, "");
  EXPECT_EQ(saves[0].filterIndex, 1);
  EXPECT_EQ(editor::testkit::ReadBytes(Path("out.hds")), "Polyphony=3\r\n[Notes]\r\n4C3/4E3/4G3\r\n4C3/8E+2/x");
  EXPECT_EQ(form.windowTitle().toStdString(), "PolyDur Music Editor - " + Path("out.hds"));
}

TEST_F(PolyDurEditorWindowFixture, SelectionInTheListReachesDelete) {
  form.Model().LoadEditorText("[Notes]\r\na/a/a\r\nb/b/b\r\nc/c/c");
  form.Refresh();
  form.lineList->clearSelection();
  form.lineList->item(1)->setSelected(true);
  form.lineList->item(2)->setSelected(true);
  form.deleteButton->click();
  EXPECT_EQ(ListTexts(), (QStringList{"[Notes]", "c/c/c"}));
  EXPECT_EQ(host.MessageTexts(), std::vector<std::string>{"Lines deleted = 2"});
}

// An opened file's last line is current, not selected: Delete right away deletes nothing.
TEST_F(PolyDurEditorWindowFixture, DeleteRightAfterOpeningDeletesNothing) {
  editor::testkit::WriteBytes(Path("song.hds"), "Polyphony=3\r\n[Notes]\r\n4C3/4E3/4G3");
  openResult = Path("song.hds");
  form.mnuFileOpen->trigger();
  EXPECT_EQ(form.lineList->currentRow(), 2);
  EXPECT_TRUE(form.lineList->selectedItems().isEmpty());
  EXPECT_EQ(form.noteFields[0]->text(), "4C3");  // the current line shows in the fields
  form.deleteButton->click();
  EXPECT_EQ(ListTexts(), (QStringList{"Polyphony=3", "[Notes]", "4C3/4E3/4G3"}));
  EXPECT_EQ(host.MessageTexts(), std::vector<std::string>{"Lines deleted = 0"});
}

TEST_F(PolyDurEditorWindowFixture, ClosingHidesAndKeepsTheList) {
  form.Model().LoadEditorText("[Notes]\r\n4C/4E/4G");
  form.Refresh();
  form.ShowEditor();
  form.close();  // the close box
  EXPECT_FALSE(form.isVisible());
  form.ShowEditor();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(ListTexts(), (QStringList{"[Notes]", "4C/4E/4G"}));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&form, &esc);
  EXPECT_FALSE(form.isVisible());
  form.ShowEditor();
  form.exitButton->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(PolyDurEditorWindowFixture, UnloadAsksAgainAfterEveryNo) {
  form.Model().EditorDirty = true;
  form.ShowEditor();
  EXPECT_FALSE(form.Unload());  // first request: hides without asking
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(host.shown.empty());
  host.answers = {Answer::No, Answer::No, Answer::Yes};
  EXPECT_FALSE(form.Unload());
  EXPECT_FALSE(form.Unload());
  EXPECT_TRUE(form.Unload());
  EXPECT_EQ(host.MessageTexts(),
            std::vector<std::string>(3,
                                     "The current file in the Polydur edit window has not yet been saved.  "
                                     "Should I exit anyway?"));
}

}  // namespace

// A word wider than its label is cut off whatever the label's wrapping: every word of every
// label reads whole (the labels shrink their font for height, never for a single long word).
TEST_F(PolyDurEditorWindowFixture, EveryLabelShowsItsWordsWhole) {
  const auto labels = form.findChildren<QLabel*>();
  ASSERT_FALSE(labels.empty());
  for (const QLabel* label : labels) {
    const QFontMetrics metrics = label->fontMetrics();
    for (const QString& word : label->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
      EXPECT_LE(metrics.horizontalAdvance(word), label->contentsRect().width())
          << "\"" << word.toStdString() << "\" in \"" << label->text().toStdString() << "\"";
  }
}
