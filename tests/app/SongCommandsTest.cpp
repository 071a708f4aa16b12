#include <gtest/gtest.h>

#include "app/SongCommands.h"
#include "common/ScriptedHost.h"

namespace {

TEST(SongInformation, ShowsTheHeaderValuesOnlyWhenASongIsLoaded) {
  tz::ScriptedHost host;
  song::SongHeader header;
  app::ShowSongInformation(host, header);
  EXPECT_TRUE(host.shown.empty());

  header.SongPath = "/music/gifts.hds";
  header.SongName = "Simple Gifts";
  header.BeatsPerMeasure = 3;
  header.Pace = 96;
  app::ShowSongInformation(host, header);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text,
            "Song title: Simple Gifts\r\nBeginning values:\r\nBeats/measure: 3\r\n"
            "One beat is a 1/4 quarter note\r\nBeats/minute: 96");
  EXPECT_EQ(host.shown[0].icon, tz::Icon::Information);

  header.SingleBeatNote = 8;
  EXPECT_NE(app::SongInformationText(header).find("One beat is a 1/8 eighth note"), std::string::npos);
}

TEST(OpenWithDefaultProgram, AMissingFileIsReportedWithItsPath) {
  tz::ScriptedHost host;
  app::OpenWithDefaultProgram(host, "/nonexistent/song.hds");
  EXPECT_EQ(host.MessageTexts(),
            (std::vector<std::string>{"Error: There was a problem opening \r\n/nonexistent/song.hds"}));
}

}  // namespace
