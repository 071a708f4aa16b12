// "&Save as .mid file...": the checks before it starts, the options and their errors, and the
// file it writes, read back with midicsv.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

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
    hooks.play = [this](std::function<void()> afterEnd) { player.PlayThen(std::move(afterEnd)); };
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
    f.textFields = {"Key of C", "Flute"};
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
  answers.push_back([](app::RecordForm& f) { f.numberFields[3] = "100"; });
  answers.push_back([](app::RecordForm& f) { f.numberFields[3] = "481"; });
  answers.push_back([](app::RecordForm& f) { f.Tag = "1"; });
  Run();
  EXPECT_EQ(shownTags, (std::vector<std::string>{"", "2", "2"}));
  EXPECT_FALSE(state.Recording);
  EXPECT_TRUE(labelShown.empty());
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(RecordCommandTest, AZeroTempoIsAnErrorAndNothingIsRecorded) {
  answers.push_back([](app::RecordForm& f) { f.numberFields[2] = "0"; });
  Run();
  EXPECT_EQ(host.MessageTexts(), (std::vector<std::string>{"Error: Division by zero"}));
  EXPECT_FALSE(state.Recording);
  EXPECT_EQ(player.PlayState(), player::kIdle);
  EXPECT_EQ(command.RecordFolder, "/music/");
}

TEST_F(RecordCommandTest, NotSilentPlaysToThePortToo) {
  answers.push_back([](app::RecordForm& f) {
    f.silent = false;
    f.numberFields[3] = "240";
  });
  Run();
  EXPECT_FALSE(recorder.Messages().empty());
  const auto csv = Csv();
  EXPECT_TRUE(Has(csv, "0, 0, Header, 1, 2, 240"));
  EXPECT_TRUE(Has(csv, "2, 80, Note_on_c, 0, 60, 90"));
}

// Options a MIDI file cannot hold, and a folder that cannot take the file: "Error: " with the
// reason, before anything plays; nothing is recorded and no file is left.
TEST_F(RecordCommandTest, OptionsOrAFolderTheFileCannotTakeStopBeforeThePlayer) {
  struct Case {
    const char* name;
    std::function<void(app::RecordForm&)> answer;
    std::string target;
    std::string error;
  };
  const std::string notAFolder = folder.File("plain.txt");
  std::ofstream(notAFolder) << "x";
  const std::vector<Case> cases = {
      {"empty numerator", [](app::RecordForm& f) { f.numberFields[0] = ""; }, "", "the time signature 0/8"},
      {"numerator 0", [](app::RecordForm& f) { f.numberFields[0] = "0"; }, "", "the time signature 0/8"},
      {"tempo 3", [](app::RecordForm& f) { f.numberFields[2] = "3"; }, "", "a tempo of 20000000 microseconds"},
      {"tempo 1", [](app::RecordForm& f) { f.numberFields[2] = "1"; }, "", "a tempo of 60000000 microseconds"},
      {"missing folder", nullptr, folder.File("gone/take.mid"), "Could not write the file"},
      {"a file for a folder", nullptr, notAFolder + "/take.mid", "Could not write the file"},
  };
  const std::string goodPath = path;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.shown.clear();
    labelShown.clear();
    path = c.target.empty() ? goodPath : c.target;
    if (c.answer) answers.push_back(c.answer);
    Run();
    ASSERT_EQ(host.MessageTexts().size(), 1u);
    EXPECT_EQ(host.MessageTexts()[0].rfind("Error: ", 0), 0u) << host.MessageTexts()[0];
    EXPECT_NE(host.MessageTexts()[0].find(c.error), std::string::npos) << host.MessageTexts()[0];
    EXPECT_EQ(host.shown[0].icon, tz::Icon::Exclamation);
    EXPECT_TRUE(labelShown.empty()) << "the player never starts";
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_FALSE(state.Recording);
    EXPECT_EQ(state.Midifile1, nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(command.RecordFolder, "/music/");
    answers.clear();
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) left.push_back(entry.path().string());
  EXPECT_EQ(left, std::vector<std::string>{notAFolder}) << "no temporary file stays behind";
}

// The ticks per millisecond come from a quotient in double precision: at pace 50 with 120
// ticks a quarter they are 0.1, so a note-off delay of 5 ms is half a tick and rounds up.
TEST_F(RecordCommandTest, NotesAfterANoteOffDelayKeepTheirTick) {
  header.Pace = 50;
  header.SingleBeatNote = 4;
  header.BeatsPerMeasure = 4;
  lines = {{"4C", 0}, {"4D", 0}, {"4E", 0}};
  player.SetSong(header, lines);
  state.NoteOffDelay = 5;
  Run();
  EXPECT_FLOAT_EQ(state.RecordTicksPerMs, 0.1f);
  std::vector<std::string> notes;
  for (const std::string& line : Csv())
    if (line.find("Note_o") != std::string::npos) notes.push_back(line);
  ASSERT_GE(notes.size(), 6u);
  notes.resize(6);  // the end of the playback may repeat the last note-off
  EXPECT_EQ(notes, (std::vector<std::string>{"2, 20, Note_on_c, 0, 60, 90", "2, 140, Note_off_c, 0, 60, 64",
                                             "2, 141, Note_on_c, 0, 62, 90", "2, 261, Note_off_c, 0, 62, 64",
                                             "2, 262, Note_on_c, 0, 64, 90", "2, 382, Note_off_c, 0, 64, 64"}));
}

}  // namespace
