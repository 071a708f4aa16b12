// abc2midi, a different program that turns ABC into MIDI, as the independent reference: for
// every tune of tests/cli/abc/reference.abc the notes of our --mid (pitch, and onset in ms
// through repeats and endings) equal the notes abc2midi writes, within 1 ms.
//
// abc2midi runs with -NGUI (chord symbols are not played as an accompaniment) and -NFER (a
// fermata does not lengthen its note); the tunes set %%MIDI chordattack 0, which our reader
// ignores, so that abc2midi strikes the notes of a chord together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "RunProcess.h"
#include "song/SongReader.h"
#include "song/abc/AbcReader.h"

namespace {

using clitest::RunProcess;

const std::string kPlayer = std::string(TZ_BIN_DIR) + "/tarrovane_play";
const std::string kTunes = std::string(TZ_SOURCE_DIR) + "/tests/cli/abc/reference.abc";

struct Onset {
  double ms;
  int pitch;
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream s(line);
  for (std::string f; std::getline(s, f, ',');) {
    const size_t b = f.find_first_not_of(' ');
    out.push_back(b == std::string::npos ? "" : f.substr(b));
  }
  return out;
}

// The note-ons of a .mid file read by midicsv, in ms through its tempo map, from its first note.
std::vector<Onset> NoteOnsets(const std::string& path) {
  const auto r = RunProcess("midicsv", {path});
  EXPECT_EQ(r.exitCode, 0) << "midicsv " << path << ": " << r.err;
  int division = 480;
  std::vector<std::pair<long, long>> tempos;  // tick, microseconds per quarter
  std::vector<std::pair<long, int>> ons;
  std::stringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const auto f = Fields(line);
    if (f.size() < 3) continue;
    if (f[2] == "Header" && f.size() >= 6) division = std::stoi(f[5]);
    if (f[2] == "Tempo" && f.size() >= 4) tempos.emplace_back(std::stol(f[1]), std::stol(f[3]));
    if (f[2] == "Note_on_c" && f.size() >= 6 && std::stoi(f[5]) > 0) ons.emplace_back(std::stol(f[1]), std::stoi(f[4]));
  }
  std::sort(tempos.begin(), tempos.end());
  auto toMs = [&](long tick) {
    double ms = 0;
    long last = 0, tempo = 500000;
    for (const auto& [at, value] : tempos) {
      if (at >= tick) break;
      ms += static_cast<double>(at - last) * tempo / division / 1000.0;
      last = at;
      tempo = value;
    }
    return ms + static_cast<double>(tick - last) * tempo / division / 1000.0;
  };
  std::vector<Onset> out;
  for (const auto& [tick, pitch] : ons) out.push_back({toMs(tick), pitch});
  std::sort(out.begin(), out.end(),
            [](const Onset& a, const Onset& b) { return a.ms != b.ms ? a.ms < b.ms : a.pitch < b.pitch; });
  if (!out.empty()) {
    const double first = out.front().ms;
    for (auto& o : out) o.ms -= first;
  }
  return out;
}

TEST(AbcReference, EveryTuneSoundsAsAbc2midiPlaysIt) {
  const auto abc2midi = RunProcess("abc2midi", {"-ver"});
  ASSERT_EQ(abc2midi.exitCode, 0) << "abc2midi (package abcmidi) is needed: ./setup.sh installs it";
  const auto bytes = song::ReadFileBytes(kTunes);
  ASSERT_TRUE(bytes) << kTunes;
  const auto tunes = abc::ListAbcTunes(*bytes);
  ASSERT_GE(tunes.size(), 5u);
  const std::string dir = clitest::TempDir();
  for (const auto& tune : tunes) {
    SCOPED_TRACE("X:" + std::to_string(tune.number) + " " + tune.title);
    const std::string x = std::to_string(tune.number);
    const std::string ours = dir + "/ours" + x + ".mid", theirs = dir + "/theirs" + x + ".mid";
    const auto played = RunProcess(kPlayer, {kTunes, "--tune", x, "--mid", ours, "--settings", dir + "/none.ini"});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.err.find("Line "), std::string::npos) << played.err;  // every construct was played
    const auto reference = RunProcess("abc2midi", {kTunes, x, "-o", theirs, "-NGUI", "-NFER", "-silent"});
    ASSERT_TRUE(std::filesystem::exists(theirs)) << reference.out << reference.err;

    const auto a = NoteOnsets(ours), b = NoteOnsets(theirs);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 5u);
    double worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].pitch, b[i].pitch) << "note " << i << " at " << b[i].ms << " ms";
      worst = std::max(worst, std::abs(a[i].ms - b[i].ms));
      EXPECT_LE(std::abs(a[i].ms - b[i].ms), 1.0) << "note " << i << " (pitch " << b[i].pitch << ")";
    }
    std::cout << "X:" << x << ": " << a.size() << " notes, largest onset difference " << worst << " ms\n";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
