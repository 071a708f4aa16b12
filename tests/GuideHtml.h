#pragma once
// Reading the user guide (assets/Midi_ReadMe.htm) the way a browser shows it: its text without
// tags and entities, its <pre> blocks by class, and the pictures it shows.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace guide_html {

inline std::string GuideFolder() { return std::string(TZ_SOURCE_DIR) + "/assets"; }

inline std::string ReadGuide() {
  std::ifstream in(GuideFolder() + "/Midi_ReadMe.htm", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The character an entity stands for, for the entities the guide uses.
inline std::string DecodeEntities(const std::string& s) {
  static const std::pair<const char*, const char*> kNamed[] = {
      {"amp", "&"},         {"lt", "<"},         {"gt", ">"},          {"quot", "\""},      {"apos", "'"},
      {"nbsp", " "},        {"rarr", "\u2192"},  {"larr", "\u2190"},   {"mdash", "\u2014"}, {"ndash", "\u2013"},
      {"hellip", "\u2026"}, {"times", "\u00D7"}, {"frac12", "\u00BD"}, {"sharp", "\u266F"}, {"flat", "\u266D"}};
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const size_t end = s[i] == '&' ? s.find(';', i) : std::string::npos;
    if (end == std::string::npos || end - i > 10) {
      out += s[i];
      continue;
    }
    const std::string name = s.substr(i + 1, end - i - 1);
    std::string replacement;
    if (!name.empty() && name[0] == '#') {
      const unsigned long code = name.size() > 1 && (name[1] == 'x' || name[1] == 'X')
                                     ? std::stoul(name.substr(2), nullptr, 16)
                                     : std::stoul(name.substr(1));
      if (code < 0x80) replacement = std::string(1, static_cast<char>(code));
      else if (code < 0x800)
        replacement = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
      else
        replacement = {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                       static_cast<char>(0x80 | (code & 0x3F))};
    } else {
      for (const auto& [n, r] : kNamed)
        if (name == n) replacement = r;
      if (replacement.empty()) {
        out += s[i];
        continue;
      }
    }
    out += replacement;
    i = end;
  }
  return out;
}

inline std::string StripTags(const std::string& s) {
  std::string out;
  bool inTag = false;
  for (char c : s) {
    if (c == '<') inTag = true;
    else if (c == '>') inTag = false;
    else if (!inTag) out += c;
  }
  return out;
}

// The body's text as a reader sees it: no tags, entities decoded, each run of white space one blank.
inline std::string VisibleText(const std::string& html) {
  const size_t body = html.find("<body");
  const std::string text = DecodeEntities(StripTags(html.substr(body == std::string::npos ? 0 : body)));
  std::string out;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

// The value of attribute `name` inside the tag text `tag`, or "" when it has none.
inline std::string Attribute(const std::string& tag, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t at = tag.find(key);
  if (at == std::string::npos) return "";
  const size_t start = at + key.size();
  return tag.substr(start, tag.find('"', start) - start);
}

struct Block {
  std::string cls;   // the class of the <pre>
  std::string text;  // its text as shown, lines ending in "\n"
  int line = 0;      // where it starts in the guide, for messages
};

inline std::vector<Block> PreBlocks(const std::string& html) {
  std::vector<Block> blocks;
  for (size_t at = html.find("<pre"); at != std::string::npos; at = html.find("<pre", at + 1)) {
    const size_t tagEnd = html.find('>', at);
    const size_t close = html.find("</pre>", tagEnd);
    if (tagEnd == std::string::npos || close == std::string::npos) break;
    Block b;
    b.cls = Attribute(html.substr(at, tagEnd - at), "class");
    b.text = DecodeEntities(StripTags(html.substr(tagEnd + 1, close - tagEnd - 1)));
    if (!b.text.empty() && b.text.front() == '\n') b.text.erase(0, 1);  // as a browser drops it
    b.line = 1 + static_cast<int>(std::count(html.begin(), html.begin() + static_cast<long>(at), '\n'));
    blocks.push_back(b);
  }
  return blocks;
}

// The src of every <img>, with its alt text.
inline std::vector<std::pair<std::string, std::string>> Images(const std::string& html) {
  std::vector<std::pair<std::string, std::string>> images;
  for (size_t at = html.find("<img"); at != std::string::npos; at = html.find("<img", at + 1)) {
    const std::string tag = html.substr(at, html.find('>', at) - at);
    images.emplace_back(Attribute(tag, "src"), Attribute(tag, "alt"));
  }
  return images;
}

}  // namespace guide_html
