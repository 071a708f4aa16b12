// The round trip of every song we ship: the sample songs, the user guide's songs and the ABC
// reference tunes are recorded by tarrovane_play --mid; that file imported and played again with
// --events strikes the same notes at the same times, each held as long (1 ms, or one tick of the
// recording where a tick is longer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "GuideHtml.h"
#include "RunProcess.h"

namespace {

using clitest::RunProcess;

const std::string kPlayer = std::string(TZ_BIN_DIR) + "/tarrovane_play";

struct Note {
  long on, off;
  int pitch;
};

// The notes of a --events print: onsets from the first note, each with its pitch and end.
std::vector<Note> NotesOf(const std::string& events) {
  std::vector<Note> notes;
  std::map<std::pair<int, int>, std::vector<size_t>> sounding;
  std::istringstream lines(events);
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const long ms = std::stol(line.substr(0, tab));
    unsigned status = 0, data1 = 0, data2 = 0;
    if (std::sscanf(line.c_str() + tab + 1, "%x %x %x", &status, &data1, &data2) != 3) continue;
    const int kind = static_cast<int>(status & 0xF0), channel = static_cast<int>(status & 0x0F);
    if (kind == 0xB0 && (data1 == 123 || data1 == 120))  // all notes off
      for (auto& [key, open] : sounding)
        if (key.first == channel) {
          for (size_t i : open) notes[i].off = ms;
          open.clear();
        }
    if (kind == 0x90 && data2 > 0) {
      sounding[{channel, static_cast<int>(data1)}].push_back(notes.size());
      notes.push_back({ms, -1, static_cast<int>(data1)});
    } else if (kind == 0x80 || kind == 0x90) {
      // A note off ends every note of its key on its channel, as a synthesizer hears it.
      auto& open = sounding[{channel, static_cast<int>(data1)}];
      for (size_t i : open) notes[i].off = ms;
      open.clear();
    }
  }
  if (notes.empty()) return notes;
  const long first = notes.front().on;
  for (auto& n : notes) {
    n.on -= first;
    if (n.off >= 0) n.off -= first;
  }
  std::stable_sort(notes.begin(), notes.end(),
                   [](const Note& a, const Note& b) { return a.on != b.on ? a.on < b.on : a.pitch < b.pitch; });
  return notes;
}

std::string ToCrLf(const std::string& shown) {
  std::string file;
  for (char c : shown) file += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return file;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class MidiRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = clitest::TempDir(); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  clitest::ProcessResult Play(std::vector<std::string> args) {
    args.insert(args.end(), {"--settings", dir_ + "/none.ini"});
    return RunProcess(kPlayer, args);
  }

  // Plays, records, imports and plays again; compares the two performances.
  void RoundTrip(const std::string& song, const std::string& name) {
    SCOPED_TRACE(name);
    const auto original = Play({song, "--events"});
    ASSERT_EQ(original.exitCode, 0) << original.err;
    const std::string mid = dir_ + "/take.mid";
    std::filesystem::remove(mid);
    const auto recorded = Play({song, "--mid", mid});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const auto again = Play({mid, "--events"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const std::vector<Note> a = NotesOf(original.out), b = NotesOf(again.out);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    // The recording keeps time in ticks of 120 a quarter at the song's first pace.
    const double tickMs = 60000.0 / 120 / PaceOf(song);
    const double slack = std::max(1.0, tickMs) + 1e-9;
    for (size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i].pitch, b[i].pitch) << "note " << i << " at " << a[i].on;
      ASSERT_NEAR(a[i].on, b[i].on, slack) << "note " << i;
      ASSERT_NEAR(a[i].off, b[i].off, slack) << "note " << i << " at " << a[i].on;
    }
  }

  static double PaceOf(const std::string& song) {
    std::istringstream lines(ReadAll(song));
    double pace = 100;
    for (std::string l; std::getline(lines, l);)
      if (l.rfind("PACE=", 0) == 0 || l.rfind("pace=", 0) == 0) pace = std::atof(l.c_str() + 5);
    return pace > 0 ? pace : 100;
  }

  std::string dir_;
};

TEST_F(MidiRoundTrip, TheSampleSongs) {
  for (const auto& e : std::filesystem::directory_iterator(std::string(TZ_SOURCE_DIR) + "/assets/Music"))
    if (e.path().extension() == ".hds") RoundTrip(e.path().string(), e.path().filename().string());
}

TEST_F(MidiRoundTrip, TheGuidesSongs) {
  const std::string html = ReadAll(std::string(TZ_SOURCE_DIR) + "/assets/Midi_ReadMe.htm");
  int n = 0;
  for (const auto& block : guide_html::PreBlocks(html)) {
    if (block.cls != "song") continue;
    const std::string path = dir_ + "/guide" + std::to_string(++n) + ".hds";
    clitest::WriteFile(path, ToCrLf(block.text));
    RoundTrip(path, "the guide's song at line " + std::to_string(block.line));
  }
  EXPECT_GT(n, 0);
}

// --no-drums: the recording of a song with a tune and two drum voices plays its tune alone, and
// the report on stderr counts the drums left out.
TEST_F(MidiRoundTrip, NoDrumsLeavesChannel10Out) {
  const std::string song = dir_ + "/beat.hds", mid = dir_ + "/beat.mid";
  clitest::WriteFile(song,
                     "POLYDUR=TRUE\r\nPOLYPHONY=3\r\nPERCUSSION VOICES=2,3\r\n[NOTES]\r\n4C/4C--/8F#--\r\n"
                     "x/x/8F#--\r\n4D/4D--/8F#--\r\nx/x/8F#--\r\n");
  ASSERT_EQ(Play({song, "--mid", mid}).exitCode, 0);
  const auto all = Play({mid, "--events"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(NotesOf(all.out).size(), 8u);
  const auto tune = Play({mid, "--events", "--no-drums"});
  ASSERT_EQ(tune.exitCode, 0) << tune.err;
  const std::vector<Note> notes = NotesOf(tune.out);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].pitch, 60);
  EXPECT_EQ(notes[1].pitch, 62);
  EXPECT_EQ(tune.out.find("\t99 "), std::string::npos);  // no note on channel 10
  EXPECT_NE(tune.err.find("6 percussion notes were left out, as asked: the drums of channel 10"), std::string::npos)
      << tune.err;
}

TEST_F(MidiRoundTrip, TheAbcReferenceTunes) {
  const std::string tunes = std::string(TZ_SOURCE_DIR) + "/tests/cli/abc/reference.abc";
  std::istringstream lines(ReadAll(tunes));
  std::vector<std::string> numbers;
  for (std::string l; std::getline(lines, l);)
    if (l.rfind("X:", 0) == 0) numbers.push_back(std::to_string(std::atoi(l.c_str() + 2)));
  for (const auto& x : numbers) {
    const std::string song = dir_ + "/tune" + x + ".hds";
    ASSERT_EQ(Play({tunes, "--tune", x, "--hds", song}).exitCode, 0);
    RoundTrip(song, "reference tune X:" + x);
  }
  EXPECT_GT(numbers.size(), 0u);
}

}  // namespace
