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

namespace tz {

// A whole profile file in memory, for many reads or one write pass of many keys. The bytes of
// lines that are not changed stay exactly as they were.
class IniDocument {
 public:
  // Reads the file; a missing or unreadable file gives an empty document (false).
  bool Load(const std::string& FileName);
  // The value of Key in Section, "" when absent (the first of duplicated sections or keys).
  std::string Get(const std::string& Section, const std::string& Key) const;
  bool Has(const std::string& Section, const std::string& Key) const;
  // Updates the key in place, or adds it at the end of its section (the section at the end of the
  // file when absent). False, and nothing changed, for a section, key or value that would break
  // the file's lines (line breaks, "]" in a section, "=" in a key, an empty key).
  bool Set(const std::string& Section, const std::string& Key, const std::string& Value);
  // Writes through a temporary file in the same folder and a rename.
  bool Save(const std::string& FileName) const;
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  bool win1252_ = false;  // the file was not valid UTF-8; values are read and written as Windows-1252
};

}  // namespace tz
