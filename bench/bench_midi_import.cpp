// bench_midi_import: a generated Standard MIDI File of 40,000 notes (four tracks of melody,
// chords and bass at 480 ticks a quarter, with triplets, tempo changes and instruments) is
// imported and written as .mid again by tarrovane_play --mid, as a whole process, against
// midicsv reading the same file (output thrown away). Also the import alone, in this process.
//   bench_midi_import [NOTES]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

#include "BenchTools.h"
#include "common/ScriptedHost.h"
#include "song/SongReader.h"
#include "song/midi/MidiToPolyDur.h"
#include "song/midi/SmfReader.h"

namespace fs = std::filesystem;

using namespace std::string_literals;

namespace {

std::string Vlq(uint32_t v) {
  std::string out(1, static_cast<char>(v & 0x7F));
  while (v >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  return out;
}

std::string Big(uint32_t v, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 255);
  return s;
}

struct Track {
  std::string bytes;
  uint32_t last = 0;
  void At(uint32_t tick, std::initializer_list<int> b) {
    bytes += Vlq(tick - last);
    for (int x : b) bytes += static_cast<char>(x);
    last = tick;
  }
  std::string Chunk() const {
    return "MTrk" + Big(static_cast<uint32_t>(bytes.size() + 4), 4) + bytes + "\0\xFF\x2F\0"s;
  }
};

// Notes of a track at times on the grid (eighths, sixteenths, triplets), `voices` at once.
int NotesOf(Track& t, int channel, int low, int voices, int count, std::mt19937& rng) {
  constexpr int Q = 480;
  static const int lengths[] = {Q, Q / 2, Q / 4, Q / 3, Q * 2, Q / 2};
  uint32_t tick = 0;
  int made = 0;
  t.At(0, {0xC0 | channel, 24 + channel * 8});
  while (made < count) {
    const uint32_t length = static_cast<uint32_t>(lengths[rng() % 6]);
    // Each chord's notes off at its end, the next chord's on at once: running status throughout.
    const int root = low + static_cast<int>(rng() % 12);
    for (int v = 0; v < voices && made < count; ++v, ++made) t.At(tick, {0x90 | channel, root + 4 * v, 90});
    for (int v = 0; v < voices; ++v) t.At(tick + length, {0x80 | channel, root + 4 * v, 0});
    tick += length;
  }
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 40000;
  // A folder of this run's own: two runs at once must not remove each other's files.
  const fs::path dir = fs::temp_directory_path() / ("tz_bench_midi_import-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::mt19937 rng(23);
  Track conductor;
  conductor.At(0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20});  // 120 a minute
  conductor.At(0, {0xFF, 0x58, 4, 4, 2, 24, 8});
  for (uint32_t bar = 16; bar < 400; bar += 16) conductor.At(bar * 1920, {0xFF, 0x51, 3, 0x08, 0x7A, 0x23});
  Track melody, chords, bass;
  int notes = NotesOf(melody, 0, 72, 1, count * 3 / 10, rng);
  notes += NotesOf(chords, 1, 60, 3, count * 5 / 10, rng);
  notes += NotesOf(bass, 2, 36, 1, count - notes, rng);
  const std::string file = "MThd" + Big(6, 4) + Big(1, 2) + Big(4, 2) + Big(480, 2) + conductor.Chunk() +
                           melody.Chunk() + chords.Chunk() + bass.Chunk();
  const fs::path mid = dir / "generated.mid";
  std::ofstream(mid, std::ios::binary) << file;
  std::printf("%d notes in 4 tracks, %zu bytes\n", notes, file.size());

  size_t lines = 0;
  const double importOnly = bench::Best(3, [&] {
    const smf::SmfReadResult r = smf::ReadSmf(file);
    const smf::MidiConversion c = smf::ConvertMidiToPolyDur(*r.file, {}, "bench");
    tz::ScriptedHost host;
    lines = song::ReadSongText(c.hdsText, mid.string(), {}, host).Lines.size();
  });
  std::printf("import alone, in this process (read, convert, read the song): %8.1f ms (%zu song lines)\n", importOnly,
              lines);
  // Whole processes of a few ms: the best of many runs, as one run is easily disturbed.
  constexpr int kProcessRuns = 15;
  const std::string player = (fs::path(argv[0]).parent_path() / "tarrovane_play").string();
  const std::string settings = (dir / "none.ini").string();
  int rc = 0;
  const double ours = bench::Best(kProcessRuns, [&] {
    rc = bench::RunQuiet({player, mid.string(), "--mid", (dir / "again.mid").string(), "--settings", settings});
  });
  std::printf("tarrovane_play FILE.mid --mid OUT.mid (whole process):        %8.1f ms (exit %d)\n", ours, rc);
  const double theirs = bench::Best(kProcessRuns, [&] { rc = bench::RunQuiet({"midicsv", mid.string()}); });
  std::printf("midicsv FILE.mid (whole process, output thrown away):        %8.1f ms (exit %d)\n", theirs, rc);
  std::printf("ratio ours / midicsv: %.2f\n", theirs > 0 ? ours / theirs : 0.0);
  if (std::getenv("TZ_BENCH_KEEP")) std::printf("the files are kept in %s\n", dir.string().c_str());
  else fs::remove_all(dir);
  return 0;
}
