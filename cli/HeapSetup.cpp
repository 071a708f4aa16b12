#include "cli/HeapSetup.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace cli {

void PrepareHeapForLongSongs() {
#if defined(__linux__) && defined(__GLIBC__)
  constexpr int kLarge = 1 << 30;       // no block is given its own mapping, none handed back
  constexpr int kStep = 32 << 20;       // the heap grows 32 MB at a time
  constexpr uintptr_t kHuge = 2 << 20;  // a huge page
  mallopt(M_MMAP_THRESHOLD, kLarge);
  mallopt(M_TRIM_THRESHOLD, kLarge);
  mallopt(M_TOP_PAD, kStep);
  // Grow the heap once now, then mark what it holds for huge pages.
  const auto low = reinterpret_cast<uintptr_t>(sbrk(0));
  // Through a volatile pointer, so the compiler keeps the pair that makes the heap grow.
  void* volatile block = std::malloc(1 << 20);
  std::free(block);
  const auto high = reinterpret_cast<uintptr_t>(sbrk(0));
  const uintptr_t from = (low + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t to = high & ~(kHuge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

}  // namespace cli
