#pragma once
// Helpers for the editor's tests: a document over a scripted host and scratch files.
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/ScriptedHost.h"
#include "editor/PolyDurEditor.h"

namespace editor::testkit {

inline std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  return text;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A document loaded with `lines` and no question asked.
struct Doc {
  tz::ScriptedHost host;
  PolyDurEditor doc{host, "/music"};

  explicit Doc(const std::vector<std::string>& lines = {}) {
    if (!lines.empty()) doc.LoadEditorText(JoinCrLf(lines));
    host.shown.clear();
  }
};

}  // namespace editor::testkit
