#pragma once
// Reading numbers out of texts typed by users or written in song, map and settings files.
#include <optional>
#include <string_view>

namespace tz {

// The number at the start of a text: blanks skipped, an optional sign, digits with an optional
// period, fraction and exponent, or a hexadecimal / octal number after "&H" / "&O" (any case).
// Reading stops at the first character that does not fit; no number gives 0.
double LeadingNumber(std::string_view text);

// The text converted as a whole: blanks around the number are allowed, anything else makes the
// conversion fail (nullopt).
std::optional<double> WholeNumber(std::string_view text);

}  // namespace tz
