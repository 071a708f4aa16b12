// Loading a PolyDur song into lineList: 20,000 and 200,000 lines, to show the time grows linearly.
// Prints the best of several runs for the reader alone and for the whole load into the window.
#include <QApplication>
#include <QListView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "BenchTools.h"
#include "app/MainWindow.h"
#include "app/SongListModel.h"
#include "common/ScriptedHost.h"
#include "song/SongReader.h"

namespace fs = std::filesystem;

namespace {

fs::path WriteSong(const fs::path& folder, int lines) {
  const fs::path path = folder / ("poly" + std::to_string(lines) + ".hds");
  std::ofstream out(path, std::ios::binary);
  out << "NAME=Benchmark\r\nPOLYDUR=TRUE\r\nPOLYPHONY=3\r\n[NOTES]\r\n";
  const char* tokens[] = {"8C/8E/8G", "[Tempo=1/4=120]", "Sb4D+/x/4F#-", "16.A#++/T8Eb-2/2R", "4C/x/x"};
  for (int i = 0; i < lines; ++i) out << tokens[i % 5] << "\r\n";
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  const fs::path folder = fs::temp_directory_path() / "tz-bench-load";
  fs::create_directories(folder);

  tz::ScriptedHost host;
  MainWindow window(&host);
  window.show();
  QApplication::processEvents();

  std::printf("%-10s %14s %18s %12s\n", "lines", "reader (ms)", "into List1 (ms)", "items");
  double first = 0;
  for (const int lines : {20000, 200000}) {
    const fs::path path = WriteSong(folder, lines);
    const double reader = bench::Best(5, [&] { song::ReadSongFile(path.string(), {}, host); });
    const double load = bench::Best(5, [&] {
      window.LoadSong(path.string());
      window.lineList->scrollToBottom();
      QApplication::processEvents();  // lay out and paint the list
    });
    std::printf("%-10d %14.1f %18.1f %12d\n", lines, reader, load, window.lineListModel->rowCount());
    if (first == 0) first = load;
    else std::printf("200,000 / 20,000 lines: %.1f times the time (10 is linear)\n", load / first);
  }
  std::printf("messages shown: %zu\n", host.shown.size());
  fs::remove_all(folder);
  return 0;
}
