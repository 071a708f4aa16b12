#pragma once
// A file written beside its target under a temporary name and renamed over the target only when
// it is whole, so a failed or abandoned write never touches what was there before.
#include <fstream>
#include <string>

namespace record {

class StagedFile {
 public:
  explicit StagedFile(std::string target);
  ~StagedFile();  // an unfinished temporary is removed
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  const std::string& Target() const { return target_; }
  bool IsOpen() const { return !tempPath_.empty(); }
  // Creates the temporary; true at once when it is open already.
  bool Open(std::string& error);
  std::ofstream& Stream() { return temp_; }
  // Removes the temporary and gives "Could not write the file TARGET: " + `reason`.
  bool Fail(std::string& error, const std::string& reason);
  // Fail with the system's text for `why` (errno; EIO when the stream set none).
  bool FailWithErrno(std::string& error, int why);
  // Closes the temporary and renames it over the target.
  bool Commit(std::string& error);
  void Discard();

 private:
  std::string target_;
  std::string tempPath_;  // "" while nothing is open
  std::ofstream temp_;
};

}  // namespace record
