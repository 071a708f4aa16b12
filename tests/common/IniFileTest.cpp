#include <gtest/gtest.h>

#include "common/IniFileFixture.h"

#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/IniFile.h"

namespace fs = std::filesystem;

namespace {

class IniFileTest : public IniFileFixture {
 protected:
};

TEST_F(IniFileTest, MissingFileOrKeyReadsTheDefault) {
  EXPECT_EQ(tz::ReadIniValue("Midi", "IN", "", file_), "");
  EXPECT_EQ(tz::ReadIniValue("Midi", "IN", "dflt", file_), "dflt");
  Put("[Midi]\r\nOUT=2\r\n");
  EXPECT_EQ(tz::ReadIniValue("Midi", "IN", "", file_), "");
  EXPECT_EQ(tz::ReadIniValue("General", "OUT", "", file_), "");
}

TEST_F(IniFileTest, SectionsAndKeysMatchWithoutCaseAndValuesAreTrimmed) {
  Put("; comment\r\n[General]\r\nMidiVolume=3\r\n  [ midi ]  \r\n  slurvelocityfactor  =  0.5  \r\n"
      "Quoted=\"  spaced  \"\r\nEmpty=\r\nNoEquals\r\n[Midi]\r\nIN=9\r\n");
  EXPECT_EQ(tz::ReadIniValue("MIDI", "SlurVelocityFactor", "", file_), "0.5");
  EXPECT_EQ(tz::ReadIniValue("Midi", "QUOTED", "", file_), "  spaced  ");
  EXPECT_EQ(tz::ReadIniValue("Midi", "Empty", "x", file_), "");  // a present empty key is empty
  EXPECT_EQ(tz::ReadIniValue("general", "midivolume", "", file_), "3");
  // Only the first of two sections with the same name is used.
  EXPECT_EQ(tz::ReadIniValue("Midi", "IN", "", file_), "");
}

TEST_F(IniFileTest, LongValuesAreCutAt2047Characters) {
  Put("[General]\r\nFRETMAP=" + std::string(3000, 'a') + "\r\n");
  EXPECT_EQ(tz::ReadIniValue("General", "FRETMAP", "", file_), std::string(2047, 'a'));
}

TEST_F(IniFileTest, WriteUpdatesInPlaceAndKeepsEveryOtherByte) {
  const std::string before = "; keep me\r\n[General]\r\nMidiVolume = 3\r\nOther=x\r\n\r\n[Midi]\nIN=1\r\n";
  Put(before);
  ASSERT_TRUE(tz::WriteIniValue("GENERAL", "midivolume", "7", file_));
  EXPECT_EQ(Bytes(), "; keep me\r\n[General]\r\nmidivolume=7\r\nOther=x\r\n\r\n[Midi]\nIN=1\r\n");
  // A new key goes after the last line of its section, not after the blank line.
  ASSERT_TRUE(tz::WriteIniValue("General", "FRETMAP", "/a/b.frt", file_));
  EXPECT_EQ(Bytes(), "; keep me\r\n[General]\r\nmidivolume=7\r\nOther=x\r\nFRETMAP=/a/b.frt\r\n\r\n[Midi]\nIN=1\r\n");
  // A new key at the end of a last section without a final line break.
  Put("[Midi]\r\nIN=1");
  ASSERT_TRUE(tz::WriteIniValue("Midi", "OUT", "2", file_));
  EXPECT_EQ(Bytes(), "[Midi]\r\nIN=1\r\nOUT=2\r\n");
}

// A file cut short after the CR of its last line: the CR ends that line, and a write completes
// it with a LF, so the line reads the same before and after and the value reads back. Two CRs:
// the first stays part of the line, before and after.
TEST_F(IniFileTest, ALastLineEndingInACarriageReturnReadsTheSameBeforeAndAfterAWrite) {
  Put("3\n[s\r");
  ASSERT_TRUE(tz::WriteIniValue("s", "s", "3", file_));
  EXPECT_EQ(Bytes(), "3\n[s\r\ns=3\n");
  EXPECT_EQ(tz::ReadIniValue("s", "s", "", file_), "3");
  Put("[Midi]\r\nIN=1\r");
  EXPECT_EQ(tz::ReadIniValue("Midi", "IN", "", file_), "1");
  ASSERT_TRUE(tz::WriteIniValue("Midi", "OUT", "2", file_));
  EXPECT_EQ(Bytes(), "[Midi]\r\nIN=1\r\nOUT=2\r\n");
  EXPECT_EQ(tz::ReadIniValue("Midi", "IN", "", file_), "1");
  EXPECT_EQ(tz::ReadIniValue("Midi", "OUT", "", file_), "2");
  Put("[s\r\r");
  ASSERT_TRUE(tz::WriteIniValue("s", "k", "v", file_));
  EXPECT_EQ(Bytes(), "[s\r\r\n[s]\r\nk=v\r\n");
  EXPECT_EQ(tz::ReadIniValue("s", "k", "", file_), "v");
}

TEST_F(IniFileTest, WriteCreatesTheFileAndMissingSections) {
  ASSERT_TRUE(tz::WriteIniValue("General", "MidiVolume", "4", file_));
  ASSERT_TRUE(tz::WriteIniValue("Midi", "IN", "0", file_));
  EXPECT_EQ(Bytes(), "[General]\r\nMidiVolume=4\r\n[Midi]\r\nIN=0\r\n");
  EXPECT_EQ(tz::ReadIniValue("midi", "in", "", file_), "0");
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(IniFileTest, TextsThatWouldBreakTheFileAreRefused) {
  Put("[General]\r\nHDMAP=old\r\n");
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } bad[] = {
      {"General", "HDMAP", "a\r\n[Midi]\r\nIN=5"},
      {"General", "HDMAP", "a\nb"},
      {"Gen]eral", "K", "v"},
      {"General", "K=x", "v"},
      {"General", "  ", "v"},
      {"Gen\neral", "K", "v"},
  };
  for (const auto& b : bad) EXPECT_FALSE(tz::WriteIniValue(b.section, b.key, b.value, file_)) << b.value;
  EXPECT_EQ(Bytes(), "[General]\r\nHDMAP=old\r\n");
}

TEST_F(IniFileTest, Windows1252FilesKeepTheirEncoding) {
  Put("[General]\r\nFRETMAP=C:\\M\xfcsik\\a.frt\r\nX=\xe9\r\n");  // not UTF-8
  EXPECT_EQ(tz::ReadIniValue("General", "FRETMAP", "", file_), "C:\\M\xc3\xbcsik\\a.frt");
  ASSERT_TRUE(tz::WriteIniValue("General", "HDMAP", "\xc3\xa9t\xc3\xa9", file_));  // UTF-8 "été"
  EXPECT_EQ(Bytes(), "[General]\r\nFRETMAP=C:\\M\xfcsik\\a.frt\r\nX=\xe9\r\nHDMAP=\xe9t\xe9\r\n");
}

TEST_F(IniFileTest, AnUnreadableFileIsNotOverwritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Put("[Midi]\r\nIN=1\r\n");
  ::chmod(file_.c_str(), 0);
  EXPECT_FALSE(tz::WriteIniValue("Midi", "OUT", "2", file_));
  ::chmod(file_.c_str(), 0644);
  EXPECT_EQ(Bytes(), "[Midi]\r\nIN=1\r\n");
}

TEST_F(IniFileTest, AWriteIntoAMissingFolderReportsFailure) {
  EXPECT_FALSE(tz::WriteIniValue("Midi", "IN", "2", (dir_ / "no" / "such.ini").string()));
}

TEST_F(IniFileTest, AFailedWriteLeavesTheOldFileWhole) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  Put("[Midi]\r\nIN=1\r\n");
  ::chmod(dir_.c_str(), 0555);
  EXPECT_FALSE(tz::WriteIniValue("Midi", "IN", "2", file_));
  ::chmod(dir_.c_str(), 0755);
  EXPECT_EQ(Bytes(), "[Midi]\r\nIN=1\r\n");
}

}  // namespace
