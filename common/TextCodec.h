#pragma once
// Files are read as bytes: valid UTF-8 stays UTF-8, anything else is read as Windows-1252.
// Writing back uses the encoding that was read, so a round trip changes no byte.
#include <string>
#include <string_view>

namespace tz {

enum class TextEncoding { Utf8, Windows1252 };

struct DecodedText {
  std::string text;  // always UTF-8
  TextEncoding encoding = TextEncoding::Utf8;
};

bool IsValidUtf8(std::string_view bytes);
DecodedText DecodeFileBytes(std::string_view bytes);
// Characters that Windows-1252 cannot hold become "?".
std::string EncodeText(std::string_view utf8, TextEncoding encoding);

}  // namespace tz
