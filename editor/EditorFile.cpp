#include "editor/EditorFile.h"

#include "common/ReplaceFile.h"
#include "song/SongReader.h"

namespace editor {

std::optional<tz::DecodedText> ReadEditorFile(const std::string& path) {
  std::optional<std::string> bytes = song::ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  return tz::DecodeFileBytes(*bytes);
}

std::string WriteEditorFile(const std::string& path, const std::string& text, tz::TextEncoding encoding) {
  return tz::ReplaceFile(path, tz::EncodeText(text, encoding));
}

}  // namespace editor
