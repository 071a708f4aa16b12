#include "record/MidiFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "record/MidiFileReadBack.h"

using record::MidiFileWriter;
using tztest::MidiCsvLines;
using tztest::TempFolder;

namespace {

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The recording's file as the recording command builds it: a control track and a performance
// track, read back by midicsv with every event at its absolute tick.
TEST(MidiFileWriter, TwoTrackRecordingReadsBackEventByEvent) {
  TempFolder dir;
  const std::string path = dir.File("song.mid");
  MidiFileWriter w(path);
  w.SetDivision(120);
  w.SelectTrack(1);
  w.AddTempo(0, 600000);
  w.AddTimeSignature(0, 6, 3);
  w.AddText(0, 1, "Song name");
  w.AddSysEx(0, {126, 127, 9, 1, 247});
  w.SelectTrack(2);
  w.AddText(0, 3, "Piano");
  w.AddShort(40, 0xC1, 5, 99);  // program change: one data byte only
  w.AddShort(100, 0x90, 60, 90);
  w.AddShort(0, 0x90, 64, 90);
  w.AddShort(200, 0x80, 60, 64);
  w.AddShort(1000000, 0xD0, 33, 0);  // a delta that takes a four-byte length
  w.AddShort(0, 0xE0, 0, 64);
  w.SelectTrack(1);
  w.AddText(360, 6, "Tempo chg (90)");
  w.AddTempo(0, 666667);
  std::string error;
  ASSERT_TRUE(w.Finish(error)) << error;

  int status = 0;
  const auto lines = MidiCsvLines(path, status);
  ASSERT_EQ(status, 0);
  const std::vector<std::string> expected = {
      "0, 0, Header, 1, 2, 120",
      "1, 0, Start_track",
      "1, 0, Tempo, 600000",
      "1, 0, Time_signature, 6, 3, 24, 8",
      "1, 0, Text_t, \"Song name\"",
      "1, 0, System_exclusive, 5, 126, 127, 9, 1, 247",
      "1, 360, Marker_t, \"Tempo chg (90)\"",
      "1, 360, Tempo, 666667",
      "1, 360, End_track",
      "2, 0, Start_track",
      "2, 0, Title_t, \"Piano\"",
      "2, 40, Program_c, 1, 5",
      "2, 140, Note_on_c, 0, 60, 90",
      "2, 140, Note_on_c, 0, 64, 90",
      "2, 340, Note_off_c, 0, 60, 64",
      "2, 1000340, Channel_aftertouch_c, 0, 33",
      "2, 1000340, Pitch_bend_c, 0, 8192",
      "2, 1000340, End_track",
      "0, 0, End_of_file",
  };
  EXPECT_EQ(lines, expected);
}

TEST(MidiFileWriter, HeaderAndVariableLengthDeltasAreExactBytes) {
  TempFolder dir;
  const std::string path = dir.File("bytes.mid");
  MidiFileWriter w(path);
  w.SetDivision(480);
  w.AddShort(0x7F, 0x90, 60, 100);
  w.AddShort(0x80, 0x80, 60, 0);
  w.AddShort(0x3FFF, 0x80, 61, 0);
  w.AddShort(0x4000, 0x80, 62, 0);
  std::string error;
  ASSERT_TRUE(w.Finish(error)) << error;
  const std::vector<uint8_t> expected = {
      'M', 'T',  'h',  'd',  0,  0, 0,    6,    0,    1,    0,  1,   0x01, 0xE0,  // format 1, one track, 480
      'M', 'T',  'r',  'k',  0,  0, 0,    24,   0x7F, 0x90, 60, 100, 0x81, 0x00, 0x80, 60,
      0,   0xFF, 0x7F, 0x80, 61, 0, 0x81, 0x80, 0x00, 0x80, 62, 0,   0x00, 0xFF, 0x2F, 0x00};
  EXPECT_EQ(FileBytes(path), expected);
}

// A long recording: events of 2 to 7 bytes straddle the track's 64 KB blocks, and a text longer
// than a block spans several. The file holds every byte in order.
TEST(MidiFileWriter, ATrackLongerThanItsBlocksComesBackByteForByte) {
  TempFolder dir;
  const std::string path = dir.File("long.mid");
  MidiFileWriter w(path);
  std::vector<uint8_t> track;
  const uint32_t deltas[] = {0, 5, 200, 20000, 3000000};
  const uint8_t deltaBytes[][4] = {{0}, {5}, {0x81, 0x48}, {0x81, 0x9C, 0x20}, {0x81, 0xB7, 0x8D, 0x40}};
  const size_t deltaLength[] = {1, 1, 2, 3, 4};
  for (int i = 0; i < 70000; ++i) {
    const int d = i % 5;
    const uint8_t status = i % 3 == 0 ? 0xC2 : 0x91;  // program changes have one data byte
    w.AddShort(deltas[d], status, static_cast<uint8_t>(i % 128), 64);
    track.insert(track.end(), deltaBytes[d], deltaBytes[d] + deltaLength[d]);
    track.push_back(status);
    track.push_back(static_cast<uint8_t>(i % 128));
    if (status != 0xC2) track.push_back(64);
    if (i == 30000) {
      const std::string text(150000, 'x');
      w.AddText(0, 1, text);
      track.insert(track.end(), {0x00, 0xFF, 0x01, 0x89, 0x93, 0x70});  // 150000 as a length
      track.insert(track.end(), text.begin(), text.end());
    }
  }
  std::string error;
  ASSERT_TRUE(w.Finish(error)) << error;
  const std::vector<uint8_t> file = FileBytes(path);
  ASSERT_EQ(file.size(), 14 + 8 + track.size() + 4);
  const size_t length = track.size() + 4;
  const std::vector<uint8_t> lengthBytes = {static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                                            static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 18, file.begin() + 22), lengthBytes);
  EXPECT_TRUE(std::equal(track.begin(), track.end(), file.begin() + 22));
  EXPECT_EQ(std::vector<uint8_t>(file.end() - 4, file.end()), (std::vector<uint8_t>{0x00, 0xFF, 0x2F, 0x00}));
}

