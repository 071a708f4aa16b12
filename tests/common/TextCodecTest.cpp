#include "common/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Plain ASCII is passed over in words of eight bytes: a byte that is not ASCII is found at every
// position of a word and in the bytes after the last whole word, and a sequence that runs past
// the end is never taken as valid.
TEST(IsValidUtf8, FindsEveryByteOutsideAsciiWhereverItSits) {
  for (size_t length = 1; length <= 27; ++length) {
    for (size_t at = 0; at < length; ++at) {
      std::string text(length, 'a');
      text[at] = '\xFF';  // never part of UTF-8
      EXPECT_FALSE(tz::IsValidUtf8(text)) << length << " " << at;
      text[at] = '\xC3';  // the first byte of a two-byte sequence ...
      if (at + 1 < length) {
        EXPECT_FALSE(tz::IsValidUtf8(text)) << length << " " << at;  // ... followed by an ASCII byte
        text[at + 1] = '\xA9';                                       // "é" whole
        EXPECT_TRUE(tz::IsValidUtf8(text)) << length << " " << at;
      } else {
        EXPECT_FALSE(tz::IsValidUtf8(text)) << length << " " << at;  // cut off at the end
      }
    }
    EXPECT_TRUE(tz::IsValidUtf8(std::string(length, 'a')));
  }
  EXPECT_TRUE(tz::IsValidUtf8(""));
}

}  // namespace
