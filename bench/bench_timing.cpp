// Timing of a real-time playback. A two-minute three-voice song plays to the recorder backend,
// which stamps each message with the steady clock, while the main window (offscreen) highlights
// each line and marks each note on the keyboard, the staff and the fretboard. The due time of
// every message comes from the same song played on the virtual clock.
//
// Runs, all in this process: the song in the main window (its play button: the playback on its
// own thread) and without a window (the terminal player's host), each on a quiet machine and
// with the machine loaded by nproc - 1 busy threads of the bench's own; the window runs once
// more while it is resized and repainted all the while. With --baseline, the same messages are
// also played through a loop that waits the original way (polling the millisecond clock in the
// event loop, each wait measured from the end of the cycle's work).
//
// CPU is the process's, less the busy threads' own.
//
// Usage: bench_timing [SECONDS] [--baseline]   (default 120)
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/MainWindow.h"
#include "app/QtHost.h"
#include "app/SongListModel.h"
#include "cli/ConsoleHost.h"
#include "common/Clock.h"
#include "common/ScriptedHost.h"
#include "midi/Midi.h"
#include "midi/MidiState.h"
#include "midi/RecorderBackend.h"
#include "midi/SoundCommands.h"
#include "player/Player.h"
#include "player/PlayerView.h"
#include "song/SongTypes.h"

namespace {

// --- the song -------------------------------------------------------------------------------

// Four lines per second at 120 beats per minute: voice 1 quarters, voice 2 eighths, voice 3
// halves, so the three voices start and end at different moments.
song::SongLines MakeSong(int seconds) {
  const char* v1[] = {"C", "D", "E", "F", "G"};
  const char* v2[] = {"E", "F", "G", "A", "B", "C"};
  const char* v3[] = {"G", "A", "B"};
  song::SongLines lines;
  for (int i = 0; i < seconds; ++i) {
    auto p = [&](const char* const* names, int n, int k) { return std::string(names[(i + k) % n]); };
    lines.push_back({"4" + p(v1, 5, 0) + "/8" + p(v2, 6, 0) + "/2" + p(v3, 3, 0), 0});
    lines.push_back({"x/8" + p(v2, 6, 1) + "/x", 0});
    lines.push_back({"4" + p(v1, 5, 2) + "/8" + p(v2, 6, 2) + "/x", 0});
    lines.push_back({"x/8" + p(v2, 6, 3) + "/x", 0});
  }
  return lines;
}

song::SongHeader MakeHeader() {
  song::SongHeader h;
  h.SongName = "Timing bench";
  h.Pace = 120;
  h.SingleBeatNote = 4;
  h.BeatsPerMeasure = 4;
  h.PolyDur = true;
  h.SecsPerWholeNote = 2.0;
  return h;
}

// The main window shows what plays, offscreen: lineList highlighting, the keyboard, the staff
// and the fretboard, as a user sees them.

// The baseline's display work for one message, through the same window.
void ShowMessage(player::PlayerView& view, const std::vector<uint8_t>& m, int line, int& shownLine) {
  if (m.size() == 3 && (m[0] & 0xF0) == 0x90) view.ShowNote(m[1], 1);
  if (m.size() == 3 && (m[0] & 0xF0) == 0x80) view.ShowNote(m[1], 0);
  if (line != shownLine) {
    if (shownLine >= 0) view.SetSelected(shownLine, false);
    view.SetSelected(line, true);
    view.SetTopIndex(std::max(0, line - 8));
    shownLine = line;
  }
}

// --- measuring -------------------------------------------------------------------------------

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// nproc - 1 threads that spin until the load ends; their CPU is left out of the figures.
class Load {
 public:
  explicit Load(bool on) {
    if (!on) return;
    const unsigned n = std::max(1u, std::thread::hardware_concurrency()) - 1;
    for (unsigned i = 0; i < n; ++i)
      threads_.emplace_back([this] {
        volatile uint64_t x = 0;
        while (!stop_.load(std::memory_order_relaxed)) x = x + 1;
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        cpuUs_ += cpu.tv_sec * 1'000'000LL + cpu.tv_nsec / 1000;
      });
  }
  // Stops the threads; their CPU seconds.
  double Stop() {
    stop_ = true;
    for (auto& t : threads_) t.join();
    threads_.clear();
    return cpuUs_ / 1e6;
  }
  ~Load() { Stop(); }
  size_t Threads() const { return threads_.size(); }

 private:
  std::atomic<bool> stop_ = false;
  std::atomic<int64_t> cpuUs_ = 0;
  std::vector<std::thread> threads_;
};

struct Figures {
  size_t messages = 0;
  double medianMs = 0, p99Ms = 0, maxMs = 0, driftMs = 0, cpuShare = 0, wallS = 0;
};

size_t FirstNoteOn(const std::vector<midi::RecorderBackend::Sent>& m) {
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i].bytes.size() == 3 && (m[i].bytes[0] & 0xF0) == 0x90) return i;
  return 0;
}

