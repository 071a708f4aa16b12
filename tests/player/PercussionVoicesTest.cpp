// Voices listed by "PERCUSSION VOICES=" play on channel 10 with every message of a voice:
// notes, legato controller, velocities of channel 10's row, set-up and All Notes Off.
#include "PlayerFixture.h"
#include "common/ScriptedHost.h"
#include "song/SongReader.h"

namespace player::test {
namespace {

using Lines = std::vector<std::string>;

class PercussionVoicesTest : public PlayerTest {
 protected:
  void Load(const std::string& text) {
    tz::ScriptedHost readHost;
    song::SongReadResult r = song::ReadSongText(text, "drums.hds", {}, readHost);
    ASSERT_TRUE(readHost.MessageTexts().empty());
    header = r.Header;
    lines = r.Lines;
    state.ChannelCount = r.ChannelCount;
    state.PercussionVoices = r.PercussionVoices;
  }
};

TEST_F(PercussionVoicesTest, DrumsStruckTogetherSoundOnChannel10AtTheirTime) {
  Load(
      "POLYDUR=TRUE\r\nPOLYPHONY=3\r\nPERCUSSION VOICES=2,3\r\n[NOTES]\r\n"
      "4C/4C--/Lb4F#--\r\n"
      "4D/x/Le4F#--\r\n");
  state.ChannelInstrument[9][1] = 100;  // channel 10's velocity serves both drum voices
  state.ChannelInstrument[1][1] = 20;
  state.ChannelInstrument[2][1] = 30;
  player.PlayOrPause();
  EXPECT_TRUE(host.MessageTexts().empty());
  EXPECT_EQ(Sent(true), (Lines{
                            "0 C0 00", "0 C9 00",                                    // the two channels in use
                            "0 90 3C 5A", "0 99 24 64", "0 99 2A 64", "0 B9 44 7F",  // tune, kick, hi-hat at once
                            "600 80 3C 40", "600 90 3E 5A",                          // the tune goes on
                            "600 89 24 40",                                          // voice 2 ends
                            "600 89 2A 40", "600 99 2A 64", "600 B9 44 00",          // voice 3 again, legato off
                            "1200 80 3E 40", "1200 89 2A 40",                        // voice ends
                            "1200 B0 7B 00", "1200 B9 7B 00",                        // All Notes Off
                        }));
}

TEST_F(PercussionVoicesTest, WithoutTheKeyEveryVoicePlaysOnItsOwnChannel) {
  Load("POLYDUR=TRUE\r\nPOLYPHONY=11\r\n[NOTES]\r\nx/x/x/x/x/x/x/x/x/4C--/4F#--\r\n");
  player.PlayOrPause();
  EXPECT_EQ(Sent(), (Lines{"0 99 24 5A", "0 9A 2A 5A", "600 89 24 40", "600 8A 2A 40"}));
}

}  // namespace
}  // namespace player::test
