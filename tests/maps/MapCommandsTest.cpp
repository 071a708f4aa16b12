#include <gtest/gtest.h>

#include "MapTestKit.h"
#include "common/IniFile.h"
#include "common/ScriptedHost.h"
#include "maps/MapCommands.h"

namespace {

TEST(MapCommands, CancelChangesNothing) {
  maptest::ScratchFolder dir;
  tz::ScriptedHost host;
  maps::DulcimerMap hd;
  hd.HDMapPath = "/old/map.dlc";
  maps::FretboardMap fret;
  fret.FretMapPath = "/old/map.frt";
  std::vector<maps::MapDialogRequest> asked;
  const auto cancel = [&](const maps::MapDialogRequest& r) {
    asked.push_back(r);
    return std::string();
  };
  maps::mnuHDSelect(hd, host, cancel, dir.File("Application.ini"));
  maps::mnuFretBoardSelect(fret, host, cancel, dir.File("Application.ini"));
  EXPECT_EQ(hd.HDMapPath, "/old/map.dlc");
  EXPECT_EQ(fret.FretMapPath, "/old/map.frt");
  EXPECT_FALSE(std::filesystem::exists(dir.File("Application.ini")));
  EXPECT_TRUE(host.shown.empty());
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].title, "Load a hammered dulcimer map");
  EXPECT_EQ(asked[0].filter, "Hammered dulcimer mapping|*.dlc|All Files|*.*");
  EXPECT_EQ(asked[0].defaultExt, "dlc");
  EXPECT_EQ(asked[0].flags, 6148);
  EXPECT_EQ(asked[0].initialFile, "/old/map.dlc");
  EXPECT_EQ(asked[1].title, "Load a fretboard map");
  EXPECT_EQ(asked[1].filter, "Fretboard mapping|*.frt|All Files|*.*");
  EXPECT_EQ(asked[1].defaultExt, "frt");
  EXPECT_EQ(asked[1].initialFile, "/old/map.frt");
}

TEST(MapCommands, ChosenMapIsRememberedAtOnceAndLoaded) {
  maptest::ScratchFolder dir;
  tz::ScriptedHost host;
  const std::string ini = dir.File("Application.ini");
  const std::string dlc = dir.WriteLines("mine.dlc", {"[BRIDGES]", "1=Right", "[Right]", "LEFT=3", "KEY=C"});
  const std::string frt = dir.WriteLines("mine.frt", {"[TOP STRING]", "LEFT=4", "KEY=E"});
  maps::DulcimerMap hd;
  maps::FretboardMap fret;
  maps::mnuHDSelect(
      hd, host, [&](const maps::MapDialogRequest&) { return dlc; }, ini);
  maps::mnuFretBoardSelect(
      fret, host, [&](const maps::MapDialogRequest&) { return frt; }, ini);
  EXPECT_EQ(tz::ReadIniValue("General", "HDMAP", "", ini), dlc);
  EXPECT_EQ(tz::ReadIniValue("General", "FRETMAP", "", ini), frt);
  EXPECT_EQ(hd.HDMapPath, dlc);
  ASSERT_TRUE(hd.HammerMap);
  EXPECT_EQ((*hd.HammerMap)[60].Slot[0].Left, 3);
  ASSERT_TRUE(fret.FingerMap);
  EXPECT_EQ((*fret.FingerMap)[64].Slot[0].Left, 4);
  EXPECT_TRUE(host.shown.empty());
}

}  // namespace
