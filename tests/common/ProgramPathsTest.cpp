// Where the program looks for its data and keeps its settings. The installed layout itself is
// checked by the install test (tests/install), which runs the programs from a prefix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "common/ProgramPaths.h"

namespace {

// Sets or clears an environment variable for one test, then puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ProgramPaths, PerUserConfigFolderFollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"/x/config", "/home/u", "/x/config/tarrovane_zudeva"},
      {"", "/home/u", "/home/u/.config/tarrovane_zudeva"},  // empty means unset
      {nullptr, "/home/u", "/home/u/.config/tarrovane_zudeva"},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(tz::UserConfigFolder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(ProgramPaths, ABuildFindsItsDataBesideItselfAndNamesTheInstalledFolders) {
  namespace fs = std::filesystem;
  const fs::path program = tz::ProgramFolder();
  EXPECT_EQ(program, fs::path(TZ_BIN_DIR));
  // The build copies the data next to the executables: found there.
  EXPECT_EQ(tz::DataPath("Guitar.frt"), (program / "Guitar.frt").string());
  EXPECT_EQ(tz::DataPath("Music"), (program / "Music").string());
  // A name found nowhere is still the program folder's, for the message that names it.
  EXPECT_EQ(tz::DataPath("no such map.frt"), (program / "no such map.frt").string());
  // The installed folders lie beside bin/, whatever the prefix.
  EXPECT_EQ(tz::InstalledDataFolder(), (program.parent_path() / "share/tarrovane-zudeva").string());
  EXPECT_EQ(fs::path(tz::InstalledModuleFolder()).filename(), "tarrovane-zudeva");
  // Not installed (no data folder beside bin/) and writable: the settings stay with the build.
  EXPECT_EQ(tz::SettingsFilePath(), (program / "Application.ini").string());
}

}  // namespace
