#pragma once
// A small file system of its own for a test: a tmpfs of a few kilobytes mounted on a fresh
// folder, to fill up or to make read-only. Mounting needs root (the test machines have it);
// where it is refused the test is skipped.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tztest {

class SmallDisk {
 public:
  explicit SmallDisk(int kilobytes) : options_("size=" + std::to_string(kilobytes) + "k") {
    std::string pattern = (std::filesystem::temp_directory_path() / "tz-small-disk-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    path_ = pattern;
    if (mount("tmpfs", path_.c_str(), "tmpfs", 0, options_.c_str()) == 0) mounted_ = true;
    else why_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  std::string Why() const { return "a small file system cannot be mounted here: " + why_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }
  bool MakeReadOnly() { return mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, options_.c_str()) == 0; }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string options_;
  std::string path_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace tztest

// Skips the test when the small file system could not be mounted.
#define TZ_REQUIRE_SMALL_DISK(disk) \
  if (!(disk).Mounted()) GTEST_SKIP() << (disk).Why()
