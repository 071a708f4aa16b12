// "&Save as .mid file...": the checks before it starts, the options and their errors, and the
// file it writes, read back with midicsv.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/RecordCommand.h"
#include "common/Clock.h"
#include "common/ScriptedHost.h"
#include "midi/MidiState.h"
#include "midi/RecorderBackend.h"
#include "player/Player.h"
#include "player/PlayerView.h"
#include "record/MidiFileReadBack.h"

namespace {

class RecordCommandTest : public ::testing::Test {
 protected:
  RecordCommandTest() : recorder(clock), player(state, host, clock, view, header, lines) {
    state.Clock = &clock;
    state.Host = &host;
    std::string error;
    state.MidiOutHandle = recorder.OpenOutput(0, error);
    state.ChannelCount = 1;
    header.SongPath = "/music/Two Notes.hds";
    header.SongName = "Two Notes";
    header.Pace = 100;
    header.BeatsPerMeasure = 6;
    header.SingleBeatNote = 8;
    header.PolyDur = true;
    lines = {{"8C", 0}, {"8D", 0}};  // the beat is the eighth: 600 ms each
    player.SetSong(header, lines);
    player.settings.OutputReady = true;
    hooks.outputReady = true;
    hooks.chooseFile = [this](const std::string& file, const std::string& folder) {
      offeredFile = file;
      offeredFolder = folder;
      return path;
    };
    hooks.showOptions = [this](app::RecordForm& form) {
      shownTags.push_back(form.Tag);
      if (!answers.empty()) {
        answers.front()(form);
        answers.erase(answers.begin());
      }
      if (form.Tag != "1") form.Tag = "0";
    };
    hooks.showRecordingLabel = [this](bool on) { labelShown.push_back(on); };
    hooks.play = [this] { player.Command2_Click(); };
  }

  void Run() { command.Run(state, player, host, header, lines.size(), hooks); }

  std::vector<std::string> Csv() {
    int status = -1;
    auto out = tztest::MidiCsvLines(path, status);
    EXPECT_EQ(status, 0);
    return out;
  }

  tz::VirtualClock clock;
  tz::ScriptedHost host;
  midi::RecorderBackend recorder;  // outlives the state's open output
  midi::State state;
  player::PlainPlayerView view;
  song::SongHeader header;
  song::SongLines lines;
  player::Player player;
  app::RecordCommand command{"/music/"};
  app::RecordHooks hooks;
  tztest::TempFolder folder;
  std::string path = folder.File("take.mid");
  std::string offeredFile, offeredFolder;
  std::vector<std::string> shownTags;
  std::vector<std::function<void(app::RecordForm&)>> answers;
  std::vector<bool> labelShown;
};

bool Has(const std::vector<std::string>& csv, const std::string& line) {
  return std::find(csv.begin(), csv.end(), line) != csv.end();
}

TEST_F(RecordCommandTest, WritesTheControlAndPerformanceTracks) {
  answers.push_back([](app::RecordForm& f) {
    f.Text2 = {"Key of C", "Flute"};
    f.markers = true;
  });
  Run();
  EXPECT_EQ(offeredFile, "Two Notes");
  EXPECT_EQ(offeredFolder, "/music/");
  EXPECT_EQ(labelShown, (std::vector<bool>{true, false}));
  EXPECT_FALSE(state.Recording);
  EXPECT_EQ(command.RecordFolder, folder.Path() + "/");
  ASSERT_FALSE(host.shown.empty());
  EXPECT_EQ(host.shown.back().text, "The file was recorded as " + path);
  EXPECT_TRUE(recorder.Messages().empty()) << "silent mode sends nothing to the port";

  const auto csv = Csv();
  EXPECT_TRUE(Has(csv, "0, 0, Header, 1, 2, 120"));
  EXPECT_TRUE(Has(csv, "1, 0, Tempo, 600000"));
  EXPECT_TRUE(Has(csv, "1, 0, Time_signature, 6, 3, 24, 8"));
  EXPECT_TRUE(Has(csv, "1, 0, Text_t, \"Two Notes\""));
  EXPECT_TRUE(Has(csv, "1, 0, Text_t, \"Key of C\""));
  EXPECT_TRUE(Has(csv, "2, 0, Title_t, \"Flute\""));
  // 600000 us a quarter with 120 ticks a quarter is 0.2 ticks a millisecond: the 200 ms before
  // the song are 40 ticks, an eighth of 600 ms is 120 more.
  EXPECT_TRUE(Has(csv, "2, 40, Note_on_c, 0, 60, 90"));
  EXPECT_TRUE(Has(csv, "2, 160, Note_off_c, 0, 60, 64"));
  EXPECT_TRUE(Has(csv, "2, 160, Note_on_c, 0, 62, 90"));
}

TEST_F(RecordCommandTest, NothingStartsWithoutASongAnOutputOrAFile) {
  lines.clear();
  Run();
  hooks.outputReady = false;
  lines = {{"4C", 0}};
  Run();
  hooks.outputReady = true;
  path.clear();  // the save dialog cancelled
  Run();
  EXPECT_EQ(host.MessageTexts(),
            (std::vector<std::string>{"No song is loaded...exiting",
                                      "No output device is selected.  Please select the soundcard or other output "
                                      "device before using this function."}));
  EXPECT_TRUE(shownTags.empty());
  EXPECT_FALSE(state.Recording);
}

TEST_F(RecordCommandTest, BadTicksShowTheOptionsAgainAndCancelStops) {
  answers.push_back([](app::RecordForm& f) { f.Text1[3] = "100"; });
  answers.push_back([](app::RecordForm& f) { f.Text1[3] = "481"; });
  answers.push_back([](app::RecordForm& f) { f.Tag = "1"; });
  Run();
  EXPECT_EQ(shownTags, (std::vector<std::string>{"", "2", "2"}));
  EXPECT_FALSE(state.Recording);
  EXPECT_TRUE(labelShown.empty());
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(RecordCommandTest, AZeroTempoIsAnErrorAndNothingIsRecorded) {
  answers.push_back([](app::RecordForm& f) { f.Text1[2] = "0"; });
  Run();
  EXPECT_EQ(host.MessageTexts(), (std::vector<std::string>{"Error: Division by zero"}));
  EXPECT_FALSE(state.Recording);
  EXPECT_EQ(player.PlayState(), player::kIdle);
  EXPECT_EQ(command.RecordFolder, "/music/");
}

TEST_F(RecordCommandTest, NotSilentPlaysToThePortToo) {
  answers.push_back([](app::RecordForm& f) {
    f.silent = false;
    f.Text1[3] = "240";
  });
  Run();
  EXPECT_FALSE(recorder.Messages().empty());
  const auto csv = Csv();
  EXPECT_TRUE(Has(csv, "0, 0, Header, 1, 2, 240"));
  EXPECT_TRUE(Has(csv, "2, 80, Note_on_c, 0, 60, 90"));
}

}  // namespace