// Times relative to each run's first note on: the song's schedule starts after the channel
// set-up, whose own length is not part of the song.
Figures Compare(const std::vector<midi::RecorderBackend::Sent>& due,
                const std::vector<midi::RecorderBackend::Sent>& got, double cpuS, double wallS) {
  Figures f;
  f.messages = std::min(due.size(), got.size());
  f.cpuShare = cpuS / wallS;
  f.wallS = wallS;
  const size_t d0 = FirstNoteOn(due), g0 = FirstNoteOn(got);
  if (f.messages == 0 || d0 != g0) return f;
  std::vector<double> err;
  for (size_t i = d0; i < f.messages; ++i) {
    const double d = (due[i].timeUs - due[d0].timeUs) / 1000.0;
    const double a = (got[i].timeUs - got[g0].timeUs) / 1000.0;
    err.push_back(std::fabs(a - d));
  }
  // The drift at the song's end: its last note message (All Notes Off follows the schedule's end).
  size_t last = f.messages - 1;
  while (last > d0 && (due[last].bytes.empty() || (due[last].bytes[0] & 0xE0) != 0x80)) --last;
  f.driftMs = ((got[last].timeUs - got[g0].timeUs) - (due[last].timeUs - due[d0].timeUs)) / 1000.0;
  std::sort(err.begin(), err.end());
  f.medianMs = err[err.size() / 2];
  f.p99Ms = err[std::min(err.size() - 1, static_cast<size_t>(std::ceil(err.size() * 0.99)) - 1)];
  f.maxMs = err.back();
  return f;
}

void Print(const char* name, const Figures& f, size_t dueCount) {
  std::printf(
      "%-26s messages %zu/%zu  |actual-due| median %.3f ms  p99 %.3f ms  max %.3f ms  drift %+.3f ms  "
      "CPU %.2f %% of one core over %.1f s\n",
      name, f.messages, dueCount, f.medianMs, f.p99Ms, f.maxMs, f.driftMs, 100 * f.cpuShare, f.wallS);
  std::fflush(stdout);
}

struct Session {
  midi::State state;
  std::unique_ptr<midi::RecorderBackend> recorder;
  Session(tz::Clock& clock, tz::Host& host) {
    recorder = std::make_unique<midi::RecorderBackend>(clock);
    std::string error;
    state.Clock = &clock;
    state.Host = &host;
    state.MidiOutHandle = recorder->OpenOutput(0, error);
    state.ChannelCount = 3;
    for (auto& c : state.ChannelInstrument) c = {0, 90, 64, 68, 48};
  }
  ~Session() { state.MidiOutHandle.reset(); }
};

player::PlayerSettings Settings() {
  player::PlayerSettings s;
  s.ResetAllControllers = true;
  s.OutputReady = true;
  return s;
}

// The schedule: the same song on the virtual clock.
std::vector<midi::RecorderBackend::Sent> DueTimes(const song::SongHeader& h, const song::SongLines& lines) {
  tz::VirtualClock clock;
  tz::ScriptedHost host;
  Session s(clock, host);
  player::PlainPlayerView view;
  view.highlightLines = view.showAnimation = true;
  player::Player p(s.state, host, clock, view, h, lines);
  p.settings = Settings();
  p.PlayOrPause();
  return s.recorder->Messages();
}

// The song in the main window, played by its own player (its play button's click), while the
// window's event loop runs; with `resize`, the window changes its size and repaints every 16 ms.
Figures PlayReal(MainWindow& window, const std::vector<midi::RecorderBackend::Sent>& due, bool resize, bool loaded) {
  tz::SteadyClock clock;
  midi::RecorderBackend recorder(clock);
  std::string error;
  midi::State& state = window.State();
  state.MidiOutHandle = recorder.OpenOutput(0, error);
  const QSize size = window.size();
  QTimer resizer;
  int step = 0;
  QObject::connect(&resizer, &QTimer::timeout, &window, [&] {
    ++step;
    window.resize(size.width() + (step % 40) * 4, size.height() + (step % 25) * 4);
    window.repaint();
  });
  if (resize) resizer.start(16);
  Load load(loaded);
  const double cpu0 = CpuSeconds();
  const int64_t t0 = clock.NowUs();
  QEventLoop untilTheEnd;
  window.Player().PlayThen([&] { untilTheEnd.quit(); });
  if (window.Player().IsRunning()) untilTheEnd.exec();
  const double wall = (clock.NowUs() - t0) / 1e6;
  const double busy = load.Stop();
  const double cpu = CpuSeconds() - cpu0 - busy;
  resizer.stop();
  window.resize(size);
  state.MidiOutHandle.reset();
  return Compare(due, recorder.Messages(), cpu, wall);
}

// The same without a window: the terminal player's host, which sleeps in poll(). Tells the
// clock's own precision apart from the cost of painting.
Figures PlayTerminal(const song::SongHeader& h, const song::SongLines& lines,
                     const std::vector<midi::RecorderBackend::Sent>& due, bool loaded) {
  tz::SteadyClock clock;
  std::ostringstream err;
  cli::ConsoleHost host(err, false);
  Session s(clock, host);
  player::PlainPlayerView view;
  view.highlightLines = view.showAnimation = true;
  player::Player p(s.state, host, clock, view, h, lines);
  p.settings = Settings();
  Load load(loaded);
  const double cpu0 = CpuSeconds();
  const int64_t t0 = clock.NowUs();
  p.PlayOrPause();
  const double wall = (clock.NowUs() - t0) / 1e6;
  const double busy = load.Stop();
  return Compare(due, s.recorder->Messages(), CpuSeconds() - cpu0 - busy, wall);
}

