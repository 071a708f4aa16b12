// Idle cost of the program: the main window (offscreen or on any display) starts as main() starts
// it, the device dialog of the first layout is accepted with its preselected choice (the built-in
// synthesizer when nothing is stored), then the program does nothing for a while and its CPU
// time over that while is printed, with the output it opened and its thread count.
//
// Usage: bench_idle [SECONDS] [--hold]   (default 30; --hold: after printing, wait for stdin to
// close before quitting, so a script can look at the JACK server meanwhile)
#include <sys/resource.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/MainWindow.h"
#include "midi/DefaultMidiSystem.h"
#include "midi/MidiBackend.h"
#include "midi/MidiState.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int ThreadCount() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Clicks OK on the device dialog once it is up.
void AcceptDeviceDialog() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal->objectName() != "frmDevCap") {
    QTimer::singleShot(100, AcceptDeviceDialog);
    return;
  }
  if (auto* out = modal->findChild<QListWidget*>("lstOut"); out && out->currentItem())
    std::printf("output chosen: %s\n", out->currentItem()->text().toStdString().c_str());
  for (auto* b : modal->findChildren<QPushButton*>())
    if (b->text() == "&OK") b->click();
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  const bool hold = argc > 2 && std::string(argv[2]) == "--hold";
  const auto dir = std::filesystem::temp_directory_path() / ("tz_bench_idle_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);

  QApplication app(argc, argv);
  auto window = std::make_unique<MainWindow>();
  window->StartUp((dir / "Application.ini").string(), midi::DefaultMidiSystem());
  window->show();
  QTimer::singleShot(0, AcceptDeviceDialog);

  double cpu0 = 0;
  std::chrono::steady_clock::time_point t0;
  // Five seconds to settle (the dialog, the sound font), then the measured stretch.
  QTimer::singleShot(5000, [&] {
    std::printf("output open: %s\n",
                window->State().MidiOutHandle ? window->State().MidiOutHandle->Name().c_str() : "(none)");
    cpu0 = CpuSeconds();
    t0 = std::chrono::steady_clock::now();
    QTimer::singleShot(seconds * 1000, [&] {
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      std::printf("idle CPU: %.2f %% of a core over %.1f s, %d threads\n", 100 * (CpuSeconds() - cpu0) / wall, wall,
                  ThreadCount());
      std::fflush(stdout);
      if (hold) {
        std::string line;
        while (std::getline(std::cin, line)) {}
      }
      app.quit();
    });
  });
  const int rc = app.exec();
  window.reset();
  std::filesystem::remove_all(dir);
  return rc;
}
