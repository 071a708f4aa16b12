// A recording written where the file system says no: a disk that fills up while the take is
// written, a read-only folder. The writer reports it naming the file and the reason, an older
// file of that name stays as it was, and no partial file is left.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "SmallDisk.h"
#include "record/MidiFileWriter.h"

namespace {

using record::MidiFileWriter;
using tztest::SmallDisk;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RecordingFullDisk, ATakeLargerThanTheDiskFailsWithItsReasonAndKeepsTheOldFile) {
  SmallDisk disk(32);
  TZ_REQUIRE_SMALL_DISK(disk);
  const std::string path = disk.File("take.mid");
  { std::ofstream(path, std::ios::binary) << "the take of yesterday"; }
  MidiFileWriter w(path);
  std::string error;
  ASSERT_TRUE(w.Open(error)) << error;                           // an empty file fits
  for (int i = 0; i < 20000; ++i) w.AddShort(10, 0x90, 60, 90);  // about 80 KB of events
  EXPECT_FALSE(w.Finish(error));
  EXPECT_EQ(error.rfind("Could not write the file " + path + ": ", 0), 0u) << error;
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  EXPECT_EQ(Bytes(path), "the take of yesterday");
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"take.mid"});
}

TEST(RecordingFullDisk, AReadOnlyFolderIsReportedWhenTheRecordingOpens) {
  SmallDisk disk(32);
  TZ_REQUIRE_SMALL_DISK(disk);
  ASSERT_TRUE(disk.MakeReadOnly());
  MidiFileWriter w(disk.File("take.mid"));
  std::string error;
  EXPECT_FALSE(w.Open(error));
  EXPECT_EQ(error, "Could not write the file " + disk.File("take.mid") + ": Read-only file system");
  EXPECT_TRUE(disk.Names().empty());
}

}  // namespace
