// The settings file on a disk that fills up or has become read-only: the save fails, the old
// file stays as it was and no temporary file is left.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "SmallDisk.h"
#include "common/IniFile.h"

namespace {

using tztest::SmallDisk;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kOld = "[Settings]\r\nMidiVolume=4\r\n";

TEST(IniFileFullDisk, ASaveThatDoesNotFitKeepsTheOldFile) {
  SmallDisk disk(32);
  TZ_REQUIRE_SMALL_DISK(disk);
  const std::string path = disk.File("Application.ini");
  { std::ofstream(path, std::ios::binary) << kOld; }
  tz::IniDocument doc;
  ASSERT_TRUE(doc.Load(path));
  ASSERT_TRUE(doc.Set("Settings", "MusicFolder", std::string(64 * 1024, 'm')));
  EXPECT_FALSE(doc.Save(path));
  EXPECT_FALSE(tz::WriteIniValue("Settings", "Big", std::string(64 * 1024, 'b'), path));
  EXPECT_EQ(Bytes(path), kOld);
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"Application.ini"});
}

TEST(IniFileFullDisk, AReadOnlyFolderKeepsTheOldFile) {
  SmallDisk disk(32);
  TZ_REQUIRE_SMALL_DISK(disk);
  const std::string path = disk.File("Application.ini");
  { std::ofstream(path, std::ios::binary) << kOld; }
  ASSERT_TRUE(disk.MakeReadOnly());
  EXPECT_FALSE(tz::WriteIniValue("Settings", "MidiVolume", "2", path));
  EXPECT_EQ(Bytes(path), kOld);
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"Application.ini"});
}

}  // namespace
