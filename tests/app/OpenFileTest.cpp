// A file named on the command line (a file manager's "Open with"): a MIDI file or an ABC tune
// is imported, any other file loaded as a song, each as its own menu command would.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/DeviceDialog.h"
#include "app/MainWindow.h"
#include "app/SongListModel.h"
#include "common/ScriptedHost.h"
#include "midi/MidiBackend.h"
#include "midi/RecorderBackend.h"

namespace fs = std::filesystem;

namespace {

fs::path WriteFile(const std::string& name, const std::string& bytes) {
  const fs::path folder = fs::temp_directory_path() / "tz-open-file";
  fs::create_directories(folder);
  const fs::path p = folder / name;
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

// Format 0, 96 ticks a quarter, one track named "Scale" with C4 then E4, a quarter each.
std::string TwoNoteMidi() {
  const std::string track = std::string{0, '\xFF', 3, 5} + "Scale" +
                            std::string{0, '\x90', 60, 100, 96, '\x80', 60, 0, 0, '\x90', 64, 100, 96, '\x80', 64, 0} +
                            std::string{0, '\xFF', 0x2F, 0};
  const auto n = static_cast<char>(track.size());
  return std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14) + "MTrk" + std::string{0, 0, 0, n} + track;
}

struct Case {
  const char* name;  // the file's name: its extension decides how it is opened
  std::string bytes;
  const char* songName;
  const char* lastLine;
};

TEST(OpenFile, EachKindOfFileOpensAsItsOwnCommandWould) {
  const Case cases[] = {
      {"scale.MID", TwoNoteMidi(), "Scale", "4E"},
      {"tune.abc", "X:1\nT:Tiny Tune\nM:4/4\nL:1/4\nK:C\nCDEF|\n", "Tiny Tune", "4F"},
      {"song.hds", "NAME=Plain Song\r\nPOLYDUR=TRUE\r\nPOLYPHONY=1\r\n[NOTES]\r\n4C\r\n8D\r\n", "Plain Song", "8D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tz::ScriptedHost host;
    MainWindow w(&host);
    ASSERT_TRUE(w.OpenFile(WriteFile(c.name, c.bytes).string()));
    EXPECT_TRUE(host.shown.empty()) << host.shown.front().text;
    EXPECT_EQ(w.SongHeader.SongName, c.songName);
    EXPECT_TRUE(w.SongHeader.PolyDur);
    ASSERT_GE(w.lineListModel->rowCount(), 1);
    EXPECT_EQ(w.lineListModel->ItemText(w.lineListModel->rowCount() - 1), c.lastLine);
  }
}

TEST(OpenFile, AMidiFileThatIsNotOneSaysSoInsteadOfReadingItAsText) {
  tz::ScriptedHost host;
  MainWindow w(&host);
  EXPECT_FALSE(w.OpenFile(WriteFile("notes.mid", "this is not a MIDI file").string()));
  ASSERT_EQ(host.MessageTexts().size(), 1u);
  EXPECT_NE(host.MessageTexts()[0].find("MIDI"), std::string::npos) << host.MessageTexts()[0];
  EXPECT_EQ(host.MessageTexts()[0].find("not text"), std::string::npos) << host.MessageTexts()[0];
}

// At the first start the device dialog comes first: a file named on the command line is opened
// only when it has been answered, so what the file asks never hides behind it.
TEST(OpenFile, TheCommandLinesFileWaitsForTheFirstDeviceDialog) {
  tz::SteadyClock clock;
  tz::ScriptedHost host;
  auto backend = std::make_unique<midi::RecorderBackend>(clock);
  midi::RecorderBackend* recorder = backend.get();
  auto system = std::make_unique<midi::MidiSystem>();
  system->AddBackend(std::move(backend));
  system->SetDefaultOutput(recorder, 0);
  MainWindow w(&host);
  w.StartUp((fs::temp_directory_path() / "tz-open-file" / "none.ini").string(), std::move(system));
  w.show();
  w.OpenWhenStarted(WriteFile("scale.mid", TwoNoteMidi()).string());
  bool loadedWhileAsked = true;
  bool asked = false;
  std::function<void()> answer = [&] {
    if (!w.Devices().isVisible()) return QTimer::singleShot(10, answer);
    asked = true;
    loadedWhileAsked = w.lineListModel->rowCount() > 0;
    w.Devices().okButton->click();
  };
  QTimer::singleShot(10, answer);
  for (int i = 0; i < 300 && w.lineListModel->rowCount() == 0; ++i) host.WaitEvents(10);
  ASSERT_TRUE(asked);
  EXPECT_FALSE(loadedWhileAsked);
  EXPECT_EQ(w.SongHeader.SongName, "Scale");
  ASSERT_GE(w.lineListModel->rowCount(), 1);
  EXPECT_EQ(w.lineListModel->ItemText(w.lineListModel->rowCount() - 1), "4E");
  w.close();
}

}  // namespace
