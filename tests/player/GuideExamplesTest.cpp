// Every song the user guide shows is one a reader can copy into a file and play: it loads and
// plays to its end with no message. The guide's faulty songs give the message the guide quotes.
#include <gtest/gtest.h>

#include <set>

#include "GuideHtml.h"
#include "common/Clock.h"
#include "common/ScriptedHost.h"
#include "midi/MidiState.h"
#include "midi/RecorderBackend.h"
#include "player/Player.h"
#include "player/PlayerView.h"
#include "song/SongReader.h"

namespace {

// What a saved example is: the lines as shown, each ending in CR LF as the reader wants them.
std::string AsFile(const std::string& shown) {
  std::string file;
  for (char c : shown) file += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return file;
}

struct Performance {
  std::vector<std::string> messages;  // every box the reader or the player showed
  int notesOn = 0;
  int linesLoaded = 0;
  bool endedIdle = false;
};

// Loads the song and plays it all, as a click on the play button does, on the virtual clock.
Performance LoadAndPlay(const std::string& songText) {
  Performance result;
  tz::VirtualClock clock;
  tz::ScriptedHost host;
  midi::RecorderBackend recorder(clock);
  midi::State state;
  std::string error;
  state.MidiOutHandle = recorder.OpenOutput(0, error);
  state.Host = &host;
  state.Clock = &clock;

  song::SongReadResult song = song::ReadSongText(AsFile(songText), "/songs/example.hds", {}, host);
  state.ChannelCount = song.ChannelCount;
  state.PercussionVoices = song.PercussionVoices;
  result.linesLoaded = static_cast<int>(song.Lines.size());
  if (host.shown.empty()) {
    player::PlainPlayerView view;
    player::Player player(state, host, clock, view, song.Header, song.Lines);
    player.settings.OutputReady = true;
    player.PlayOrPause();
    result.endedIdle = player.PlayState() == player::kIdle && !player.IsRunning();
  }
  for (const auto& shown : host.shown) result.messages.push_back(shown.text);
  for (const auto& m : recorder.Messages())
    if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0) ++result.notesOn;
  return result;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const auto& t : texts) all += "[" + t + "] ";
  return all;
}

// Message boxes break lines with CR LF; the guide shows each line break as a blank.
std::string AsShownInGuide(std::string message) {
  std::string out;
  for (char c : message) {
    const bool space = c == '\r' || c == '\n' || c == ' ';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST(GuideExamples, EverySongLoadsAndPlaysWithNoMessage) {
  const auto blocks = guide_html::PreBlocks(guide_html::ReadGuide());
  int songs = 0, polyDur = 0;
  for (const auto& block : blocks) {
    if (block.cls != "song") continue;
    ++songs;
    SCOPED_TRACE("the song at line " + std::to_string(block.line) + " of the guide:\n" + block.text);
    const Performance p = LoadAndPlay(block.text);
    EXPECT_TRUE(p.messages.empty()) << Joined(p.messages);
    EXPECT_GT(p.linesLoaded, 0) << "no [NOTES] line, or no note after it";
    EXPECT_GT(p.notesOn, 0) << "the song sounds no note";
    EXPECT_TRUE(p.endedIdle);
    polyDur += block.text.find("POLYDUR=TRUE") != std::string::npos;
  }
  // The chapter on writing songs shows both kinds, each part of a note and every directive.
  EXPECT_GE(songs, 20);
  EXPECT_GE(polyDur, 10);
}

TEST(GuideExamples, EachFaultySongGivesTheMessageTheGuideQuotes) {
  const std::string html = guide_html::ReadGuide();
  const std::string visible = guide_html::VisibleText(html);
  std::set<std::string> messages;
  for (const auto& block : guide_html::PreBlocks(html)) {
    if (block.cls != "faulty-song") continue;
    SCOPED_TRACE("the faulty song at line " + std::to_string(block.line) + " of the guide:\n" + block.text);
    const Performance p = LoadAndPlay(block.text);
    ASSERT_EQ(p.messages.size(), 1u) << Joined(p.messages);
    const std::string shown = AsShownInGuide(p.messages[0]);
    EXPECT_NE(visible.find(shown), std::string::npos) << "the guide does not quote: " << shown;
    messages.insert(shown.substr(0, 40));
  }
  // The two messages of a badly formed repeat section, at least.
  EXPECT_GE(messages.size(), 2u);
}

// A song someone copies must not hide in an unmarked block, where no test would play it.
TEST(GuideExamples, EveryPreformattedBlockSaysWhatItHolds) {
  const std::set<std::string> kinds = {"song", "faulty-song", "abc", "map", "terminal", "settings"};
  for (const auto& block : guide_html::PreBlocks(guide_html::ReadGuide())) {
    EXPECT_TRUE(kinds.count(block.cls)) << "the <pre> at line " << block.line << " has class \"" << block.cls << "\"";
    if (block.cls != "song" && block.cls != "faulty-song")
      EXPECT_EQ(block.text.find("[NOTES]"), std::string::npos) << "a song at line " << block.line << " is not marked";
  }
}

}  // namespace
