#include "player/TimelineSort.h"

#include <utility>

namespace player {

namespace {

bool Less(const TimelineEvent& a, const TimelineEvent& b) {
  return a.Time < b.Time || (a.Time == b.Time && a.Voice < b.Voice);
}

}  // namespace

// Gap halving with a bubble pass per gap.
void SortTimeline(std::vector<TimelineEvent>& oneBased) {
  auto& a = oneBased;
  const long n = static_cast<long>(a.size()) - 1;
  long gap = (n + 1) / 2;
  while (gap > 0) {
    long limit = n - gap;
    long last;
    do {
      last = 0;
      for (long o = 1; o <= limit; ++o) {
        if (Less(a[o + gap], a[o])) {
          std::swap(a[o + gap], a[o]);
          last = o;
        }
      }
      limit = last - gap;
    } while (last != 0);
    gap /= 2;
  }
}

}  // namespace player
