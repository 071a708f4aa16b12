// The profile file. Input: a first line "section|key|value", then the file's bytes. The file is
// read, the key looked up, set, and read back: a value that the file's lines can hold plainly
// must read back as it was set.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "FuzzEntries.h"
#include "FuzzSupport.h"
#include "common/IniFile.h"
#include "common/TextUtil.h"

namespace tzfuzz {

namespace {

bool PlainName(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Printable ASCII without blanks or quotes at its ends: a value no reader trims or unquotes.
bool PlainValue(const std::string& s) {
  if (s.size() > 200) return false;
  if (!std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7F; })) return false;
  if (s.empty()) return true;
  auto edge = [](char c) { return c == ' ' || c == '"' || c == '\''; };
  return !edge(s.front()) && !edge(s.back());
}

}  // namespace

int FuzzProfile(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\n');
  const std::string head = cut == std::string::npos ? input : input.substr(0, cut);
  const std::string file = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  const std::vector<std::string> parts = tz::Split(head, '|');
  const std::string section = parts.size() > 0 ? parts[0] : "";
  const std::string key = parts.size() > 1 ? parts[1] : "";
  const std::string value = parts.size() > 2 ? parts[2] : "";

  const std::string path = WriteScratchFile("fuzz.ini", file);
  (void)tz::ReadIniValue(section, key, "default", path);
  tz::IniDocument doc;
  doc.Load(path);
  (void)doc.Has(section, key);
  (void)doc.Get(section, key);
  const std::string before = doc.Bytes();
  const bool set = doc.Set(section, key, value);
  if (!set) FuzzCheck(doc.Bytes() == before, "a refused Set changed the file");
  if (set && PlainName(section) && PlainName(key) && PlainValue(value))
    FuzzCheck(doc.Get(section, key) == value, "a value set does not read back");
  return 0;
}

}  // namespace tzfuzz
