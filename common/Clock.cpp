#include "common/Clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "common/Host.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace tz {

SteadyClock::SteadyClock() {
#ifdef __linux__
  // The default 50 us timer slack would make every short sleep late by that much.
  prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);
#endif
}

int64_t SteadyClock::NowUs() const {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {
constexpr int64_t kMinMarginUs = 1500;
constexpr int64_t kMaxMarginUs = 12000;
// A wait that is already due skips the event loop, so simultaneous notes go out together; the
// loop still runs at least this often when the player is behind.
constexpr int64_t kMaxEventGapUs = 20000;
}  // namespace

// Runs the event loop until about `untilUs` and learns how late it comes back.
void SteadyClock::RunEvents(int64_t untilUs, Host& host) {
  const int64_t start = NowUs();
  const int ms = static_cast<int>((untilUs - start) / 1000);
  if (ms > 0) host.WaitEvents(ms);
  else host.DoEvents();
  const int64_t end = NowUs();
  lastEventsUs_ = end;
  const int64_t overshoot = end - std::max(untilUs, start);
  // Grow at once after a late return, shrink slowly back toward the minimum.
  if (overshoot + 1000 > marginUs_) marginUs_ = std::min(kMaxMarginUs, overshoot + 1000);
  else marginUs_ = std::max(kMinMarginUs, marginUs_ - 50);
}

void SteadyClock::WaitUntilUs(int64_t dueUs, Host& host) {
  int64_t remaining = dueUs - NowUs();
  if (remaining <= 0) {
    if (NowUs() - lastEventsUs_ > kMaxEventGapUs) RunEvents(NowUs(), host);
    return;
  }
  while (remaining > marginUs_ + 1000) {
    RunEvents(dueUs - marginUs_, host);
    remaining = dueUs - NowUs();
  }
  // Many short waits in a row: let the window live even at the cost of a late note.
  if (NowUs() - lastEventsUs_ > kMaxEventGapUs) {
    RunEvents(NowUs(), host);
    remaining = dueUs - NowUs();
  }
  while (remaining > 0) {
    if (remaining > 120) std::this_thread::sleep_for(std::chrono::microseconds(remaining - 100));
    else std::this_thread::sleep_for(std::chrono::microseconds(remaining / 2 + 1));
    remaining = dueUs - NowUs();
  }
}

void VirtualClock::WaitUntilUs(int64_t dueUs, Host& host) {
  while (!actions_.empty() && actions_.begin()->first <= dueUs) {
    auto node = actions_.extract(actions_.begin());
    if (node.key() > now_) now_ = node.key();
    node.mapped()();
    host.DoEvents();
  }
  if (dueUs > now_) now_ = dueUs;
  host.DoEvents();
}

}  // namespace tz
