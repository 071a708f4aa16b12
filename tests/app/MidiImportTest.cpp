// "File > Import MIDI file...": the file dialog, the list of a format 2 file's songs, the grid
// for a played file, the song loaded with its name in the caption, and one box for what could
// not be kept; a broken file loads nothing.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/MainWindow.h"
#include "app/SongListModel.h"
#include "common/IniFile.h"
#include "common/ScriptedHost.h"

namespace fs = std::filesystem;

namespace {

// Builds a MIDI chunk: the four-letter type, the body length as four bytes with the highest first,
// then the body. A body of 19 bytes gets the length 0, 0, 0, 19. The string is built from a
// character list because a plain literal would end at its first zero byte.
std::string Chunk(const std::string& type, const std::string& body) {
  const auto n = static_cast<uint32_t>(body.size());
  return type +
         std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                     static_cast<char>(n)} +
         body;
}
// The body is three 16-bit numbers: format, track count and 96 ticks to the quarter. Only the low
// byte of the first two is filled in, so both must stay below 256. With its 8 bytes of type and
// length the whole header takes 14 bytes, so the first track starts at byte 14.
std::string Header(int format, int tracks) {
  return Chunk("MThd", std::string{0, static_cast<char>(format), 0, static_cast<char>(tracks), 0, 96});
}
// A track named `name` playing `pitch` for a quarter, `late` ticks after the beat.
std::string NoteTrack(const std::string& name, int pitch, int late = 0) {
  // Meta event FF 03 carries the track name. Its length is written as one byte, so the name can
  // have at most 127 characters.
  std::string t = std::string{0, '\xFF', 3, static_cast<char>(name.size())} + name;
  // Note on after `late` ticks, note off 96 ticks later, both on channel 1. The delay is also a
  // one-byte MIDI quantity and must stay within 0 to 127.
  t += std::string{static_cast<char>(late),  '\x90', static_cast<char>(pitch), 100, 96, '\x80',
                   static_cast<char>(pitch), 0};
  // Every track ends with the end-of-track event FF 2F 00.
  return Chunk("MTrk", t + std::string{0, '\xFF', 0x2F, 0});
}

