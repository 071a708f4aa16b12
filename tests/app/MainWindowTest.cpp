/*
 * Builds the real main window in each test and reads its menus, controls, song list and caption
 * through its public members, first as constructed and then after songs are loaded. The load tests
 * write small song files under the system temp folder and pass a scripted host to the window,
 * which records the messages and mouse pointers that a user would see. Loading goes either
 * straight through LoadSong or through the menu action, where a queued callback plays the user in
 * the modal file dialog. Qt needs a QApplication to exist before any of these windows is built.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/MainWindow.h"
#include "app/SongListModel.h"
#include "app/VolumeBar.h"
#include "common/ScriptedHost.h"

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so it is flushed and closed at the end of its statement and the song
// can be opened as soon as the path is returned. Binary mode keeps the \r\n line ends exactly as
// the tests spell them. An existing file of the same name is overwritten.
fs::path WriteSong(const fs::path& folder, const char* name, const std::string& text) {
  fs::create_directories(folder);
  const fs::path path = folder / name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Flattens one menu level in display order, with a separator as "-", so that a single list
// comparison covers texts, order and grouping. Submenus show up only as their own entry text,
// which is why the dynamics menu is compared separately.
QStringList Entries(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << (a->isSeparator() ? QString("-") : a->text());
  return out;
}

TEST(MainWindowShell, MenusAsDesigned) {
  MainWindow w;
  EXPECT_EQ(w.windowTitle(), "Tarrovane_Note Zodido");

  QStringList bar;
  for (QAction* a : w.menuBar()->actions()) bar << a->text();
  EXPECT_EQ(bar, (QStringList{"&File", "&Edit", "&Sound", "&Settings", "&Practice", "&Help"}));
  EXPECT_EQ(Entries(w.mnuFile), (QStringList{"&Load song...", "&Import ABC tune...", "Import &MIDI file...",
                                             "&Keep the drums of MIDI files (channel 10)", "-", "&Save as .mid file...",
                                             "-", "Song &Information", "-", "Select hammered &dulcimer mapping...",
                                             "Select &fretboard mapping...", "-", "E&xit"}));
  EXPECT_EQ(Entries(w.mnuEdit), (QStringList{"&Edit song in external app", "Edit &Polydur song", "-",
                                             "&Fit song to the dulcimer map...", "&Undo fit"}));
  EXPECT_EQ(Entries(w.mnuSound),
            (QStringList{"&Select midi ports...", "Send immediate &midi command...",
                         "&Reset all midi controllers for current or all channels...", "Send &GM reset",
                         "Default &dynamic", "&Slur velocity factor...", "Note OFF/ON delay = 0..."}));
  EXPECT_EQ(Entries(w.mnuDynamic), (QStringList{"Pianissimo (pp)", "Piano (p)", "Mezzo-piano (mp)", "Mezzo-forte (mf)",
                                                "Forte (f)", "Fortissimo (ff)"}));
  EXPECT_EQ(Entries(w.mnuHelp), (QStringList{"&Instructions", "&About"}));
  EXPECT_EQ(Entries(w.mnuRCPic), QStringList{"&Copy cursor coordinates to clipboard"});
  EXPECT_EQ(Entries(w.mnuRCHD), QStringList{"&Copy cursor coordinates to clipboard"});
  EXPECT_EQ(Entries(w.mnuRCList), QStringList{"&Copy line to clipboard"});

  struct State {
    QAction* action;
    bool enabled, checkable, checked;
  };
  // Columns are enabled, checkable, checked.
  const State states[] = {
      {w.mnuHDSelect, false, false, false},     {w.mnuFretBoardSelect, true, false, false},
      {w.mnuMidiKeepDrums, true, true, true},   {w.mnuSettingsResetAll, true, true, true},
      {w.mnuMisMatchIgnore, true, true, false}, {w.mnuDisplayStats, true, true, false},
      {w.mnuSongOpen, true, false, false},
  };
  for (const auto& s : states) {
    // Adds the action's text to a failure message, since the checks in this loop look alike for
    // every row.
    SCOPED_TRACE(s.action->text().toStdString());
    EXPECT_EQ(s.action->isEnabled(), s.enabled);
    EXPECT_EQ(s.action->isCheckable(), s.checkable);
    EXPECT_EQ(s.action->isChecked(), s.checked);
  }
  // The doubled ampersand is Qt's way of writing a literal one; a single & would mark the next
  // character as the shortcut key.
  EXPECT_EQ(w.mnuDisplayStats->text(), "&Calculate && display lag statistics");
  // Checking entry 4 has to clear entry 2, so the entries must stay mutually exclusive.
  w.mnuDyn[2]->setChecked(true);
  w.mnuDyn[4]->setChecked(true);
  EXPECT_FALSE(w.mnuDyn[2]->isChecked());  // one default dynamic at a time
}

TEST(MainWindowShell, ControlsAsDesigned) {
  MainWindow w;
  ASSERT_EQ(w.speedList->count(), 10);
  // The texts run on evenly from 100% down to 10%, but the last three entries carry 0 instead of
  // 30, 20 and 10. toInt() also gives 0 for an entry with no data, so this table does not tell the
  // two apart.
  const int data[] = {100, 90, 80, 70, 60, 50, 40, 0, 0, 0};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(w.speedList->itemText(i), QString::number(100 - 10 * i) + "%");
    EXPECT_EQ(w.speedList->itemData(i).toInt(), data[i]);
  }
  EXPECT_EQ(w.speedList->currentIndex(), 0);
  EXPECT_EQ(w.speedList->toolTip(), "Song playback speed");
  EXPECT_EQ(w.speedLabel->text(), "&Song Speed:");
  EXPECT_FALSE(w.highlightCheck->isChecked());
  // The label may be broken over two lines, so a line break counts as a space here.
  EXPECT_EQ(w.highlightCheck->text().replace('\n', ' '), "&Highlight each note as it plays");  // may wrap
  EXPECT_TRUE(w.animationCheck->isChecked());
  EXPECT_EQ(w.animationCheck->text(), "Show &animation");
  EXPECT_EQ(w.allNotesOffButton->text(), "All Notes &Off");
  EXPECT_EQ(w.allNotesOffButton->toolTip(), "Deletes notes still in the buffer");
  EXPECT_EQ(w.portInfoLabel->text(), "Closed");
  EXPECT_EQ(w.portLabel->text(), "Midi port:");
  EXPECT_EQ(w.listHeading->text(), " Duration    Note(s)");
  EXPECT_EQ(w.volumeLabel->text(), "Out-port &Volume:");
  EXPECT_EQ(w.volumeLabel->toolTip(), "Output port volume");
  EXPECT_EQ(w.volumeBar->Level(), 1);
  EXPECT_TRUE(w.lineList->uniformItemSizes());
  EXPECT_EQ(w.lineList->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(w.lineList->toolTip(), "You can use the shift and ctrl keys to mark a specific section");
  EXPECT_EQ(w.lineList->model(), w.lineListModel);
  // The window is never shown in this test, so isVisible() would be false for every child.
  // isVisibleTo(&w) asks instead whether the widget would appear if the window did, which picks
  // out the ones hidden on purpose.
  EXPECT_FALSE(w.recordingLabel->isVisibleTo(&w));
  EXPECT_FALSE(w.dulcimerPictureHost->isVisibleTo(&w));
  for (QFrame* host :
       {w.channelPanelHost, w.staffPictureHost, w.fretboardPictureHost, w.dulcimerPictureHost, w.keyboardPictureHost}) {
    // Stops the test at the first host without a layout, naming the widget.
    ASSERT_NE(host->layout(), nullptr) << host->objectName().toStdString();
    EXPECT_GT(host->width(), 0);
  }
  EXPECT_EQ(w.State().ChannelCount, 3);
  // Compares addresses: the state must point at the very host the window uses, not at another one.
  EXPECT_EQ(w.State().Host, &w.Host());
}

TEST(MainWindowLoad, MonoDurSongFillsList1HeaderAndCaption) {
  // Declared before the window, so it is destroyed after it and the pointer given to the window
  // stays valid throughout.
  tz::ScriptedHost host;
  MainWindow w(&host);
  // PACE=120 makes a quarter 60000 / 120 = 500 ms, and the dotted eighth 8.D lasts 250 + 125 = 375
  // ms; these are the item data expected below. The line starting with a semicolon yields no row,
  // so three lines after [NOTES] give two rows. The chord states its duration once, on its first
  // note.
  const fs::path song = WriteSong(fs::temp_directory_path() / "tz-main-load", "mono.hds",
                                  "NAME=Mono\r\nPACE=120\r\n[NOTES]\r\n4C3/E3/G2\r\n; rest\r\n8.D\r\n");
  ASSERT_TRUE(w.LoadSong(song.string()));
  EXPECT_TRUE(host.shown.empty());
  ASSERT_EQ(w.lineListModel->rowCount(), 2);
  EXPECT_EQ(w.lineListModel->ItemText(0), "quarter\tC4-3/E4-3/G4-2");
  EXPECT_EQ(w.lineListModel->ItemData(0), 500);
  EXPECT_EQ(w.lineListModel->ItemData(1), 375);
  EXPECT_EQ(w.SongLines().size(), 2u);
  EXPECT_EQ(w.SongHeader.SongName, "Mono");
  EXPECT_EQ(w.SongHeader.SongPath, song.string());
  EXPECT_EQ(w.windowTitle(), QString::fromStdString("Tarrovane_Zudeva - " + song.string()));
  // Compares the whole record, so the load must set the hourglass once, put the default back once
  // and touch the pointer at no other time.
  EXPECT_EQ(host.pointers, (std::vector<tz::Pointer>{tz::Pointer::Hourglass, tz::Pointer::Default}));
}

TEST(MainWindowLoad, ChannelCountFollowsEachSongAndUnreadableFileChangesNothing) {
  tz::ScriptedHost host;
  MainWindow w(&host);
  const fs::path folder = fs::temp_directory_path() / "tz-main-count";
  const fs::path poly =
      WriteSong(folder, "poly.hds", "NAME=Poly\r\nPOLYDUR=TRUE\r\nPOLYPHONY=4\r\n[NOTES]\r\n4C/4E/4G/4C+\r\n");
  ASSERT_TRUE(w.LoadSong(poly.string()));
  EXPECT_EQ(w.State().ChannelCount, 4);
  EXPECT_TRUE(w.SongHeader.PolyDur);
  const QString caption = w.windowTitle();

  // This path is never written. The failed load must show one message naming it and leave caption,
  // header, channel count and rows as the previous song set them.
  const std::string missing = (folder / "gone.hds").string();
  EXPECT_FALSE(w.LoadSong(missing));
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find(missing), std::string::npos);
  EXPECT_EQ(w.windowTitle(), caption);
  EXPECT_EQ(w.SongHeader.SongPath, poly.string());
  EXPECT_EQ(w.State().ChannelCount, 4);
  EXPECT_EQ(w.lineListModel->rowCount(), 1);

  // This song gives neither POLYDUR nor POLYPHONY, so any 4 or true left over from the one before
  // would show up here.
  const fs::path mono = WriteSong(folder, "mono.hds", "[NOTES]\r\n2C\r\n");
  ASSERT_TRUE(w.LoadSong(mono.string()));
  EXPECT_EQ(w.State().ChannelCount, 3);  // reset by every song
  EXPECT_FALSE(w.SongHeader.PolyDur);
  EXPECT_EQ(w.SongHeader.SongName, "Poly");  // a song without NAME= keeps the title
}

TEST(MainWindowLoad, NoToTheLineQuestionKeepsWhatWasRead) {
  tz::ScriptedHost host;  // answers No
  MainWindow w(&host);
  const fs::path song = WriteSong(fs::temp_directory_path() / "tz-main-no", "bad.hds", "[NOTES]\r\n4C\r\n0D\r\n4E\r\n");
  ASSERT_TRUE(w.LoadSong(song.string()));
  ASSERT_EQ(host.MessageTexts().size(), 1u);
  EXPECT_EQ(host.MessageTexts()[0], "Error on line 3 of " + song.string() +
                                        "\r\nThe duration 0 is not a note value: use 1, 2, 4, 8, 16, 32 or 64."
                                        "\r\n\r\n Do you want to continue?");
  EXPECT_EQ(w.lineListModel->rowCount(), 1);
  EXPECT_EQ(host.LastPointer(), tz::Pointer::Default);
}

TEST(MainWindowLoad, LoadSongMenuUsesMusicFolderOnlyTheFirstTime) {
  tz::ScriptedHost host;
  MainWindow w(&host);
  const fs::path music = fs::temp_directory_path() / "tz-main-music";
  const fs::path song = WriteSong(music, "tune.hds", "NAME=Tune\r\n[NOTES]\r\n4C\r\n");
  w.State().MusicFolder = music.string();

  QString title, folder;
  QStringList filters;
  // Reads the open dialog and cancels it. Results go out through captured variables, so each run
  // overwrites the last one. The assertion leaves only this lambda, not the test, when no file
  // dialog is active.
  auto inspectAndCancel = [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    title = d->windowTitle();
    folder = d->directory().absolutePath();
    filters = d->nameFilters();
    d->reject();
  };
  // Has to be queued before the trigger, because the modal dialog holds up trigger() until it
  // closes; the zero timer then fires inside the dialog's own event loop.
  QTimer::singleShot(0, inspectAndCancel);
  w.mnuSongOpen->trigger();
  EXPECT_EQ(title, "Load a song file");
  EXPECT_EQ(fs::path(folder.toStdString()), music);
  EXPECT_EQ(filters, (QStringList{"Music files (*.hds)", "All Files (*)"}));
  EXPECT_EQ(w.windowTitle(), "Tarrovane_Note Zodido");  // cancelled: nothing changed
  EXPECT_EQ(host.LastPointer(), tz::Pointer::Default);

  // Later runs leave the folder to the dialog: a changed MusicFolder is not used.
  const fs::path other = fs::temp_directory_path() / "tz-main-other";
  fs::create_directories(other);
  w.State().MusicFolder = other.string();
  QTimer::singleShot(0, inspectAndCancel);
  w.mnuSongOpen->trigger();
  EXPECT_NE(fs::path(folder.toStdString()), other);

  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    // The name is typed without its extension, yet the song path checked below ends in .hds. The
    // edit field is looked up by the object name it has in Qt's own dialog; a native one offers no
    // such child.
    d->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString((music / "tune").string()));
    // QFileDialog makes accept() protected while it is public in QDialog, hence the cast; the call
    // is virtual and still runs the file dialog's version.
    static_cast<QDialog*>(d)->accept();
  });
  w.mnuSongOpen->trigger();
  EXPECT_EQ(w.SongHeader.SongPath, song.string());
  EXPECT_EQ(w.lineListModel->rowCount(), 1);

  // The next dialog starts at the loaded song.
  QTimer::singleShot(0, inspectAndCancel);
  w.mnuSongOpen->trigger();
  EXPECT_EQ(fs::path(folder.toStdString()), music);
}

}  // namespace
