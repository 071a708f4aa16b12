#include "player/NoteTokenCache.h"

#include <cstring>

namespace player {

namespace {

uint64_t Load(const char* p, size_t n) {
  uint64_t word = 0;
  std::memcpy(&word, p, n);  // n is a constant at each call: a plain load
  return word;
}

}  // namespace

// The text's bytes in two words, read with loads that stay inside it: two overlapping ones for
// the longer texts, so with the length the key still tells every text apart.
void NoteTokenCache::KeyOf(std::string_view text, uint64_t (&key)[2]) {
  const char* p = text.data();
  const size_t n = text.size();
  if (n >= 8) {
    key[0] = Load(p, 8);
    key[1] = Load(p + n - 8, 8);
  } else if (n >= 4) {
    key[0] = Load(p, 4) | Load(p + n - 4, 4) << 32;
    key[1] = 0;
  } else {
    key[0] = static_cast<uint64_t>(static_cast<uint8_t>(p[0])) |
             static_cast<uint64_t>(static_cast<uint8_t>(p[n / 2])) << 8 |
             static_cast<uint64_t>(static_cast<uint8_t>(p[n - 1])) << 16;
    key[1] = 0;
  }
}

// Open addressing with linear probing in a power-of-two table at most half full: the slot of the
// text, or the empty slot where it would go.
size_t NoteTokenCache::IndexOf(const uint64_t (&key)[2], size_t length) const {
  // The top bits of the products depend on every byte of the text.
  const uint64_t hash = (key[0] * 0x9E3779B97F4A7C15ULL) ^ (key[1] * 0xC2B2AE3D27D4EB4FULL) ^ (length << 56);
  const size_t mask = slots_.size() - 1;
  for (size_t i = (hash >> 40) & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.length == 0 || (slot.length == length && slot.key[0] == key[0] && slot.key[1] == key[1])) return i;
  }
}

const NoteTokenCache::Token* NoteTokenCache::Find(std::string_view text) const {
  if (text.empty() || text.size() > kMaxText || slots_.empty()) return nullptr;
  uint64_t key[2];
  KeyOf(text, key);
  const Slot& slot = slots_[IndexOf(key, text.size())];
  return slot.length != 0 ? &slot.token : nullptr;
}

void NoteTokenCache::Add(std::string_view text, const Token& token) {
  if (text.empty() || text.size() > kMaxText) return;
  if (2 * (used_ + 1) > slots_.size()) {
    if (slots_.size() >= kMaxSlots) return;
    Grow();
  }
  uint64_t key[2];
  KeyOf(text, key);
  Slot& slot = slots_[IndexOf(key, text.size())];
  if (slot.length != 0) return;  // kept already
  slot.key[0] = key[0];
  slot.key[1] = key[1];
  slot.length = static_cast<uint8_t>(text.size());
  slot.token = token;
  ++used_;
}

void NoteTokenCache::Grow() {
  std::vector<Slot> old(slots_.empty() ? kFirstSlots : 2 * slots_.size());
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.length == 0) continue;
    slots_[IndexOf(slot.key, slot.length)] = slot;
  }
}

}  // namespace player