// Values that would corrupt the file are refused at once, not written.
TEST(MidiFileWriter, RejectsValuesTheFormatCannotHold) {
  MidiFileWriter w("unused.mid");
  EXPECT_THROW(w.SetDivision(0), std::out_of_range);
  EXPECT_THROW(w.SetDivision(0x8000), std::out_of_range);  // would mean SMPTE time
  EXPECT_THROW(w.AddShort(0, 0x3C, 1, 2), std::invalid_argument);
  EXPECT_THROW(w.AddShort(0, 0xFF, 1, 2), std::invalid_argument);  // a meta event in disguise
  EXPECT_THROW(w.AddShort(0x10000000, 0x90, 1, 2), std::out_of_range);
  EXPECT_THROW(w.AddSysEx(0, {126, 127}), std::invalid_argument);
  EXPECT_THROW(w.AddTempo(0, 0), std::out_of_range);
  EXPECT_THROW(w.SelectTrack(0), std::out_of_range);
  EXPECT_EQ(w.Division(), 120);
}

TEST(MidiFileWriter, SelectingALaterTrackCreatesTheOnesBefore) {
  TempFolder dir;
  const std::string path = dir.File("three.mid");
  MidiFileWriter w(path);
  w.SelectTrack(3);
  EXPECT_EQ(w.CurrentTrack(), 3);
  w.AddShort(10, 0x92, 70, 1);
  std::string error;
  ASSERT_TRUE(w.Finish(error)) << error;
  int status = 0;
  const auto lines = MidiCsvLines(path, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(lines.front(), "0, 0, Header, 1, 3, 120");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "3, 10, Note_on_c, 2, 70, 1"), lines.end());
}

// A write that fails at the last step (the name is taken by a folder) keeps what was there and
// leaves no temporary file behind.
TEST(MidiFileWriter, FailedWriteKeepsWhatWasThereAndLeavesNoTemporary) {
  TempFolder dir;
  const std::string path = dir.File("taken.mid");
  std::filesystem::create_directory(path);
  { std::ofstream(path + "/keep.txt") << "old contents"; }
  MidiFileWriter w(path);
  w.AddShort(0, 0x90, 60, 1);
  std::string error;
  EXPECT_FALSE(w.Finish(error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::exists(path + "/keep.txt"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(MidiFileWriter, WritesIntoAMissingFolderFailWithTheName) {
  MidiFileWriter w("/nonexistent-folder-tz/x.mid");
  std::string error;
  EXPECT_FALSE(w.Finish(error));
  EXPECT_NE(error.find("/nonexistent-folder-tz/x.mid"), std::string::npos);
}

// The file is created when the recording opens it, so an unwritable place shows at once; a
// recording that is never finished leaves nothing behind.
TEST(MidiFileWriter, OpenCreatesTheFileAtOnceAndAnUnfinishedOneLeavesNothing) {
  TempFolder dir;
  {
    MidiFileWriter w(dir.File("take.mid"));
    std::string error;
    ASSERT_TRUE(w.Open(error)) << error;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    w.AddShort(0, 0x90, 60, 90);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 0);

  MidiFileWriter lost(dir.File("no-such-folder/take.mid"));
  std::string error;
  EXPECT_FALSE(lost.Open(error));
  EXPECT_EQ(error.rfind("Could not write the file " + dir.File("no-such-folder/take.mid") + ": ", 0), 0u) << error;
}
