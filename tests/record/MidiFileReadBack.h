#pragma once
// Reads a written .mid file back with midicsv, an independent reader, as one line per record
// ("track, absolute tick, record type, values...").
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "record/SpawnProcess.h"

namespace tztest {

inline std::vector<std::string> MidiCsvLines(const std::string& path, int& status) {
  const std::string csv = RunProgram({"midicsv", path}, status);
  std::vector<std::string> lines;
  std::istringstream in(csv);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tz_test_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tztest
