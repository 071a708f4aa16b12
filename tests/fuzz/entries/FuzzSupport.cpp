#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzEntries.h"

namespace tzfuzz {

void FuzzCheck(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz finding: %s\n", what);
  std::abort();
}

void AnswerFrom(tz::ScriptedHost& host, uint64_t bits, int count) {
  for (int i = 0; i < count; ++i) host.answers.push_back((bits >> (i % 64)) & 1 ? tz::Answer::Yes : tz::Answer::No);
  host.defaultAnswer = tz::Answer::No;
}

namespace {

// Made on first use, removed when the process ends.
struct Scratch {
  std::string path;
  Scratch() {
    path = (std::filesystem::temp_directory_path() / "tz-fuzz-XXXXXX").string();
    FuzzCheck(mkdtemp(path.data()) != nullptr, "cannot make a scratch folder");
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

const std::string& ScratchFolder() {
  static const Scratch scratch;
  return scratch.path;
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
  const std::string path = ScratchFolder() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace tzfuzz
