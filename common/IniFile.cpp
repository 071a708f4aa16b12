#include "common/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "common/TextCodec.h"
#include "common/TextUtil.h"

namespace tz {
namespace {

// The profile functions read into a buffer of 2048 characters, one of them the terminating zero.
constexpr size_t kMaxValue = 2047;

struct Line {
  size_t start = 0;       // first byte of the line
  size_t contentEnd = 0;  // end of the text, before CR LF / LF
  size_t end = 0;         // after the line break (the end of the bytes on a last line without a LF)
};

std::vector<Line> SplitLines(const std::string& bytes) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t nl = bytes.find('\n', pos);
    Line l;
    l.start = pos;
    if (nl == std::string::npos) {
      // A last line's CR is its line end cut short: read as it reads once a LF follows it.
      l.end = bytes.size();
      l.contentEnd = l.end > pos && bytes[l.end - 1] == '\r' ? l.end - 1 : l.end;
    } else {
      l.end = nl + 1;
      l.contentEnd = (nl > pos && bytes[nl - 1] == '\r') ? nl - 1 : nl;
    }
    lines.push_back(l);
    pos = l.end;
  }
  return lines;
}

std::string_view TrimBlanks(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view Content(const std::string& bytes, const Line& l) {
  return TrimBlanks(std::string_view(bytes).substr(l.start, l.contentEnd - l.start));
}

// The section a line opens, if it is a section line.
std::optional<std::string_view> SectionName(std::string_view content) {
  if (content.empty() || content.front() != '[') return std::nullopt;
  content.remove_prefix(1);
  const size_t close = content.find(']');
  if (close != std::string_view::npos) content = content.substr(0, close);
  return TrimBlanks(content);
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view content) {
  const size_t eq = content.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  KeyLine kl{TrimBlanks(content.substr(0, eq)), TrimBlanks(content.substr(eq + 1))};
  // A value in matching quotes is read without them.
  const auto& v = kl.value;
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    kl.value = v.substr(1, v.size() - 2);
  return kl;
}

struct Found {
  std::optional<size_t> sectionLine;  // index of the section's header line
  std::optional<size_t> keyLine;      // index of the key's line
  size_t lastFilled = 0;              // last non-blank line of the section (its header at least)
};

Found FindKey(const std::string& bytes, const std::vector<Line>& lines, std::string_view section,
              std::string_view key) {
  Found f;
  bool inSection = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view content = Content(bytes, lines[i]);
    if (auto name = SectionName(content)) {
      if (inSection) break;  // the first matching section is the one used
      inSection = EqualsNoCase(*name, section);
      if (inSection) f.sectionLine = f.lastFilled = i;
      continue;
    }
    if (!inSection) continue;
    if (!content.empty()) f.lastFilled = i;
    if (auto kl = ParseKeyLine(content); kl && !f.keyLine && EqualsNoCase(kl->key, key)) f.keyLine = i;
  }
  return f;
}

std::string LineBreakOf(const std::string& bytes) {
  if (bytes.find("\r\n") != std::string::npos) return "\r\n";
  if (bytes.find('\n') != std::string::npos) return "\n";
  return "\r\n";
}

// Gives the last line its line break. A CR it ends in is a break cut short: a LF completes it,
// so the line reads as it did.
void EndLastLine(std::string& bytes, const std::string& nl) {
  if (bytes.empty() || bytes.back() == '\n') return;
  bytes += bytes.back() == '\r' ? std::string("\n") : nl;
}

bool BreaksLines(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string CutValue(std::string value, bool utf8) {
  if (value.size() <= kMaxValue) return value;
  size_t cut = kMaxValue;
  // Do not leave half a UTF-8 character behind.
  while (utf8 && cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  value.resize(cut);
  return value;
}

}  // namespace

bool IniDocument::Load(const std::string& FileName) {
  bytes_.clear();
  win1252_ = false;
  std::ifstream in(FileName, std::ios::binary);
  if (!in) return false;
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  win1252_ = !IsValidUtf8(bytes_);
  return true;
}

bool IniDocument::Has(const std::string& Section, const std::string& Key) const {
  const auto lines = SplitLines(bytes_);
  return FindKey(bytes_, lines, Section, Key).keyLine.has_value();
}

std::string IniDocument::Get(const std::string& Section, const std::string& Key) const {
  const auto lines = SplitLines(bytes_);
  const Found f = FindKey(bytes_, lines, Section, Key);
  if (!f.keyLine) return {};
  const std::string raw(ParseKeyLine(Content(bytes_, lines[*f.keyLine]))->value);
  return CutValue(win1252_ ? DecodeFileBytes(raw).text : raw, true);
}

bool IniDocument::Set(const std::string& Section, const std::string& Key, const std::string& Value) {
  if (BreaksLines(Section) || BreaksLines(Key) || BreaksLines(Value)) return false;
  if (Section.find(']') != std::string::npos || Key.find('=') != std::string::npos) return false;
  if (TrimBlanks(Key).empty()) return false;
  const auto enc = win1252_ ? TextEncoding::Windows1252 : TextEncoding::Utf8;
  const std::string entry = EncodeText(Key + "=" + Value, enc);
  const std::string nl = LineBreakOf(bytes_);
  const auto lines = SplitLines(bytes_);
  const Found f = FindKey(bytes_, lines, Section, Key);
  if (f.keyLine) {
    const Line& l = lines[*f.keyLine];
    bytes_.replace(l.start, l.contentEnd - l.start, entry);
  } else if (f.sectionLine) {
    const Line& l = lines[f.lastFilled];
    if (l.end > l.start && bytes_[l.end - 1] == '\n') {
      bytes_.insert(l.end, entry + nl);
    } else {  // the last line, without a line break
      EndLastLine(bytes_, nl);
      bytes_ += entry + nl;
    }
  } else {
    EndLastLine(bytes_, nl);
    bytes_ += EncodeText("[" + Section + "]", enc) + nl + entry + nl;
  }
  return true;
}

bool IniDocument::Save(const std::string& FileName) const {
  namespace fs = std::filesystem;
  const fs::path target(FileName);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string tmpl = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(tmpl.data());
  if (fd < 0) return false;
  struct stat st {};
  const mode_t mode = stat(FileName.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  bool ok = fchmod(fd, mode) == 0;
  size_t done = 0;
  while (ok && done < bytes_.size()) {
    const ssize_t n = write(fd, bytes_.data() + done, bytes_.size() - done);
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  ok = ok && std::rename(tmpl.c_str(), FileName.c_str()) == 0;
  if (!ok) std::remove(tmpl.c_str());
  return ok;
}

std::string ReadIniValue(const std::string& Section, const std::string& Key, const std::string& Default,
                         const std::string& FileName) {
  IniDocument doc;
  doc.Load(FileName);
  const std::string value = doc.Has(Section, Key) ? doc.Get(Section, Key) : Default;
  return CutValue(value, true);
}

bool WriteIniValue(const std::string& Section, const std::string& Key, const std::string& Value,
                   const std::string& FileName) {
  IniDocument doc;
  // A file that is there but cannot be read must not be replaced by a file of one key.
  std::error_code ec;
  if (!doc.Load(FileName) && std::filesystem::exists(FileName, ec)) return false;
  return doc.Set(Section, Key, Value) && doc.Save(FileName);
}

}  // namespace tz
