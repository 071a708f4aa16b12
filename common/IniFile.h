#pragma once
// A profile (.ini) file with Windows semantics: sections in brackets, key=value lines, sections
// and keys matched without regard to case; a missing file or key reads as "". A write updates the
// key in place (or adds it) and keeps the rest of the file; files are written through a temporary
// file and a rename, so a failed write leaves the old file whole.
#include <string>

namespace tz {

std::string ReadIniValue(const std::string& Section, const std::string& Key, const std::string& Default,
                         const std::string& FileName);
// Returns false when the file could not be written (callers may ignore it).
bool WriteIniValue(const std::string& Section, const std::string& Key, const std::string& Value,
                   const std::string& FileName);

}  // namespace tz
