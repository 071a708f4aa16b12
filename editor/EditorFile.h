#pragma once
// Reading and writing the editor's .hds files. A file is written through a temporary file in
// its own folder that is renamed over the old one, so a failed write leaves the old file whole.
#include <optional>
#include <string>

#include "common/TextCodec.h"

namespace editor {

// The file's text and the encoding it was read in; nullopt when it cannot be read.
std::optional<tz::DecodedText> ReadEditorFile(const std::string& path);

// Writes `text` in `encoding`. Returns "" on success, else the reason it failed.
std::string WriteEditorFile(const std::string& path, const std::string& text, tz::TextEncoding encoding);

}  // namespace editor
