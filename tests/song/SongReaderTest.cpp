/*
 * Feeds small songs to the reader and checks the header values, the song lines, the questions put
 * to the user and the stop flag. Text is mostly built with Lines and passed through Read, with a
 * ScriptedHost playing the user and recording what was shown. Yes makes the reader go on after the
 * failing line; No ends the reading and keeps what was read so far. A host keeps its messages from
 * one read to the next, so a test that reuses one has to clear them before it counts again. The
 * last tests go through real files in the temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "common/ScriptedHost.h"
#include "song/SongReader.h"

namespace {

using song::ReadSongText;
using song::SongHeader;
using tz::Answer;

// Nothing is opened under this path. ReadSongText gets its text directly, and the path only has to
// come back in the messages and in SongPath.
const std::string kPath = "/songs/test.hds";

// Ends every line with CR LF, the last one included. The line ends matter: a text with no CR LF at
// all is split at LF instead.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

// Leaves out the reason line that the real message carries, so it can only be compared with texts
// that went through WithoutReason.
std::string Question(int line) {
  return "Error on line " + std::to_string(line) + " of " + kPath + "\r\n\r\n Do you want to continue?";
}

// The question with its reason line taken out, to compare with Question(line).
std::string WithoutReason(const std::string& text) {
  const size_t first = text.find("\r\n");
  const size_t blank = text.find("\r\n\r\n");
  // When the first line break is already the blank line, there is no reason to cut out.
  if (first == std::string::npos || blank == first) return text;
  return text.substr(0, first) + text.substr(blank);
}

// Gives the messages in the order they were shown, so comparing the whole vector checks their
// number, order and line numbers at once.
std::vector<std::string> Questions(const tz::ScriptedHost& host) {
  std::vector<std::string> texts;
  for (const auto& text : host.MessageTexts()) texts.push_back(WithoutReason(text));
  return texts;
}

song::SongReadResult Read(const std::string& text, tz::ScriptedHost& host, const SongHeader& previous = {}) {
  return ReadSongText(text, kPath, previous, host);
}

// Holds the complete header expected after one line. A row that fails or is ignored lists the
// defaults: 4 beats, quarter beat, pace 100, 3 voices, no PolyDur.
struct HeaderCase {
  const char* line;
  int16_t beatsPerMeasure, singleBeatNote, pace, channelCount;
  bool polyDur;
  bool fails;
};

TEST(SongReaderHeader, KeysAndTheirValues) {
  // Halves round to even: 99.5 and 100.5 both give 100, and 6.5 beats give 6. Text after a number
  // is accepted in "120 bpm" but not in "3/4". POLYDUR needs TRUE right after the equals sign, so
  // a blank there leaves it false without a question, and a blank before the sign means the key is
  // not recognized.
  const HeaderCase cases[] = {
      {"PACE=120", 4, 4, 120, 3, false, false},
      {"pace=120", 4, 4, 120, 3, false, false},
      {"PACE=120 bpm", 4, 4, 120, 3, false, false},
      {"PACE=99.5", 4, 4, 100, 3, false, false},
      {"PACE=100.5", 4, 4, 100, 3, false, false},
      {"PACE=fast", 4, 4, 100, 3, false, true},
      {"PACE=0", 4, 4, 100, 3, false, true},
      {"PACE=-60", 4, 4, 100, 3, false, true},
      {"PACE=99999", 4, 4, 100, 3, false, true},
      {"BEATS PER MEASURE= 3 ", 3, 4, 100, 3, false, false},
      {"beats per measure=6.5", 6, 4, 100, 3, false, false},
      {"BEATS PER MEASURE=3/4", 4, 4, 100, 3, false, true},
      {"BEATS PER MEASURE=", 4, 4, 100, 3, false, true},
      {"SINGLE BEAT NOTE=8", 4, 8, 100, 3, false, false},
      {"SINGLE BEAT NOTE=eight", 4, 4, 100, 3, false, true},
      {"SINGLE BEAT NOTE=0", 4, 4, 100, 3, false, true},
      {"POLYDUR=TRUE", 4, 4, 100, 3, true, false},
      {"polydur=trueX", 4, 4, 100, 3, true, false},
      {"POLYDUR= TRUE", 4, 4, 100, 3, false, false},
      {"POLYDUR=FALSE", 4, 4, 100, 3, false, false},
      {"POLYPHONY=4", 4, 4, 100, 4, false, false},
      {"POLYPHONY=16 voices", 4, 4, 100, 16, false, false},
      {"POLYPHONY=17", 4, 4, 100, 3, false, true},
      {"POLYPHONY=0", 4, 4, 100, 3, false, true},
      {"PACE =120", 4, 4, 100, 3, false, false},
      {"TEMPO=80", 4, 4, 100, 3, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    tz::ScriptedHost host;
    // Yes lets the reader get past a failing line to [NOTES], where SecsPerWholeNote is computed;
    // after a No it would not be set.
    host.defaultAnswer = Answer::Yes;
    const auto r = Read(Lines({"NAME=Song", c.line, "[NOTES]"}), host);
    EXPECT_EQ(r.Header.BeatsPerMeasure, c.beatsPerMeasure);
    EXPECT_EQ(r.Header.SingleBeatNote, c.singleBeatNote);
    EXPECT_EQ(r.Header.Pace, c.pace);
    EXPECT_EQ(r.Header.PolyDur, c.polyDur);
    EXPECT_EQ(r.ChannelCount, c.channelCount);
    // A value that cannot be used is the error of its own line; [NOTES] then never fails.
    std::vector<std::string> expected;
    // The tested line is the second, after NAME.
    if (c.fails) expected.push_back(Question(2));
    EXPECT_EQ(Questions(host), expected);
    EXPECT_GT(r.Header.SecsPerWholeNote, 0.0);
    EXPECT_EQ(r.Header.SongName, "Song");
    EXPECT_EQ(r.Header.SongPath, kPath);
  }
}

TEST(SongReaderHeader, NameSpacingRepeatsAndCarryOver) {
  tz::ScriptedHost host;
  SongHeader previous;
  previous.SongName = "Earlier song";
  previous.SecsPerWholeNote = 1.5;
  previous.Pace = 60;
  previous.PolyDur = true;

  // The last PACE wins, and "NAME =Wrong" is ignored because of the blank before the equals sign.
  auto r = Read(Lines({"NAME=  Soldier's Joy  ", "PACE=90", "PACE=110", "NAME =Wrong"}), host, previous);
  EXPECT_EQ(r.Header.SongName, "Soldier's Joy");
  EXPECT_EQ(r.Header.Pace, 110);
  EXPECT_FALSE(r.Header.PolyDur);                    // reset, not carried
  EXPECT_DOUBLE_EQ(r.Header.SecsPerWholeNote, 1.5);  // no [NOTES]: not computed
  EXPECT_TRUE(r.Lines.empty());

  // Without a NAME line the earlier name stays. A beat at 120 a minute lasts 0.5 s, and four
  // quarter beats make a whole note of 2.0 s.
  r = Read(Lines({"PACE=120", "[NOTES]", "4C"}), host, previous);
  EXPECT_EQ(r.Header.SongName, "Earlier song");
  EXPECT_DOUBLE_EQ(r.Header.SecsPerWholeNote, 2.0);
  EXPECT_TRUE(host.shown.empty());

  // Empty input is no error. The pace is the default 100, not the 60 of the previous header.
  r = Read("", host, previous);
  EXPECT_TRUE(r.Lines.empty());
  EXPECT_EQ(r.Header.Pace, 100);
}

TEST(SongReaderHeader, UnreadablePaceIsTheErrorOfItsLineAndKeepsTheDefault) {
  tz::ScriptedHost host;
  host.answers = {Answer::Yes};
  SongHeader previous;
  previous.SecsPerWholeNote = 3.0;
  // Text after [NOTES] does not stop it from opening the note section. The previous 3.0 s must be
  // replaced: 60 / 100 * 4 = 2.4 s for a whole note, hence 600 ms for the quarter.
  const auto r = Read(Lines({"NAME=Jig", "PACE=abc", "[NOTES] trailing text", "4C"}), host, previous);
  ASSERT_EQ(host.MessageTexts().size(), 1u);
  EXPECT_EQ(host.MessageTexts()[0], "Error on line 2 of " + kPath +
                                        "\r\nPACE= needs a number of beats per minute above 0, not \"abc\""
                                        "\r\n\r\n Do you want to continue?");
  EXPECT_EQ(r.Header.Pace, 100);
  EXPECT_DOUBLE_EQ(r.Header.SecsPerWholeNote, 2.4);  // 100 beats a minute, not a division by zero
  ASSERT_EQ(r.Lines.size(), 1u);
  EXPECT_EQ(r.Lines[0].number, 600);
}

TEST(SongReaderQuestion, EachQuestionSaysWhyTheLineFailed) {
  struct Case {
    // A std::string, not a char pointer, because one case holds a NUL byte. Its length of 8 is
    // given explicitly; without it the text would end at "NAME=x".
    std::string line;
    const char* reason;
  };
  const Case cases[] = {
      {"BEATS PER MEASURE=3/4", "BEATS PER MEASURE= needs a whole number, not \"3/4\""},
      {"SINGLE BEAT NOTE=0", "SINGLE BEAT NOTE= needs a note value above 0, not \"0\""},
      {"POLYPHONY=20", "POLYPHONY= takes 1 to 16 voices"},
      {"PACE=99999", "A number on this line is too large."},
      {std::string("NAME=x\0y", 8), "This line is not text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    tz::ScriptedHost host;
    Read(Lines({c.line, "[NOTES]"}), host);
    ASSERT_EQ(host.MessageTexts().size(), 1u);
    const std::string text = host.MessageTexts()[0];
    // Only the start and the end are compared, so a reason may go on after the part listed in the
    // table.
    EXPECT_TRUE(text.starts_with("Error on line 1 of " + kPath + "\r\n" + c.reason)) << text;
    EXPECT_TRUE(text.ends_with("\r\n\r\n Do you want to continue?"));
  }
}

// "PERCUSSION VOICES=": the voices besides voice 10 that play on the percussion channel.
TEST(SongReaderHeader, PercussionVoicesListAndItsErrors) {
  struct Case {
    std::vector<std::string> header;
    uint16_t voices;
    const char* reason;  // nullptr: no question
  };
  // Voice n is bit n - 1, so voices 10, 11 and 12 together give 512 + 1024 + 2048 = 3584.
  constexpr uint16_t v10 = 1u << 9, v11 = 1u << 10, v12 = 1u << 11;
  const char* bad = "PERCUSSION VOICES= needs voice numbers 1 to 16 separated by commas";
  // Unlike PACE, a fraction is refused here, not rounded. Voice 16 is accepted although the song
  // below has 12 voices: the list is checked against 1 to 16, not against POLYPHONY. In that row
  // the shift binds tighter than the bitwise or, giving bits 0 and 15.
  const Case cases[] = {
      {{}, 0, nullptr},
      {{"PERCUSSION VOICES=10,11,12"}, v10 | v11 | v12, nullptr},
      {{"percussion voices= 11 , 12 "}, v11 | v12, nullptr},
      {{"Percussion Voices=1,16"}, 1u | 1u << 15, nullptr},
      {{"PERCUSSION VOICES=11", "PERCUSSION VOICES=12"}, v12, nullptr},  // the last one wins
      {{"PERCUSSION VOICES=17"}, 0, bad},
      {{"PERCUSSION VOICES=0"}, 0, bad},
      {{"PERCUSSION VOICES=10.5"}, 0, bad},
      {{"PERCUSSION VOICES=10 11"}, 0, bad},
      {{"PERCUSSION VOICES=10,,11"}, 0, bad},
      {{"PERCUSSION VOICES="}, 0, bad},
      {{"PERCUSSION VOICES=11", "PERCUSSION VOICES=drums"}, v11, bad},  // a bad line keeps the value before
      {{"PERCUSSION VOICES =11"}, 0, nullptr},                          // a blank before "=": not the key, ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header.empty() ? "(absent)" : c.header.back());
    tz::ScriptedHost host;
    host.answers = {Answer::Yes};
    std::vector<std::string> lines = {"POLYDUR=TRUE", "POLYPHONY=12"};
    lines.insert(lines.end(), c.header.begin(), c.header.end());
    lines.push_back("[NOTES]");
    // Joined by hand because Lines takes an initializer list and cannot be given a vector.
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    const auto r = Read(text, host);
    EXPECT_EQ(r.PercussionVoices, c.voices);
    if (!c.reason) {
      EXPECT_TRUE(host.MessageTexts().empty());
      continue;
    }
    ASSERT_EQ(host.MessageTexts().size(), 1u);
    const std::string line = std::to_string(lines.size() - 1);
    EXPECT_TRUE(host.MessageTexts()[0].starts_with("Error on line " + line + " of " + kPath + "\r\n" + c.reason))
        << host.MessageTexts()[0];
  }
}

TEST(SongReaderPolyDur, KeepsLinesAsWrittenWithoutCommentsOrHeaderKeys) {
  tz::ScriptedHost host;
  // After the first [NOTES] header keys lose their meaning: the second "[NOTES]" and "PACE=50"
  // come back as song lines and the pace stays 100. Comments and blank lines are dropped, the
  // spaces around the tempo line go, but the tabs around the note line stay.
  const auto r = Read(Lines({"; comment", "POLYDUR=TRUE", "POLYPHONY=3", "", "[NOTES]", "  [Tempo=1/4=120]  ",
                             "4C3/8E2/x", ";skip", "   ", "\t4G/x/x\t", "[NOTES]", "PACE=50", "[Repeat End]"}),
                      host);
  EXPECT_TRUE(host.shown.empty());
  const std::vector<std::string> texts = {"[Tempo=1/4=120]", "4C3/8E2/x", "\t4G/x/x\t",
                                          "[NOTES]",         "PACE=50",   "[Repeat End]"};
  ASSERT_EQ(r.Lines.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(r.Lines[i].text, texts[i]);
    // PolyDur lines carry no length of their own; number is filled in for the other kind of song.
    EXPECT_EQ(r.Lines[i].number, 0);
  }
  EXPECT_EQ(r.Header.Pace, 100);
  EXPECT_EQ(r.ChannelCount, 3);
}

// One note line with the display text and the length in milliseconds expected for it. The rows
// depend on each other: a note without a bridge digit takes the last one given, and a line without
// a duration takes the one before, so moving or adding a row can change the rows below it.
struct ChordCase {
  const char* line;
  const char* text;
  int32_t ms;
};

TEST(SongReaderMonoDur, DisplayLinesAndLengths) {
  // 100 bpm, quarter beat: a whole note lasts 2.4 s. Lines are read in order, so bridges carry.
  const ChordCase cases[] = {
      {"4C/E/G3", "quarter\tC4-1/E4-1/G4-3", 600},
      {"4C3/E3/G2", "quarter\tC4-3/E4-3/G4-2", 600},
      {"2D", "half\tD4-2", 1200},
      {"8.F#+2", "eighth*\tF#5-2", 450},
      {"4..A", "quarter**\tA4-2", 1050},
      {"4...A", "quarter***\tA4-2", 600},
      {"1C-/G-", "whole\tC3-2/G3-2", 2400},
      {"16Bb0", "1/16\tBb4-0", 150},
      {"32C", "1/32\tC4-0", 75},
      {"64C", "1/64\tC4-0", 38},        // 37.5 rounds to even
      {"A/C+", "1/64\tA4-0/C5-0", 38},  // inherits the duration: the whole line is pitches
      {"Sb8C5", "eighth\tC4-5", 300},
      {"3C", "quarter\tC4-5", 800},  // not a power of two: the nearest name
      {"12E", "1/16\tE4-5", 200},
  };
  std::string text = Lines({"PACE=100", "SINGLE BEAT NOTE=4", "[NOTES]"});
  // All rows go into one text, since separate reads would lose the carried bridge and duration.
  for (const auto& c : cases) text += std::string(c.line) + "\r\n";
  tz::ScriptedHost host;
  const auto r = Read(text, host);
  EXPECT_TRUE(host.shown.empty());
  ASSERT_EQ(r.Lines.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(r.Lines[i].text, cases[i].text) << cases[i].line;
    EXPECT_EQ(r.Lines[i].number, cases[i].ms) << cases[i].line;
  }
}

TEST(SongReaderMonoDur, BadDurationsAskAndAddNothing) {
  // None of these starts with a usable duration. The failing line adds no item, and the 8D after
  // it is still read, with the bridge 1 unchanged.
  for (const char* bad : {"T8C", "0C", "128C", ".C"}) {
    SCOPED_TRACE(bad);
    tz::ScriptedHost host;
    host.defaultAnswer = Answer::Yes;
    const auto r = Read(Lines({"[NOTES]", "4C", bad, "8D"}), host);
    EXPECT_EQ(Questions(host), std::vector<std::string>{Question(3)});
    ASSERT_EQ(r.Lines.size(), 2u);
    EXPECT_EQ(r.Lines[0].text, "quarter\tC4-1");
    EXPECT_EQ(r.Lines[1].text, "eighth\tD4-1");
    EXPECT_EQ(host.shown[0].buttons, tz::Buttons::YesNo);
    EXPECT_EQ(host.shown[0].icon, tz::Icon::Exclamation);
    EXPECT_EQ(host.shown[0].title, "Tarrovane_Zudeva");
    EXPECT_FALSE(r.Stopped);
  }
}

TEST(SongReaderMonoDur, LengthBeyond32BitsKeepsTheItemWithNumberZero) {
  // 1 bpm with a beat of 32767: a dotted whole note lasts 2,949,030 s, too many ms for 32 bits.
  // The item is already in the list when its length fails; its bridge digit is passed on.
  tz::ScriptedHost host;
  host.defaultAnswer = Answer::Yes;
  // The dot is needed for the failure: 60 s * 32767 is 1,966,020,000 ms for a plain whole note,
  // which still fits, while half as much again exceeds 2,147,483,647. The 64D lasts about
  // 30,719,063 ms and fits, which shows that the reader recovers.
  const auto r = Read(Lines({"PACE=1", "SINGLE BEAT NOTE=32767", "[NOTES]", "1.C5", "64D"}), host);
  EXPECT_EQ(Questions(host), std::vector<std::string>{Question(4)});
  ASSERT_EQ(r.Lines.size(), 2u);
  EXPECT_EQ(r.Lines[0].text, "whole*\tC4-5");
  EXPECT_EQ(r.Lines[0].number, 0);
  EXPECT_EQ(r.Lines[1].text, "1/64\tD4-5");
  EXPECT_GT(r.Lines[1].number, 0);
}

TEST(SongReaderQuestion, LineNumbersCountCommentsAndNoStopsAtOnce) {
  const std::string text = Lines(
      {"; header comment", "BEATS PER MEASURE=x", "", "[NOTES]", "4C", "; note comment", "", "T4D", "4E", "0F", "4G"});
  {
    tz::ScriptedHost yes;
    yes.defaultAnswer = Answer::Yes;
    const auto r = Read(text, yes);
    EXPECT_EQ(Questions(yes), (std::vector<std::string>{Question(2), Question(8), Question(10)}));
    ASSERT_EQ(r.Lines.size(), 3u);  // C, E, G
    EXPECT_EQ(r.Lines[2].text, "quarter\tG4-1");
    EXPECT_FALSE(r.Stopped);
  }
  {
    tz::ScriptedHost no;
    no.answers = {Answer::Yes, Answer::No};
    const auto r = Read(text, no);
    EXPECT_EQ(Questions(no), (std::vector<std::string>{Question(2), Question(8)}));
    ASSERT_EQ(r.Lines.size(), 1u);
    EXPECT_EQ(r.Lines[0].text, "quarter\tC4-1");
    EXPECT_TRUE(r.Stopped);
  }
  {
    // With no answers scripted the host says No. PACE=120 comes after the failing line and must
    // not replace the 90.
    tz::ScriptedHost no;  // a No in the header keeps the values read so far
    const auto r = Read(Lines({"PACE=90", "BEATS PER MEASURE=?", "PACE=120", "[NOTES]", "4C"}), no);
    EXPECT_EQ(Questions(no), std::vector<std::string>{Question(2)});
    EXPECT_EQ(r.Header.Pace, 90);
    EXPECT_TRUE(r.Lines.empty());
    EXPECT_TRUE(r.Stopped);
  }
}

TEST(SongReaderText, LineFeedFilesAndWindows1252) {
  tz::ScriptedHost host;
  // No CR LF anywhere (gedit, nano, vim): the lines end at LF.
  auto r = Read("POLYDUR=TRUE\nPOLYPHONY=2\n[NOTES]\n4C/4D\n; comment\n\n[Tempo=1/4=120]\n", host);
  EXPECT_TRUE(r.Header.PolyDur);
  EXPECT_EQ(r.ChannelCount, 2);
  ASSERT_EQ(r.Lines.size(), 2u);
  EXPECT_EQ(r.Lines[0].text, "4C/4D");
  EXPECT_EQ(r.Lines[1].text, "[Tempo=1/4=120]");
  // The line numbers of messages count LF lines, too.
  r = Read("PACE=90\n; c\nBEATS PER MEASURE=x\n[NOTES]\n", host);
  EXPECT_EQ(Questions(host), std::vector<std::string>{Question(3)});
  // The question just checked has to go, because the end of the test expects that nothing more was
  // shown.
  host.shown.clear();
  // A file with CR LF keeps its lone LFs and CRs inside the line.
  r = Read("POLYDUR=TRUE\r\n[NOTES]\r\n4C/4D/4E\n4F\r\n4G\r/x/x\r\n", host);
  ASSERT_EQ(r.Lines.size(), 2u);
  EXPECT_EQ(r.Lines[0].text, "4C/4D/4E\n4F");
  EXPECT_EQ(r.Lines[1].text, "4G\r/x/x");

  // Bytes that are not UTF-8 are Windows-1252: e9 is e-acute, 93/94 are curly quotes.
  r = Read("NAME=Caf\xe9 \x93Wals\x94\r\nPOLYDUR=TRUE\r\n[NOTES]\r\n[Score mark \xe9t\xe9]\r\n", host);
  EXPECT_EQ(r.Header.SongName, "Caf\u00e9 \u201cWals\u201d");
  ASSERT_EQ(r.Lines.size(), 1u);
  EXPECT_EQ(r.Lines[0].text, "[Score mark \u00e9t\u00e9]");
  EXPECT_TRUE(host.shown.empty());
}

TEST(SongReaderText, LargeInputsStayLinearAndIntact) {
  tz::ScriptedHost host;
  // One chord line of 100,000 characters.
  std::string chord = "4C";
  while (chord.size() < 100000) chord += "/E";
  auto r = Read(Lines({"[NOTES]", chord}), host);
  ASSERT_EQ(r.Lines.size(), 1u);
  EXPECT_EQ(r.Lines[0].number, 600);
  EXPECT_EQ(r.Lines[0].text.size(), std::string("quarter\tC4-1").size() + (chord.size() - 2) / 2 * 5);

  // 200,000 PolyDur lines.
  std::string text = Lines({"POLYDUR=TRUE", "[NOTES]"});
  for (int i = 0; i < 200000; ++i) text += "8C/8E/8G\r\n";
  r = Read(text, host);
  EXPECT_EQ(r.Lines.size(), 200000u);
  EXPECT_EQ(r.Lines.back().text, "8C/8E/8G");
  EXPECT_TRUE(host.shown.empty());
}

TEST(SongReaderText, BinaryBytesAskAndNoStopsAtOnce) {
  // The fixed seed makes the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(42);
  std::string bytes = "\x89PNG\r\n\x1a\n";
  for (int i = 0; i < 50000; ++i) bytes += static_cast<char>(random() & 0xFF);
  // Makes sure that at least one line holds a NUL byte, which the reader reports as not being
  // text.
  bytes[300] = '\0';
  tz::ScriptedHost host;  // answers No
  const auto r = ReadSongText(bytes, kPath, {}, host);
  // Exactly one message, however many bad lines follow, because the No ends the reading.
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_TRUE(host.shown[0].text.starts_with("Error on line "));
  EXPECT_TRUE(r.Stopped);
}

TEST(SongReaderFile, UnreadableFileNamesItAndGivesNothing) {
  tz::ScriptedHost host;
  const std::string missing = (std::filesystem::temp_directory_path() / "tz-no-such-song.hds").string();
  EXPECT_FALSE(song::ReadSongFile(missing, {}, host).has_value());
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find(missing), std::string::npos);

  host.shown.clear();
  // A folder exists but has no bytes to read, so it must fail like a missing file: one message and
  // no result.
  const std::string folder = std::filesystem::temp_directory_path().string();
  EXPECT_FALSE(song::ReadSongFile(folder, {}, host).has_value());
  EXPECT_EQ(host.shown.size(), 1u);
}

TEST(SongReaderFile, ReadsBytesFromDisk) {
  const auto path = std::filesystem::temp_directory_path() / "tz-reader-test.hds";
  {
    // Binary mode keeps CR LF as written; text mode on Windows would turn it into CR CR LF. The
    // inner scope closes the file, so the bytes are on disk before the reader opens it.
    std::ofstream out(path, std::ios::binary);
    out << "NAME=Disk\r\n[NOTES]\r\n2C\r\n";
  }
  tz::ScriptedHost host;
  const auto r = song::ReadSongFile(path.string(), {}, host);
  // Removed before the first ASSERT, which would leave the test and the file behind if it failed.
  std::filesystem::remove(path);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->Header.SongName, "Disk");
  EXPECT_EQ(r->Header.SongPath, path.string());
  ASSERT_EQ(r->Lines.size(), 1u);
  EXPECT_EQ(r->Lines[0].number, 1200);
}

TEST(SongReaderFile, FilesOfAnySizeComeBackByteForByte) {
  // Empty, one byte, and sizes around the reading blocks, with every byte value in them.
  const auto path = std::filesystem::temp_directory_path() / "tz-reader-bytes.hds";
  for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{300001}}) {
    std::string bytes(size, '\0');
    // As 7 is odd, any 256 bytes in a row aligned to 256 hold every value once. Adding i / 256
    // moves the pattern on by one in each such group: byte 0 is 0 but byte 256 is 1, so data
    // shifted by 256 bytes would not compare equal.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    // The temporary stream is closed at the end of this statement, before the file is read, and
    // opening it empties what the previous size left.
    std::ofstream(path, std::ios::binary) << bytes;
    const auto read = song::ReadFileBytes(path.string());
    ASSERT_TRUE(read.has_value()) << size;
    // Comparing inside EXPECT_TRUE keeps a failure to the two sizes; EXPECT_EQ would print the
    // contents as well.
    EXPECT_TRUE(*read == bytes) << size << " bytes written, " << read->size() << " read";
  }
  std::filesystem::remove(path);
}

}  // namespace
