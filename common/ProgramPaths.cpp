#include "common/ProgramPaths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tz {

#ifndef TZ_DATA_DIR
#define TZ_DATA_DIR "/usr/local/share/tarrovane_zudeva"
#endif

std::string ProgramFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec).string();
  return exe.parent_path().string();
}

std::string DataPath(const std::string& name) {
  const fs::path local = fs::path(ProgramFolder()) / name;
  std::error_code ec;
  if (fs::exists(local, ec)) return local.string();
  const fs::path installed = fs::path(TZ_DATA_DIR) / name;
  if (fs::exists(installed, ec)) return installed.string();
  return local.string();
}

std::string SettingsFilePath() {
  const std::string folder = ProgramFolder();
  if (access(folder.c_str(), W_OK) == 0) return (fs::path(folder) / "Application.ini").string();
  fs::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) config = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) config = fs::path(home) / ".config";
  else config = fs::temp_directory_path();
  config /= "tarrovane_zudeva";
  std::error_code ec;
  fs::create_directories(config, ec);
  return (config / "Application.ini").string();
}

}  // namespace tz
