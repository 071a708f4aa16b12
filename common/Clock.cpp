#include "common/Clock.h"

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

void SteadyClock::WaitUntilUs(int64_t dueUs, Host& host) {
  host.DoEvents();
  for (;;) {
    const int64_t remaining = dueUs - NowUs();
    if (remaining <= 0) return;
    if (remaining > 2500) {
      // Event-loop timers may wake up to a millisecond late: aim well before the due time.
      host.WaitEvents(static_cast<int>((remaining - 1500) / 1000));
    } else if (remaining > 120) {
      std::this_thread::sleep_for(std::chrono::microseconds(remaining - 100));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(remaining / 2 + 1));
    }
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
