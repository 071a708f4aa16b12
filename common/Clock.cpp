#include "common/Clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "common/Host.h"

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cerrno>
#include <ctime>
#endif

namespace tz {

void PrepareTimingThread() {
#ifdef __linux__
  prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);
#endif
}

void RaiseTimingPriority() {
#ifdef __linux__
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_FIFO);
  if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0) return;
  // Without that right: a lower nice value for this thread only, if allowed.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -10);
#endif
}

SteadyClock::SteadyClock() { PrepareTimingThread(); }

int64_t SteadyClock::NowUs() const {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {

// The long sleep ends this much before the due time; a wake-up from it is rarely later than that.
constexpr int64_t kFinishUs = 200;

// Sleeps until the steady clock reads `untilUs` (an absolute deadline: a wake-up that comes late
// makes nothing later after it).
void SleepUntilUs(int64_t untilUs) {
#ifdef __linux__
  // steady_clock is CLOCK_MONOTONIC here.
  timespec at{};
  at.tv_sec = static_cast<time_t>(untilUs / 1'000'000);
  at.tv_nsec = static_cast<long>((untilUs % 1'000'000) * 1000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {}
#else
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::microseconds(untilUs)));
#endif
}

}  // namespace

void SteadyClock::WaitUntilUs(int64_t dueUs, Host& host) {
  host.DoEvents();
  for (int64_t now = NowUs(); dueUs - now > kFinishUs; now = NowUs()) {
    const int64_t until = std::min(dueUs - kFinishUs, now + kSliceUs);
    SleepUntilUs(until);
    if (until < dueUs - kFinishUs) host.DoEvents();
  }
  // The last fraction of a millisecond in ever shorter sleeps.
  for (int64_t remaining = dueUs - NowUs(); remaining > 0; remaining = dueUs - NowUs()) {
    if (remaining > 120) std::this_thread::sleep_for(std::chrono::microseconds(remaining - 100));
    else std::this_thread::sleep_for(std::chrono::microseconds(remaining / 2 + 1));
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
