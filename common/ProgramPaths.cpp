#include "common/ProgramPaths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tz {

#ifndef TZ_DATA_FROM_BIN
#define TZ_DATA_FROM_BIN "../share/tarrovane-zudeva"
#endif
#ifndef TZ_MODULES_FROM_BIN
#define TZ_MODULES_FROM_BIN "../lib/tarrovane-zudeva"
#endif

namespace {

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// A folder given relative to the program folder, as the install layout places it.
std::string BesideProgram(const char* relative) {
  return (fs::path(ProgramFolder()) / relative).lexically_normal().string();
}

}  // namespace

std::string ProgramFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec).string();
  return exe.parent_path().string();
}

std::string InstalledDataFolder() { return BesideProgram(TZ_DATA_FROM_BIN); }

std::string InstalledModuleFolder() { return BesideProgram(TZ_MODULES_FROM_BIN); }

std::string DataPath(const std::string& name) {
  const fs::path local = fs::path(ProgramFolder()) / name;
  if (Exists(local)) return local.string();
  const fs::path installed = fs::path(InstalledDataFolder()) / name;
  if (Exists(installed)) return installed.string();
  return local.string();
}

std::string UserConfigFolder() {
  fs::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) config = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) config = fs::path(home) / ".config";
  else config = fs::temp_directory_path();
  return (config / "tarrovane_zudeva").string();
}

std::string SettingsFilePath() {
  const std::string folder = ProgramFolder();
  // Checked by its data, not only by write access: root may write to /usr/bin, and a settings
  // file there would outlive the package.
  const bool installed = Exists(InstalledDataFolder());
  if (!installed && access(folder.c_str(), W_OK) == 0) return (fs::path(folder) / "Application.ini").string();
  const fs::path config = UserConfigFolder();
  std::error_code ec;
  fs::create_directories(config, ec);
  return (config / "Application.ini").string();
}

}  // namespace tz
