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

// std::chrono::steady_clock. A wait sleeps toward its absolute deadline (clock_nanosleep on the
// monotonic clock), never spins and runs no event loop: it wakes a little before the due time
// and sleeps the rest in short slices. Long waits are cut into slices of at most kSliceUs so
// that the host's DoEvents (a terminal's Ctrl-C) is seen; from the playback's own thread the
// host's DoEvents does nothing.
class SteadyClock : public Clock {
 public:
  SteadyClock();
  int64_t NowUs() const override;
  void WaitUntilUs(int64_t dueUs, Host& host) override;

  static constexpr int64_t kSliceUs = 50'000;
};

// Makes the calling thread's short sleeps end on time (the default timer slack of 50 us would
// make each one late by that much). The playback thread calls it when it starts.
void PrepareTimingThread();
// Asks the system to wake the calling thread before ordinary work when it is due: the lowest
// real-time priority where that is allowed, else a higher share of the processor; silently
// nothing where neither is. Only for a thread that sleeps between its short pieces of work (the
// playback's own thread), never for the GUI's.
void RaiseTimingPriority();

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
