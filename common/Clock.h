#pragma once
// Time for the player and the recorder. The program uses a steady real clock; tests and the
// terminal player's --events / --mid use a virtual clock that jumps to each due time at once.
#include <cstdint>
#include <functional>
#include <map>

namespace tz {

class Host;

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds since an arbitrary, fixed start.
  virtual int64_t NowUs() const = 0;
  // The millisecond clock the playback and the recorder read.
  uint32_t timeGetTime() const { return static_cast<uint32_t>(NowUs() / 1000); }
  // Waits until the absolute time dueUs, letting the host's events run meanwhile. A time in the
  // past returns at once (after letting pending events run once).
  virtual void WaitUntilUs(int64_t dueUs, Host& host) = 0;
};

// std::chrono::steady_clock. Sleeps in the event loop until shortly before the due time, then
// sleeps the rest in short slices; it never spins through a wait. The event loop is left early
// enough that the work it does (painting above all) cannot make the wait late: the margin
// follows the longest overshoot of the event loop seen lately.
class SteadyClock : public Clock {
 public:
  SteadyClock();
  int64_t NowUs() const override;
  void WaitUntilUs(int64_t dueUs, Host& host) override;
  int64_t EventMarginUs() const { return marginUs_; }

 private:
  void RunEvents(int64_t untilUs, Host& host);

  int64_t marginUs_ = 1500;
  int64_t lastEventsUs_ = 0;
};

// A clock that only moves when told to or when waited on. Actions scheduled with At() run when
// a wait passes their time (the clock then reads exactly that time), so tests can click buttons
// at given moments of a playback.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(int64_t startUs = 0) : now_(startUs) {}
  int64_t NowUs() const override { return now_; }
  void WaitUntilUs(int64_t dueUs, Host& host) override;
  void Advance(int64_t us) { now_ += us; }
  void SetUs(int64_t us) { now_ = us; }
  void At(int64_t us, std::function<void()> action) { actions_.emplace(us, std::move(action)); }
  void AtMs(int64_t ms, std::function<void()> action) { At(ms * 1000, std::move(action)); }

 private:
  int64_t now_;
  std::multimap<int64_t, std::function<void()>> actions_;
};

}  // namespace tz
