#include "cli/EventPrinter.h"

#include <algorithm>

#include "common/Clock.h"

namespace cli {

size_t WireLength(uint8_t status) {
  if (status < 0x80) return 0;
  if (status < 0xF0) {
    const uint8_t kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;  // program change, channel pressure
  }
  switch (status) {
    case 0xF1:
    case 0xF3: return 2;
    case 0xF2: return 3;
    default: return 1;  // F6 and the real-time bytes
  }
}

std::string HexBytes(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(count * 3);
  for (size_t i = 0; i < count; ++i) {
    if (i) text += ' ';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

void EventPrinter::Print(const uint8_t* bytes, size_t count) {
  const int64_t ms = (clock_.NowUs() - startUs_) / 1000;
  out_ << ms << '\t' << HexBytes(bytes, count) << '\n';
}

bool EventPrinter::SendShort(const uint8_t* bytes, size_t count) {
  if (count == 0) return false;
  const size_t n = std::min(count, WireLength(bytes[0]));
  if (n == 0) return false;
  Print(bytes, n);
  return true;
}

bool EventPrinter::SendLong(const std::vector<uint8_t>& message) {
  if (message.empty()) return false;
  Print(message.data(), message.size());
  return true;
}

}  // namespace cli
