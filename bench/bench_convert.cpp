// Conversion speed against abc2midi, the usual tool for text notation to MIDI. The same melody
// (40,000 eighth notes, one voice, 250 ms each) is written as a .hds song and as an ABC tune; the
// two tools run alternately as whole processes, each turning it into a .mid file, and the medians
// and their ratio are printed. A one-note song measures start-up the same way. Then --wav renders
// the sample songs and prints seconds of audio per second of rendering.
//
// Usage: bench_convert [RUNS]   (default 21; abc2midi must be on the PATH: package abcmidi)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchTools.h"
#include "common/ProgramPaths.h"

namespace {

namespace fs = std::filesystem;

// Runs the program with its output thrown away; the wall time in ms, or -1 when it failed.
double RunMs(const std::vector<std::string>& args) {
  const auto start = std::chrono::steady_clock::now();
  const int status = bench::RunQuiet(args);
  const double ms = bench::Ms(std::chrono::steady_clock::now() - start);
  return status == 0 ? ms : -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The same notes in both notations: C D E F G A B over and over, eighths at 120 quarters a minute.
void WriteMelody(const fs::path& dir, const std::string& name, int notes) {
  static const char kNames[] = "CDEFGAB";
  std::string hds = "NAME=Bench melody\r\nPACE=120\r\nPOLYDUR=TRUE\r\nPOLYPHONY=1\r\n[NOTES]\r\n";
  std::string abc = "X:1\nT:Bench melody\nM:4/4\nL:1/8\nQ:1/4=120\nK:C\n";
  for (int i = 0; i < notes; ++i) {
    const char n = kNames[i % 7];
    hds += "8";
    hds += n;
    hds += "\r\n";
    abc += n;
    if (i % 8 == 7) {
      hds += "[Bar " + std::to_string(i / 8 + 1) + "]\r\n";
      abc += i % 64 == 63 ? "|\n" : "| ";
    }
  }
  abc += "\n";
  Write(dir / (name + ".hds"), hds);
  Write(dir / (name + ".abc"), abc);
}

// Note-ons with a velocity in the file, counted by midicsv; -1 when it cannot be read.
int NoteOns(const fs::path& mid, const fs::path& dir) {
  const fs::path csv = dir / "count.csv";
  if (RunMs({"midicsv", mid.string(), csv.string()}) < 0) return -1;
  std::ifstream in(csv);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find("Note_on_c") != std::string::npos && line.substr(line.rfind(',') + 1) != " 0") ++n;
  return n;
}

struct Pair {
  double ours = 0, theirs = 0;
};

Pair Compare(const std::string& player, const fs::path& dir, const std::string& name, int runs) {
  const std::string hds = (dir / (name + ".hds")).string(), abc = (dir / (name + ".abc")).string();
  const std::string settings = (dir / "none.ini").string();
  std::vector<double> ours, theirs;
  for (int i = 0; i < runs; ++i) {
    // Alternating which goes first, so neither always finds the caches warmed by the other.
    auto a = [&] {
      ours.push_back(RunMs({player, hds, "--settings", settings, "--mid", (dir / (name + "-ours.mid")).string()}));
    };
    auto b = [&] { theirs.push_back(RunMs({"abc2midi", abc, "1", "-o", (dir / (name + "-abc2midi.mid")).string()})); };
    if (i % 2) {
      a();
      b();
    } else {
      b();
      a();
    }
    if (ours.back() < 0 || theirs.back() < 0) return {-1, -1};
  }
  return {Median(ours), Median(theirs)};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const std::string player = tz::ProgramFolder() + "/tarrovane_play";
  const fs::path dir = fs::temp_directory_path() / ("tz_bench_convert_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  constexpr int kNotes = 40000;
  WriteMelody(dir, "melody", kNotes);
  WriteMelody(dir, "one", 1);

  const Pair melody = Compare(player, dir, "melody", runs);
  const Pair one = Compare(player, dir, "one", runs);
  if (melody.ours < 0 || one.ours < 0) {
    std::printf("a conversion failed (is abc2midi installed? package abcmidi)\n");
    fs::remove_all(dir);
    return 1;
  }
  std::printf("%d notes to .mid, median of %d whole-process runs each:\n", kNotes, runs);
  std::printf("  tarrovane_play --mid  %8.2f ms   (%d note-ons in the file)\n", melody.ours,
              NoteOns(dir / "melody-ours.mid", dir));
  std::printf("  abc2midi              %8.2f ms   (%d note-ons in the file)\n", melody.theirs,
              NoteOns(dir / "melody-abc2midi.mid", dir));
  std::printf("  ratio                 %8.2f\n", melody.ours / melody.theirs);
  std::printf("start-up (one note to .mid):\n");
  std::printf("  tarrovane_play --mid  %8.2f ms\n  abc2midi              %8.2f ms\n  difference            %8.2f ms\n",
              one.ours, one.theirs, one.ours - one.theirs);

  std::printf("--wav of the sample songs (seconds of audio per second of rendering):\n");
  const fs::path music = tz::DataPath("Music");
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(music, ec)) {
    if (e.path().extension() != ".hds") continue;
    const fs::path wav = dir / "song.wav";
    const double ms =
        RunMs({player, e.path().string(), "--settings", (dir / "none.ini").string(), "--wav", wav.string()});
    const double audio = static_cast<double>(fs::file_size(wav, ec) - 44) / (44100.0 * 4);
    if (ms < 0 || ec) {
      std::printf("  %-32s failed\n", e.path().filename().c_str());
      continue;
    }
    std::printf("  %-32s %7.1f s of audio in %7.3f s: %6.1f x real time\n", e.path().filename().c_str(), audio,
                ms / 1000, audio / (ms / 1000));
  }
  fs::remove_all(dir);
  return 0;
}
