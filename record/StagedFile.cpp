#include "record/StagedFile.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace record {

StagedFile::StagedFile(std::string target) : target_(std::move(target)) {}

StagedFile::~StagedFile() { Discard(); }

void StagedFile::Discard() {
  if (tempPath_.empty()) return;
  if (temp_.is_open()) temp_.close();
  std::error_code ignored;
  std::filesystem::remove(tempPath_, ignored);
  tempPath_.clear();
}

bool StagedFile::Fail(std::string& error, const std::string& reason) {
  Discard();
  error = "Could not write the file " + target_ + ": " + reason;
  return false;
}

bool StagedFile::FailWithErrno(std::string& error, int why) {
  return Fail(error, std::generic_category().message(why != 0 ? why : EIO));
}

bool StagedFile::Open(std::string& error) {
  if (IsOpen()) return true;
  std::error_code ec;
  if (std::filesystem::is_directory(target_, ec)) return Fail(error, "it is a folder");
  // In the target's own folder, so the final rename never crosses file systems.
  const std::string temp = target_ + ".tmp" + std::to_string(::getpid());
  temp_.open(temp, std::ios::binary | std::ios::trunc);
  if (!temp_) {
    const int why = errno;
    temp_.clear();
    return FailWithErrno(error, why);
  }
  tempPath_ = temp;
  return true;
}

bool StagedFile::Commit(std::string& error) {
  if (!Open(error)) return false;
  temp_.close();
  // The system's reason (a full disk above all) tells the user what to do about it; callers
  // clear errno before they write, so it names the write that failed.
  if (!temp_) return FailWithErrno(error, errno);
  std::error_code ec;
  std::filesystem::rename(tempPath_, target_, ec);
  if (ec) return Fail(error, ec.message());
  tempPath_.clear();
  return true;
}

}  // namespace record
