#include "common/NumberText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tz {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Parses a number starting at text[pos]; returns the value and sets `end` to the position after
// the last character used (pos itself when there is no number).
double ParseAt(std::string_view text, size_t pos, size_t& end) {
  end = pos;
  size_t i = pos;
  if (i + 1 < text.size() && text[i] == '&') {
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
    if (base != 0) {
      double value = 0;
      size_t j = i + 2;
      for (; j < text.size(); ++j) {
        const int c = std::toupper(static_cast<unsigned char>(text[j]));
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0 || digit >= base) break;
        value = value * base + digit;
      }
      if (j > i + 2) end = j;
      return j > i + 2 ? value : 0;
    }
  }
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    number += text[i++];
    ++digits;
  }
  // A plain whole number (the common case: durations, counts) needs no conversion routine; up
  // to 15 digits it is exact in a double, as strtod would give it.
  const bool moreFollows = i < text.size() && (text[i] == '.' || text[i] == 'e' || text[i] == 'E');
  if (digits > 0 && digits <= 15 && !moreFollows) {
    double whole = 0;
    for (char c : number)
      if (c >= '0' && c <= '9') whole = whole * 10 + (c - '0');
    end = i;
    return number[0] == '-' ? -whole : whole;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      number += text[i++];
      ++digits;
    }
  }
  if (digits == 0) return 0;
  end = i;
  // An exponent counts only when digits follow it.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    const size_t expStart = j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) exponent += text[j++];
    if (j > expStart) {
      number += exponent;
      end = j;
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

size_t SkipBlanks(std::string_view text, size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

}  // namespace

double LeadingNumber(std::string_view text) {
  size_t end = 0;
  return ParseAt(text, SkipBlanks(text, 0), end);
}

std::optional<double> WholeNumber(std::string_view text) {
  const size_t start = SkipBlanks(text, 0);
  size_t end = start;
  const double value = ParseAt(text, start, end);
  if (end == start) return std::nullopt;
  if (SkipBlanks(text, end) != text.size()) return std::nullopt;
  return value;
}

}  // namespace tz
