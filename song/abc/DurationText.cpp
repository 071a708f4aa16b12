#include "song/abc/DurationText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace abc {

namespace {

struct Candidate {
  Fraction length;
  std::string text;
};

// Plain, dotted and double-dotted values 1..64 and the triplet values T1..T64, longest first.
const std::vector<Candidate>& Candidates() {
  static const std::vector<Candidate> list = [] {
    std::vector<Candidate> c;
    for (int64_t n = 1; n <= 64; n *= 2) {
      const std::string v = std::to_string(n);
      c.push_back({Fraction(7, 4 * n), v + ".."});
      c.push_back({Fraction(3, 2 * n), v + "."});
      c.push_back({Fraction(1, n), v});
      c.push_back({Fraction(2, 3 * n), "T" + v});
    }
    std::stable_sort(c.begin(), c.end(), [](const Candidate& a, const Candidate& b) { return a.length > b.length; });
    return c;
  }();
  return list;
}

constexpr int kLargestNoteValue = 999;  // 1/999 of a whole note is far below a millisecond
constexpr size_t kMostPieces = 8;

std::optional<std::string> SingleText(Fraction length) {
  for (const Candidate& c : Candidates())
    if (c.length == length) return c.text;
  if (length.Num() == 1 && length.Den() <= kLargestNoteValue) return std::to_string(length.Den());
  return std::nullopt;
}

}  // namespace

DurationPieces DurationTexts(Fraction length) {
  DurationPieces out;
  Fraction left = length;
  while (left > Fraction(0)) {
    if (auto single = SingleText(left)) {
      out.texts.push_back(*single);
      return out;
    }
    const Candidate* pick = nullptr;
    for (const Candidate& c : Candidates())
      if (c.length <= left) {
        pick = &c;
        break;
      }
    if (!pick || out.texts.size() + 1 >= kMostPieces) {
      // What is left cannot be written in a few pieces: the nearest note value ends it.
      const int64_t n = std::llround(1.0 / left.Value());
      if (n >= 1 && n <= kLargestNoteValue) out.texts.push_back(std::to_string(n));
      out.exact = false;
      return out;
    }
    out.texts.push_back(pick->text);
    left -= pick->length;
  }
  return out;
}

}  // namespace abc
