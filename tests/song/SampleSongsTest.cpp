/*
 * Loads the .hds songs under assets/Music and checks that they read without any message and decode
 * as notation. The raw bytes are checked for their line ends first, then the parsed lines: a song
 * without PolyDur gets a check of its lengths and chords, while a PolyDur song has its note lines
 * decoded token by token. Counters kept across the songs then show whether the collection as a
 * whole still covers chords, three voices, marks and repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "common/ScriptedHost.h"
#include "common/TextUtil.h"
#include "song/Notation.h"
#include "song/SongReader.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> SampleSongs() {
  std::vector<fs::path> songs;
  for (const auto& entry : fs::directory_iterator(fs::path(TZ_SOURCE_DIR) / "assets" / "Music"))
    if (entry.path().extension() == ".hds") songs.push_back(entry.path());
  // directory_iterator gives no fixed order; sorting keeps the order of failures the same on every
  // machine.
  std::sort(songs.begin(), songs.end());
  return songs;
}

// Every token of a PolyDur note line decodes, and the line has one field per voice.
void CheckNoteLine(const std::string& line, int16_t voices, std::string& thisDur, std::map<int, int>& slurs) {
  const std::vector<std::string> fields = tz::Split(line, '/');
  // A failed ASSERT leaves only this helper, so the caller's loop still goes on to the next line.
  ASSERT_EQ(static_cast<int>(fields.size()), voices) << line;
  for (size_t v = 0; v < fields.size(); ++v) {
    const std::string field = tz::TrimSpaces(fields[v]);
    if (tz::EqualsNoCase(field, "x")) continue;
    int16_t bridge = 0;
    song::NoteToken t;
    ASSERT_NO_THROW(t = song::DecodeNote(field, thisDur, bridge, false)) << field;
    const std::string slurTie(t.SlurTie);
    EXPECT_TRUE(t.NoteInt == -1 || (t.NoteInt >= 21 && t.NoteInt <= 108)) << field;
    // Each voice has two counters: voice 1 (the second field) uses key 2 for Sb/Se and key 3 for
    // Lb/Le. A begin adds one and an end takes one away, across lines.
    if (tz::EqualsNoCase(slurTie, "Sb")) ++slurs[static_cast<int>(v) * 2];
    if (tz::EqualsNoCase(slurTie, "Se")) --slurs[static_cast<int>(v) * 2];
    if (tz::EqualsNoCase(slurTie, "Lb")) ++slurs[static_cast<int>(v) * 2 + 1];
    if (tz::EqualsNoCase(slurTie, "Le")) --slurs[static_cast<int>(v) * 2 + 1];
  }
}

TEST(SampleSongs, EachLoadsWithoutAnyMessageAndPlaysAsWritten) {
  const auto songs = SampleSongs();
  ASSERT_GE(songs.size(), 4u);
  int monoWithChords = 0, threeVoice = 0, articulated = 0, repeatsAndTempo = 0;
  for (const auto& path : songs) {
    SCOPED_TRACE(path.filename().string());
    tz::ScriptedHost host;
    const auto bytes = song::ReadFileBytes(path.string());
    ASSERT_TRUE(bytes.has_value());
    // CR LF line ends only: a lone LF would merge lines.
    for (size_t i = 0; i < bytes->size(); ++i)
      if ((*bytes)[i] == '\n') ASSERT_TRUE(i > 0 && (*bytes)[i - 1] == '\r') << "lone LF at byte " << i;
    const auto song = song::ReadSongText(*bytes, path.string(), {}, host);
    EXPECT_TRUE(host.shown.empty()) << (host.shown.empty() ? "" : host.shown[0].text);
    EXPECT_FALSE(song.Header.SongName.empty());
    ASSERT_GT(song.Lines.size(), 8u);

    if (!song.Header.PolyDur) {
      const bool chords = std::any_of(song.Lines.begin(), song.Lines.end(),
                                      [](const auto& l) { return l.text.find('/') != std::string::npos; });
      for (const auto& l : song.Lines) EXPECT_GT(l.number, 0) << l.text;
      monoWithChords += chords;
      continue;
    }
    // Declared outside the loop because a token without a duration takes the last one, even from
    // an earlier line. The first falls back to the beat note, "4" for a quarter.
    std::string thisDur = std::to_string(song.Header.SingleBeatNote);
    std::map<int, int> balance;
    int repeats = 0, endings = 0, repeatEnds = 0, tempos = 0, dynamics = 0;
    for (const auto& l : song.Lines) {
      const std::string& s = l.text;
      if (s.front() != '[') {
        CheckNoteLine(s, song.ChannelCount, thisDur, balance);
        continue;
      }
      EXPECT_EQ(s.back(), ']') << s;
      if (tz::StartsWithNoCase(s, "[Tempo=")) {
        ++tempos;
        EXPECT_NE(s.find("1/"), std::string::npos) << s;
      }
      if (tz::StartsWithNoCase(s, "[Inst.")) {
        ++dynamics;
        EXPECT_EQ(tz::Split(s, ' ').size(), 5u) << s;
      }
      // "[Repeat End]" also starts with "[Rep", so it has to be tested first or it would count as
      // a second repeat.
      if (tz::EqualsNoCase(s, "[Repeat End]")) ++repeatEnds;
      else if (tz::StartsWithNoCase(s, "[Rep")) ++repeats;
      if (tz::StartsWithNoCase(s, "[End")) ++endings;
    }
    for (const auto& [voiceMark, count] : balance) EXPECT_EQ(count, 0) << "voice/mark " << voiceMark;
    threeVoice += song.ChannelCount == 3;
    // The map gains a key as soon as a mark is met, so not empty means marks were used, even
    // though the counts are back at zero.
    articulated += !balance.empty() && dynamics > 0;
    repeatsAndTempo += repeats == 1 && endings == 2 && repeatEnds == 1 && tempos >= 2;
  }
  EXPECT_GE(monoWithChords, 1);
  EXPECT_GE(threeVoice, 1);
  EXPECT_GE(articulated, 1);
  EXPECT_GE(repeatsAndTempo, 1);
}

}  // namespace
