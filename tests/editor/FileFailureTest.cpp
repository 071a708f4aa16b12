// Saving where the file system says no: a disk that fills up, a read-only music folder, a file
// that vanished or was replaced while the editor had it open. Each gives a clear message or a
// whole file; the old file stays as it was and no partial file is left beside it.
#include <gtest/gtest.h>

#include <filesystem>

#include "EditorTestKit.h"
#include "SmallDisk.h"

namespace editor {
namespace {

using testkit::Doc;
using tztest::SmallDisk;

PolyDurEditor::PathPicker Returns(std::string path) {
  return [path](const std::string&, const std::string&) { return path; };
}

const std::string kOld = "Polyphony=3\r\n[Notes]\r\n4C/4E/4G";

// A song far larger than the disk: 64 KB of note lines on a 32 KB file system.
void FillWithLines(Doc& d) {
  std::vector<std::string> lines{"Polyphony=3", "[Notes]"};
  for (int i = 0; i < 4000; ++i) lines.push_back("16C#+/16E#+/16G#+");
  d.doc.LoadEditorText(testkit::JoinCrLf(lines));
  d.doc.EditorDirty = true;
}

void ExpectSaveFailedAndOldFileKept(Doc& d, const SmallDisk& disk, const std::string& path) {
  const auto texts = d.host.MessageTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind("The file could not be saved:\r\n" + path + "\r\n", 0), 0u) << texts[0];
  EXPECT_GT(texts[0].size(), ("The file could not be saved:\r\n" + path + "\r\n").size()) << "no reason given";
  EXPECT_EQ(testkit::ReadBytes(path), kOld);
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"song.hds"});
  EXPECT_TRUE(d.doc.EditorDirty);
}

TEST(EditorFileFailure, ADiskThatFillsUpKeepsTheOldFileAndLeavesNoPartialFile) {
  SmallDisk disk(32);
  TZ_REQUIRE_SMALL_DISK(disk);
  const std::string path = disk.File("song.hds");
  testkit::WriteBytes(path, kOld);
  Doc d;
  d.doc.Open(Returns(path));
  FillWithLines(d);
  d.host.shown.clear();
  d.doc.SaveAs(Returns(path));
  ExpectSaveFailedAndOldFileKept(d, disk, path);
}

TEST(EditorFileFailure, AReadOnlyMusicFolderKeepsTheOldFile) {
  SmallDisk disk(32);
  TZ_REQUIRE_SMALL_DISK(disk);
  const std::string path = disk.File("song.hds");
  testkit::WriteBytes(path, kOld);
  Doc d;
  d.doc.Open(Returns(path));
  ASSERT_TRUE(disk.MakeReadOnly());
  d.doc.EditorDirty = true;
  d.doc.SaveAs(Returns(path));
  ExpectSaveFailedAndOldFileKept(d, disk, path);
}

struct EditorFileGone : ::testing::Test {
  QTemporaryDir dir;
  std::string path = dir.filePath("song.hds").toStdString();
  Doc d;
  void SetUp() override {
    testkit::WriteBytes(path, kOld);
    d.doc.Open(Returns(path));
    d.doc.Lines.push_back("4D/4F/4A");  // an unsaved edit
    d.doc.EditorDirty = true;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path().toStdString()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(EditorFileGone, AFileThatVanishedIsWrittenAnewWhole) {
  std::filesystem::remove(path);
  d.doc.SaveAs(Returns(path));
  EXPECT_TRUE(d.host.MessageTexts().empty());
  EXPECT_EQ(testkit::ReadBytes(path), testkit::JoinCrLf(d.doc.Lines));
  EXPECT_FALSE(d.doc.EditorDirty);
  EXPECT_EQ(Names(), std::vector<std::string>{"song.hds"});
}

TEST_F(EditorFileGone, AFileReplacedMeanwhileIsReplacedWholeByTheSave) {
  const std::string other = dir.filePath("other.hds").toStdString();
  testkit::WriteBytes(other, "Polyphony=1\r\n[Notes]\r\n1C");
  std::filesystem::rename(other, path);
  d.doc.SaveAs(Returns(path));
  EXPECT_TRUE(d.host.MessageTexts().empty());
  EXPECT_EQ(testkit::ReadBytes(path), testkit::JoinCrLf(d.doc.Lines));
  EXPECT_EQ(Names(), std::vector<std::string>{"song.hds"});
}

TEST_F(EditorFileGone, ANameNowTakenByAFolderIsReportedAndTheFolderKept) {
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  testkit::WriteBytes(path + "/keep.txt", "kept");
  d.doc.SaveAs(Returns(path));
  ASSERT_EQ(d.host.MessageTexts().size(), 1u);
  EXPECT_EQ(d.host.MessageTexts()[0].rfind("The file could not be saved:\r\n" + path, 0), 0u);
  EXPECT_EQ(testkit::ReadBytes(path + "/keep.txt"), "kept");
  EXPECT_EQ(Names(), std::vector<std::string>{"song.hds"});
  EXPECT_TRUE(d.doc.EditorDirty);
}

}  // namespace
}  // namespace editor