// The original waits: after each moment's work, poll the millisecond clock while letting
// events run until the wait has passed since the end of that work.
Figures PlayBaseline(const std::vector<midi::RecorderBackend::Sent>& due, MainWindow& window, int lines) {
  tz::SteadyClock clock;
  tz::Host& host = window.Host();
  player::PlayerView& view = window.PlayerView();
  int shownLine = -1;
  Session s(clock, host);
  const double cpu0 = CpuSeconds();
  const int64_t t0 = clock.NowUs();
  size_t i = 0;
  int moment = 0;
  while (i < due.size()) {
    const int64_t at = due[i].timeUs;
    for (; i < due.size() && due[i].timeUs == at; ++i) {
      const auto& m = due[i].bytes;
      if (m.size() >= 2 && m[0] >= 0x80 && m[0] < 0xF0) {
        s.state.MsgStatus = m[0];
        s.state.MsgData1 = m[1];
        s.state.MsgData2 = m.size() > 2 ? m[2] : 0;
        midi::SendShortMsg(s.state);
      } else {
        s.state.MidiOutHandle->SendLong(m);
      }
      // Two moments per line on average: highlight a line each time, as the player does.
      ShowMessage(view, m, (moment / 2) % lines, shownLine);
      // Each cycle of the original loop ends by letting pending events run: the window paints
      // inside the cycle's work, before its wait is measured.
      host.DoEvents();
    }
    ++moment;
    if (i >= due.size()) break;
    const uint32_t waitMs = static_cast<uint32_t>((due[i].timeUs - at) / 1000);
    const uint32_t base = clock.timeGetTime();
    do {
      host.DoEvents();
    } while (clock.timeGetTime() - base < waitMs);
  }
  const double wall = (clock.NowUs() - t0) / 1e6;
  return Compare(due, s.recorder->Messages(), CpuSeconds() - cpu0, wall);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int seconds = 120;
  bool baseline = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--baseline") == 0) baseline = true;
    else seconds = std::max(1, std::atoi(argv[i]));
  }

  const song::SongHeader header = MakeHeader();
  const song::SongLines lines = MakeSong(seconds);
  const auto due = DueTimes(header, lines);
  if (due.empty()) {
    std::printf("the virtual playback sent nothing: is the player built?\n");
    return 1;
  }
  std::printf("song: %zu lines, 3 voices, %.1f s written, %zu messages\n", lines.size(),
              (due.back().timeUs - due.front().timeUs) / 1e6, due.size());

  MainWindow window;
  // Default settings and maps (the fretboard shows fingers), no ports: the recorder is the output.
  const std::string settings = (std::filesystem::temp_directory_path() / "tz_bench_timing.ini").string();
  std::filesystem::remove(settings);
  window.StartUp(settings, nullptr);
  window.SongHeader = header;
  window.lineListModel->SetLines(lines);
  window.Player().SetSong(window.SongHeader, window.SongLines());
  window.State().ChannelCount = 3;
  window.highlightCheck->setChecked(true);
  window.animationCheck->setChecked(true);
  window.Sound().OutputReady = true;
  window.show();
  QApplication::processEvents();

  std::printf("machine: %u hardware threads; loaded runs add %u busy threads\n", std::thread::hardware_concurrency(),
              std::max(1u, std::thread::hardware_concurrency()) - 1);
  const Figures windowQuiet = PlayReal(window, due, false, false);
  Print("quiet: main window", windowQuiet, due.size());
  const Figures terminalQuiet = PlayTerminal(header, lines, due, false);
  Print("quiet: no window", terminalQuiet, due.size());
  const Figures windowResized = PlayReal(window, due, true, false);
  Print("quiet: window resized", windowResized, due.size());
  const Figures windowLoaded = PlayReal(window, due, true, true);
  Print("loaded: window resized", windowLoaded, due.size());
  const Figures terminalLoaded = PlayTerminal(header, lines, due, true);
  Print("loaded: no window", terminalLoaded, due.size());
  if (baseline)
    Print("baseline (polling, relative)", PlayBaseline(due, window, static_cast<int>(lines.size())), due.size());
  std::printf("window p99 / no-window p99: quiet %.2f, resized %.2f, loaded %.2f (target <= 1.5)\n",
              windowQuiet.p99Ms / terminalQuiet.p99Ms, windowResized.p99Ms / terminalQuiet.p99Ms,
              windowLoaded.p99Ms / terminalLoaded.p99Ms);
  std::printf("targets: median <= 0.2 ms, p99 <= 1 ms (also loaded), drift <= 2 ms, CPU <= 5 %%\n");
  return 0;
}
