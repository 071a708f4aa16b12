#include "player/TimelineSort.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace player {

namespace {

// What the sort moves instead of whole entries: the key and where the entry comes from.
struct SortKey {
  int32_t Time = 0;
  int16_t Voice = 0;
  int32_t Source = 0;  // the entry's index before the sort
};

template <typename T>
bool Less(const T& a, const T& b) {
  return a.Time < b.Time || (a.Time == b.Time && a.Voice < b.Voice);
}

// Gap halving with a bubble pass per gap; the order of equal entries is part of the behaviour.
template <typename T>
void GapSort(std::vector<T>& a) {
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

// Moves each entry to the place of its key: entry k becomes the one keys[k] came from.
void PutInOrder(std::vector<TimelineEvent>& entries, const std::vector<SortKey>& keys) {
  std::vector<bool> placed(keys.size());
  for (size_t k = 1; k < keys.size(); ++k) {
    if (placed[k] || static_cast<size_t>(keys[k].Source) == k) continue;
    // One cycle of the permutation, with entry k held aside until its place comes round.
    TimelineEvent held = std::move(entries[k]);
    size_t to = k;
    for (;;) {
      placed[to] = true;
      const auto from = static_cast<size_t>(keys[to].Source);
      if (from == k) {
        entries[to] = std::move(held);
        break;
      }
      entries[to] = std::move(entries[from]);
      to = from;
    }
  }
}

}  // namespace

// The shell sort's order, reached by sorting 12-byte keys and then moving each entry once.
// Entries already in order (most songs) are left as they are, as the sort would leave them.
void SortTimeline(std::vector<TimelineEvent>& oneBased) {
  if (oneBased.size() < 2 || std::is_sorted(oneBased.begin() + 1, oneBased.end(), Less<TimelineEvent>)) return;
  std::vector<SortKey> keys;
  keys.reserve(oneBased.size());
  keys.emplace_back();
  for (size_t i = 1; i < oneBased.size(); ++i)
    keys.push_back({oneBased[i].Time, oneBased[i].Voice, static_cast<int32_t>(i)});
  GapSort(keys);
  PutInOrder(oneBased, keys);
}

}  // namespace player
