// Real-time play through a real MIDI peer: tarrovane_play --port sends to jack_midi_dump on the
// JACK server of the test run (scripts/run-tests.sh starts one with the dummy backend). JACK
// delivers every message at the start of a period, so times are checked within one period.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RunProcess.h"

namespace {

using clitest::BackgroundProcess;
using clitest::RunProcess;

const std::string kPlayer = std::string(TZ_BIN_DIR) + "/tarrovane_play";
// Never start a server of our own: a test without one is skipped instead.
const std::vector<std::string> kNoAutostart = {"JACK_NO_START_SERVER=1"};

struct DumpEvent {
  long frame = 0;
  std::vector<int> bytes;
};

// jack_midi_dump -a lines: "  54528: 90 3c 5a note on  (channel  0): ...".
std::vector<DumpEvent> ParseDump(const std::string& text) {
  std::vector<DumpEvent> events;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    DumpEvent e;
    try {
      e.frame = std::stol(line.substr(0, colon));
    } catch (...) {
      continue;
    }
    std::istringstream hex(line.substr(colon + 1));
    std::string word;
    while (hex >> word && word.size() == 2 && std::isxdigit(word[0]) && std::isxdigit(word[1]))
      e.bytes.push_back(std::stoi(word, nullptr, 16));
    if (!e.bytes.empty()) events.push_back(e);
  }
  return events;
}

int NumberFrom(const std::string& program) {
  const auto r = RunProcess(program, {}, kNoAutostart);
  return r.exitCode == 0 ? std::atoi(r.out.c_str()) : 0;
}

class JackPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("JACK_DEFAULT_SERVER") || RunProcess("jack_lsp", {}, kNoAutostart).exitCode != 0)
      GTEST_SKIP() << "no JACK server reachable (run the tests through scripts/run-tests.sh)";
    rate_ = NumberFrom("jack_samplerate");
    period_ = NumberFrom("jack_bufsize");
    ASSERT_GT(rate_, 0);
    ASSERT_GT(period_, 0);
    dir_ = clitest::TempDir();
    client_ =
        "tzmon" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dump_ = std::make_unique<BackgroundProcess>(
        "stdbuf", std::vector<std::string>{"-oL", "jack_midi_dump", "-a", client_}, kNoAutostart);
    ASSERT_TRUE(dump_->Started());
    ASSERT_TRUE(WaitForPort(client_ + ":input")) << "jack_midi_dump did not register its port";
  }
  void TearDown() override {
    dump_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  bool WaitForPort(const std::string& port) {
    for (int i = 0; i < 100; ++i) {
      if (RunProcess("jack_lsp", {}, kNoAutostart).out.find(port) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string Song(const std::string& text) {
    const std::string path = dir_ + "/song.hds";
    clitest::WriteFile(path, text);
    return path;
  }

  // What the monitor received, once it has printed nothing new for a while: on a busy machine
  // the server's last periods can reach it well after the player has ended.
  std::vector<DumpEvent> Received() {
    size_t seen = dump_->ReadOut(0).size();
    for (int quietMs = 0, totalMs = 0; quietMs < 500 && totalMs < 5000; totalMs += 100) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const size_t now = dump_->ReadOut(0).size();
      quietMs = now == seen ? quietMs + 100 : 0;
      seen = now;
    }
    return ParseDump(dump_->Stop());
  }

  static std::vector<DumpEvent> Select(const std::vector<DumpEvent>& all, int status) {
    std::vector<DumpEvent> out;
    for (const auto& e : all)
      if (e.bytes.size() == 3 && (e.bytes[0] & 0xF0) == status && (status != 0x90 || e.bytes[2] > 0)) out.push_back(e);
    return out;
  }

  int rate_ = 0;
  int period_ = 0;
  std::string dir_;
  std::string client_;
  std::unique_ptr<BackgroundProcess> dump_;
};

TEST_F(JackPlay, NotesArriveInOrderSpacedAsWritten) {
  // Pace 120: an eighth lasts 250 ms, a quarter 500 ms.
  const std::string song = Song("PACE=120\r\n[NOTES]\r\n8C\r\n8D\r\n4E\r\n8F\r\n");
  const auto r = RunProcess(kPlayer, {song, "--port", client_, "--settings", dir_ + "/none.ini"}, kNoAutostart);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "0\teighth\tC4-1\n1\teighth\tD4-1\n2\tquarter\tE4-1\n3\teighth\tF4-1\n");

  const auto all = Received();
  const auto ons = Select(all, 0x90);
  const auto offs = Select(all, 0x80);
  ASSERT_EQ(ons.size(), 4u) << "received " << all.size() << " messages";
  ASSERT_EQ(offs.size(), 4u);
  const int notes[] = {60, 62, 64, 65};
  const double lengthsMs[] = {250, 250, 500, 250};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ons[i].bytes[1], notes[i]);
    EXPECT_EQ(ons[i].bytes[2], 90);
    EXPECT_EQ(offs[i].bytes[1], notes[i]);
    // Each note sounds for its written length, within one JACK period.
    const double expected = lengthsMs[i] * rate_ / 1000.0;
    EXPECT_LE(std::abs(offs[i].frame - ons[i].frame - expected), period_) << "note " << i;
    if (i > 0)
      EXPECT_LE(std::abs(ons[i].frame - ons[i - 1].frame - lengthsMs[i - 1] * rate_ / 1000.0), period_)
          << "onset " << i;
  }
  // The playback's end: All Notes Off on the song's channels after the last note off.
  const auto controllers = Select(all, 0xB0);
  ASSERT_FALSE(controllers.empty());
  EXPECT_EQ(controllers.back().bytes[1], 123);
  EXPECT_GE(controllers.back().frame, offs.back().frame);
}

TEST_F(JackPlay, CtrlCStopsAsTheStopButtonDoes) {
  std::string text = "PACE=120\r\n[NOTES]\r\n";
  for (int i = 0; i < 40; ++i) text += "4C\r\n";  // 20 seconds
  BackgroundProcess player(kPlayer, {Song(text), "--port", client_, "--settings", dir_ + "/none.ini"}, kNoAutostart);
  ASSERT_TRUE(player.Started());
  // Wait for the second line to start, then press Ctrl-C.
  for (int i = 0; i < 100 && player.ReadOut(50).find("\n1\t") == std::string::npos; ++i) {}
  const auto t0 = std::chrono::steady_clock::now();
  const int code = player.StopWith(SIGINT);
  const auto stopMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(code, 1);
  EXPECT_LT(stopMs, 2000) << "the stop waits at most for the running note";

  const auto all = Received();
  const auto ons = Select(all, 0x90);
  EXPECT_GE(ons.size(), 2u);
  EXPECT_LT(ons.size(), 6u);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().bytes, (std::vector<int>{0xB2, 123, 0}));  // All Notes Off came last
}

}  // namespace