fs::path WriteFile(const fs::path& folder, const std::string& name, const std::string& bytes) {
  fs::create_directories(folder);
  const fs::path p = folder / name;
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

// Queues `act` for the next modal dialog, which must be a T, and so has to be called before
// whatever opens that dialog. `act` is copied into the timer's callback, but anything it captures
// by reference must still exist when the dialog opens. If the active modal widget is missing or of
// another type, the check fails and `act` is not run.
template <typename T, typename F>
void WhenShown(F act) {
  QTimer::singleShot(0, [act] {
    auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    act(d);
  });
}

TEST(MidiImport, MenuAsksForTheFileThenTheSongAndLoadsIt) {
  tz::ScriptedHost host;
  MainWindow w(&host);
  const fs::path music = fs::temp_directory_path() / "tz-midi-import";
  const fs::path file = WriteFile(music, "two.mid", Header(2, 2) + NoteTrack("First", 60) + NoteTrack("Second", 67));
  w.State().MusicFolder = music.string();
  ASSERT_NE(w.mnuImportMidi, nullptr);
  EXPECT_EQ(w.mnuImportMidi->text(), "Import &MIDI file...");
  QString title;
  QStringList filters, rows;
  WhenShown<QFileDialog>([&](QFileDialog* d) {
    title = d->windowTitle();
    filters = d->nameFilters();
    d->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(file.string()));
    static_cast<QDialog*>(d)->accept();
    // Queued from inside the first callback because the song list opens only after the file dialog
    // has closed; queued alongside the first, it would run too early.
    WhenShown<QDialog>([&](QDialog* chooser) {
      auto* list = chooser->findChild<QListWidget*>("lstChoices");
      ASSERT_NE(list, nullptr);
      for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
      // Rows count from 0 although their texts count from 1, so this picks "2   Second".
      list->setCurrentRow(1);
      chooser->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
  });
  w.mnuImportMidi->trigger();
  EXPECT_EQ(title, "Import a MIDI file");
  EXPECT_EQ(filters, (QStringList{"MIDI files (*.mid *.midi)", "All Files (*)"}));
  EXPECT_EQ(rows, (QStringList{"1   First", "2   Second"}));
  EXPECT_TRUE(host.shown.empty()) << host.shown.front().text;
  EXPECT_EQ(w.SongHeader.SongName, "Second");
  EXPECT_TRUE(w.SongHeader.PolyDur);
  EXPECT_EQ(w.windowTitle().toStdString(), "Tarrovane_Zudeva - " + file.string() + " - Second");
  ASSERT_GE(w.lineListModel->rowCount(), 2);
  // Pitch 67 is the G above 60, held for a quarter. Only the last row is compared, as other rows
  // come before it.
  EXPECT_EQ(w.lineListModel->ItemText(w.lineListModel->rowCount() - 1), "4G");
}

TEST(MidiImport, APlayedFileAsksForTheGridAndTheBoxSaysHowFarNotesMoved) {
  tz::ScriptedHost host;
  MainWindow w(&host);
  // Eight notes each a few ticks off the beat: played, not written.
  std::string t;
  // Each note starts late[i] ticks after its beat and ends 96 - late[i] ticks later, so every pass
  // adds exactly 96 ticks and the delays do not pile up.
  const int late[] = {3, 7, 2, 9, 5, 1, 6, 4};
  for (int i = 0; i < 8; ++i)
    t += std::string{static_cast<char>(late[i]),      '\x90', static_cast<char>(60 + i), 100,
                     static_cast<char>(96 - late[i]), '\x80', static_cast<char>(60 + i), 0};
  const fs::path file = WriteFile(fs::temp_directory_path() / "tz-midi-played", "played.mid",
                                  Header(0, 1) + Chunk("MTrk", t + std::string{0, '\xFF', 0x2F, 0}));
  QStringList rows;
  // ImportMidi is called directly here, so no file dialog comes first and the grid list is the
  // first modal dialog to open.
  WhenShown<QDialog>([&](QDialog* chooser) {
    auto* list = chooser->findChild<QListWidget*>("lstChoices");
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    list->setCurrentRow(2);  // the 16ths
    chooser->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  ASSERT_TRUE(w.ImportMidi(file.string()));
  // Fatal on purpose: the lines below index rows up to 6.
  ASSERT_EQ(rows.size(), 7);
  EXPECT_EQ(rows[2], "Move each note to the nearest 1/16 note");
  EXPECT_EQ(rows[6], "Keep the file's own times (the song may show odd note values)");
  ASSERT_EQ(host.MessageTexts().size(), 1u);
  // rfind with start 0 tests for a prefix, leaving the rest of the message open. With no tempo in
  // the file, MIDI's default of 500 ms to the quarter applies, so the largest delay of 9 ticks is
  // 9 * 500 / 96 = 46.9 ms. A 1/16 is 24 ticks, so 9 is under half a step and every note goes back
  // to its beat.
  EXPECT_EQ(host.MessageTexts()[0].rfind("The notes of \"played\" were moved to the nearest 1/16 note: by 46.9 ms at "
                                         "most, ",
                                         0),
            0u)
      << host.MessageTexts()[0];
  EXPECT_EQ(w.lineListModel->ItemText(w.lineListModel->rowCount() - 1), "4G");
}

// "Keep the drums of MIDI files (channel 10)" in the File menu: unchecked, an import leaves the
// drums out and its box says so; the choice is kept in the settings file.
TEST(MidiImport, TheFileMenuChoosesWhetherTheDrumsAreKept) {
  // The process id keeps test runs at the same time apart, which matters because this test
  // rewrites its settings file and deletes the folder at the end.
  const fs::path folder = fs::temp_directory_path() / ("tz-midi-drums-" + std::to_string(::getpid()));
  const std::string settings = WriteFile(folder, "Application.ini", "[General]\r\nKeepMidiDrums=False\r\n").string();
  // Two quarters sounding together: pitch 60 on channel 1 and pitch 36 on channel 10. The low half
  // of a status byte is the channel counted from 0, so 0x99 and 0x89 mean channel 10.
  const std::string track = std::string{0, '\x90', 60, 100, 0, '\x99', 36, 100, 96, '\x80', 60, 0, 0, '\x89', 36, 0};
  const fs::path file =
      WriteFile(folder, "beat.mid", Header(0, 1) + Chunk("MTrk", track + std::string{0, '\xFF', 0x2F, 0}));
  tz::ScriptedHost host;
  {
    MainWindow w(&host);
    w.StartUp(settings, nullptr);
    ASSERT_NE(w.mnuMidiKeepDrums, nullptr);
    EXPECT_EQ(w.mnuMidiKeepDrums->text(), "&Keep the drums of MIDI files (channel 10)");
    EXPECT_TRUE(w.mnuMidiKeepDrums->isCheckable());
    EXPECT_FALSE(w.mnuMidiKeepDrums->isChecked());  // as the settings file says
    ASSERT_TRUE(w.ImportMidi(file.string()));
    EXPECT_EQ(w.State().ChannelCount, 1);
    EXPECT_EQ(host.MessageTexts(),
              (std::vector<std::string>{"Some of \"beat\" could not be kept:\r\n\r\n1 percussion note was left out, "
                                        "as asked: the drums of channel 10"}));
    // Forgets the first import's box, so that the empty check below speaks for the second import
    // alone.
    host.shown.clear();
    // Triggering a checkable action flips it, here from unchecked to checked.
    w.mnuMidiKeepDrums->trigger();
    ASSERT_TRUE(w.ImportMidi(file.string()));
    EXPECT_TRUE(host.shown.empty());
    // The drum note keeps its place on channel 10, so the count rises from 1 to 10. The row then
    // has ten fields: the melody note first, eight x for the channels in between, and the drum
    // last, two octaves below the melody.
    EXPECT_EQ(w.State().ChannelCount, 10);
    EXPECT_EQ(w.lineListModel->ItemText(w.lineListModel->rowCount() - 1), "4C/x/x/x/x/x/x/x/x/4C--");
    w.close();
  }
  // Read only after the window has been closed and destroyed, so the value comes from the file and
  // not from a live window.
  EXPECT_EQ(tz::ReadIniValue("General", "KeepMidiDrums", "", settings), "True");
  fs::remove_all(folder);
}

TEST(MidiImport, ABrokenFileSaysWhereAndChangesNothing) {
  tz::ScriptedHost host;
  MainWindow w(&host);
  const fs::path folder = fs::temp_directory_path() / "tz-midi-broken";
  // A good import comes first, so that there is a caption, a list and a song name which the
  // failures could spoil.
  const fs::path good = WriteFile(folder, "one.mid", Header(0, 1) + NoteTrack("One", 60));
  ASSERT_TRUE(w.ImportMidi(good.string()));
  EXPECT_TRUE(host.shown.empty());
  const QString caption = w.windowTitle();
  const int count = w.lineListModel->rowCount();
  std::string cut = Header(0, 1) + NoteTrack("One", 60);
  // The track body is 19 bytes: 7 for the name event, 8 for the two note events, 4 for the end.
  // The file shrinks from 41 to 36 bytes, and as the body starts at byte 22 only 14 of its bytes
  // remain, which gives the numbers in the message.
  cut.resize(cut.size() - 5);
  const fs::path broken = WriteFile(folder, "cut.mid", cut);
  EXPECT_FALSE(w.ImportMidi(broken.string()));
  // The song index counts from 0 while the message counts from 1, so 3 is reported as song 4.
  EXPECT_FALSE(w.ImportMidi(good.string(), 3));
  ASSERT_EQ(host.MessageTexts().size(), 2u);
  EXPECT_EQ(host.MessageTexts()[0], "The MIDI file " + broken.string() +
                                        " cannot be read: track 1 (the MTrk chunk at byte 14) says it holds 19 bytes, "
                                        "but the file ends 14 bytes into it, at byte 36.\r\nNothing was loaded.");
  EXPECT_EQ(host.MessageTexts()[1], "The MIDI file " + good.string() + " holds 1 song; there is no song 4.");
  EXPECT_EQ(w.windowTitle(), caption);
  EXPECT_EQ(w.lineListModel->rowCount(), count);
  EXPECT_EQ(w.SongHeader.SongName, "One");
}

}  // namespace
