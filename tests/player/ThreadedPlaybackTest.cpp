// A playback on a thread of its own, as the window runs it: the click returns at once, the
// buttons work from the owner's thread, the end comes back through the owner's post, and the
// messages are those of the same song played in the click on the virtual clock.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "common/Clock.h"
#include "common/ScriptedHost.h"
#include "midi/MidiBackend.h"
#include "midi/MidiState.h"
#include "midi/RecorderBackend.h"
#include "player/Player.h"
#include "player/PlayerView.h"

namespace player::test {
namespace {

// The owner's event queue: what the playback's thread posts runs when the test drains it.
class OwnerQueue {
 public:
  void Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
    posted_.notify_all();
  }
  // Runs posted work until `done` holds, waiting at most maxMs in all.
  void RunUntil(const std::function<bool()>& done, int maxMs = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!done()) {
      std::unique_lock lock(mutex_);
      if (!posted_.wait_until(lock, until, [&] { return !queue_.empty(); })) return;
      auto work = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      work();
    }
  }
  size_t Pending() {
    std::lock_guard lock(mutex_);
    return queue_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> queue_;
};

struct Session {
  explicit Session(tz::Clock& clock) : recorder(clock) {
    std::string error;
    state.MidiOutHandle = recorder.OpenOutput(0, error);
    state.Host = &host;
    state.Clock = &clock;
    state.ChannelCount = 2;
    header.Pace = 600;  // quarters of 100 ms
    header.SingleBeatNote = 4;
    header.PolyDur = true;
  }
  std::vector<std::vector<uint8_t>> Bytes() const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& m : recorder.Messages()) out.push_back(m.bytes);
    return out;
  }
  size_t NotesOn() const {
    size_t n = 0;
    for (const auto& m : recorder.Messages()) n += m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90;
    return n;
  }

  tz::ScriptedHost host;
  midi::RecorderBackend recorder;
  midi::State state;
  PlainPlayerView view;
  song::SongHeader header;
  song::SongLines lines;
};

class ThreadedPlayback : public ::testing::Test {
 protected:
  ThreadedPlayback() : s(clock) {}

  std::unique_ptr<Player> MakePlayer() {
    auto p = std::make_unique<Player>(s.state, s.host, clock, s.view, s.header, s.lines);
    p->settings.OutputReady = true;
    p->RunOnThread([this](std::function<void()> work) { owner.Post(std::move(work)); });
    return p;
  }
  void LongSong() {
    s.lines.clear();
    for (int i = 0; i < 100; ++i) s.lines.push_back({"4C/4E", 0});  // 10 s
  }

  tz::SteadyClock clock;
  Session s;
  OwnerQueue owner;
};

TEST_F(ThreadedPlayback, TheClickReturnsAtOnceAndTheSongIsTheOneTheVirtualClockPlays) {
  s.lines = {{"Sb4C/8E", 0}, {"x/8F", 0}, {"Se4C/4G", 0}, {"[Midi 192 5 0]", 0}, {"Lb8D/x", 0}, {"Le8E/4A", 0}};
  auto player = MakePlayer();
  player->PlayOrPause();
  EXPECT_TRUE(player->IsRunning());
  EXPECT_EQ(player->PlayState(), kPlaying);
  owner.RunUntil([&] { return !player->IsRunning(); });
  ASSERT_FALSE(player->IsRunning());
  EXPECT_EQ(player->PlayState(), kIdle);
  EXPECT_FALSE(s.view.playPicture);
  EXPECT_TRUE(s.view.enabled);

  tz::VirtualClock virtualClock;
  Session reference(virtualClock);
  reference.lines = s.lines;
  Player inClick(reference.state, reference.host, virtualClock, reference.view, reference.header, reference.lines);
  inClick.settings.OutputReady = true;
  inClick.PlayOrPause();
  EXPECT_EQ(s.Bytes(), reference.Bytes());
  EXPECT_GT(s.Bytes().size(), 10u);
}

TEST_F(ThreadedPlayback, StopFromTheOwnerEndsTheSongWithAllNotesOffAndRunsTheActionOnTheOwnersThread) {
  LongSong();
  auto player = MakePlayer();
  player->PlayOrPause();
  while (s.NotesOn() < 4) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  bool ranWhileRunning = true;
  int calls = 0;
  player->StopThen([&] {
    ++calls;
    ranWhileRunning = player->IsRunning();
  });
  owner.RunUntil([&] { return calls > 0; });
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ranWhileRunning);
  EXPECT_LT(s.NotesOn(), 200u);
  ASSERT_FALSE(s.Bytes().empty());
  EXPECT_EQ(s.Bytes().back(), (std::vector<uint8_t>{0xB1, 123, 0}));
}

TEST_F(ThreadedPlayback, PauseHoldsTheSongUntilResumed) {
  LongSong();
  auto player = MakePlayer();
  player->PlayOrPause();
  while (s.NotesOn() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  player->PlayOrPause();
  EXPECT_EQ(player->PlayState(), kPaused);
  // The running wait (one quarter) ends, then nothing more is struck while paused.
  size_t paused = s.NotesOn();
  for (int quiet = 0, i = 0; quiet < 30 && i < 500; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    quiet = s.NotesOn() == paused ? quiet + 1 : 0;
    paused = s.NotesOn();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(s.NotesOn(), paused);
  EXPECT_LT(paused, 20u);
  player->PlayOrPause();
  EXPECT_EQ(player->PlayState(), kPlaying);
  while (s.NotesOn() < paused + 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  player->Stop();
  owner.RunUntil([&] { return !player->IsRunning(); });
  EXPECT_FALSE(player->IsRunning());
}

TEST_F(ThreadedPlayback, DestroyingThePlayerMidSongStopsAndJoinsItsThread) {
  LongSong();
  auto player = MakePlayer();
  player->PlayOrPause();
  while (s.NotesOn() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  player.reset();
  ASSERT_FALSE(s.Bytes().empty());
  EXPECT_EQ(s.Bytes().back(), (std::vector<uint8_t>{0xB1, 123, 0}));
  // The end's post may still be queued: it finds the player gone and does nothing.
  owner.RunUntil([&] { return owner.Pending() == 0; }, 100);
  EXPECT_LT(s.NotesOn(), 200u);
}

TEST_F(ThreadedPlayback, AClickWhileTheEndIsPendingStartsNoSecondPlayback) {
  s.lines = {{"8C/8E", 0}};
  auto player = MakePlayer();
  player->PlayOrPause();
  // The song has ended on its thread, but the owner has not handled the end yet.
  while (s.Bytes().empty() || s.Bytes().back() != std::vector<uint8_t>{0xB1, 123, 0})
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  player->PlayOrPause();
  owner.RunUntil([&] { return !player->IsRunning(); });
  EXPECT_EQ(s.NotesOn(), 2u);
}

}  // namespace
}  // namespace player::test
