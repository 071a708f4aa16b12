// Both programs run from a terminal as a user runs them, one table row per command line: what
// each prints, where, and its exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RunProcess.h"

namespace {

using clitest::RunProcess;

const std::string kPlayer = std::string(TZ_BIN_DIR) + "/tarrovane_play";
const std::string kWindow = std::string(TZ_BIN_DIR) + "/tarrovane_zudeva";

// No display at all: the window program could not open one, so only an answer given before
// it tries can succeed.
const std::vector<std::string> kNoDisplay = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=xcb"};

struct Case {
  const char* name;
  const std::string& program;
  std::vector<std::string> args;  // "{dir}" stands for the test's folder
  std::vector<std::string> env;
  int exitCode;
  std::vector<std::string> outHas;  // each must be in stdout
  std::vector<std::string> errHas;  // each must be in stderr
  std::vector<std::string> errHasNot;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Every option of the terminal player is described in its --help.
const std::vector<std::string> kEveryOption = {"Usage: tarrovane_play [OPTION]... SONG.hds|TUNE.abc",
                                               "--events",
                                               "--mid OUT.mid",
                                               "--wav OUT.wav",
                                               "--hds OUT.hds",
                                               "--port NAME",
                                               "--soundfont F.sf2",
                                               "--gain DB",
                                               "--tune X",
                                               "--no-drums",
                                               "--speed PERCENT",
                                               "1.9 times as long",
                                               "--lines FIRST-LAST",
                                               "--settings FILE",
                                               "--yes",
                                               "--thru IN-PORT",
                                               "--list-ports",
                                               "-h, --help",
                                               "--version",
                                               "Exit status:"};

const std::string kStopped = "Stopped (run it again with --yes to answer Yes and go on).";
const std::string kContinuing = "Continuing (--yes answers Yes).";

const Case kCases[] = {
    {"PlayHelp", kPlayer, {"--help"}, {}, 0, kEveryOption, {}, {}},
    {"PlayShortHelp", kPlayer, {"-h"}, {}, 0, {"Usage: tarrovane_play", "--speed PERCENT"}, {}, {}},
    {"PlayHelpWinsOverTheRest", kPlayer, {"{dir}/lf.hds", "--events", "--help"}, {}, 0, {"--list-ports"}, {}, {}},
    {"PlayVersion", kPlayer, {"--version"}, {}, 0, {"tarrovane_play (Tarrovane_Zudeva) "}, {}, {}},
    {"NoDrumsGoesWithAMidiFile",
     kPlayer,
     {"{dir}/lf.hds", "--no-drums", "--events"},
     {},
     2,
     {},
     {"--no-drums goes with a .mid file"},
     {}},
    {"WindowHelpWithoutDisplay",
     kWindow,
     {"--help"},
     kNoDisplay,
     0,
     {"Usage: tarrovane_zudeva [--verbose] [SONG.hds]", "--verbose", "--version", "tarrovane_play --help"},
     {},
     {"could not be opened"}},
    {"WindowVersionWithoutDisplay",
     kWindow,
     {"--version"},
     kNoDisplay,
     0,
     {"tarrovane_zudeva (Tarrovane_Zudeva) "},
     {},
     {}},
    {"UnknownOption",
     kPlayer,
     {"{dir}/lf.hds", "--loud"},
     {},
     2,
     {},
     {"unknown option --loud", "Usage: tarrovane_play", "Try 'tarrovane_play --help'"},
     {}},
    {"LfSongPlays",
     kPlayer,
     {"{dir}/lf.hds", "--events"},
     {},
     0,
     {"0\t90 3C 5A\n600\t80 3C 40\n600\t90 3E 5A\n"},
     {},
     {"Error"}},
    {"BadPaceNamesItsLineAndStops",
     kPlayer,
     {"{dir}/pace.hds", "--events"},
     {},
     1,
     {},
     {"Error on line 2 of ", "PACE= needs a number of beats per minute above 0, not \"abc\"", kStopped},
     {"Do you want to continue?"}},
    {"BadPaceWithYesKeepsTheDefault",
     kPlayer,
     {"{dir}/pace.hds", "--events", "--yes"},
     {},
     0,
     {"0\t90 3C 5A\n600\t80 3C 40\n"},
     {"Error on line 2 of ", kContinuing},
     {"Division by zero"}},
    {"NotASongSaysWhy",
     kPlayer,
     {"{dir}/picture.hds", "--events"},
     {},
     1,
     {},
     {"Error on line 1 of ", "This line is not text", kStopped},
     {}},
    {"HdsSaysWhereItWrote",
     kPlayer,
     {"{dir}/lf.hds", "--hds", "{dir}/out.hds"},
     {},
     0,
     {},
     {"The file was written as {dir}/out.hds"},
     {}},
    {"MidSaysWhereItWrote",
     kPlayer,
     {"{dir}/lf.hds", "--mid", "{dir}/out.mid"},
     {},
     0,
     {},
     {"The file was recorded as {dir}/out.mid"},
     {}},
};

std::string WithDir(std::string text, const std::string& dir) {
  for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
  return text;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class CommandLine : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    dir_ = clitest::TempDir();
    clitest::WriteFile(dir_ + "/lf.hds", "NAME=Saved by gedit\nPACE=100\n[NOTES]\n4C\n4D\n");
    clitest::WriteFile(dir_ + "/pace.hds", "NAME=Typo\r\nPACE=abc\r\n[NOTES]\r\n4C\r\n");
    clitest::WriteFile(dir_ + "/picture.hds", std::string("\x89PNG\x1a\0\0\x0dIHDR", 12));
    clitest::WriteFile(dir_ + "/none.ini", "");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_P(CommandLine, PrintsAndExitsAsAProgramShould) {
  const Case& c = GetParam();
  ASSERT_TRUE(std::filesystem::exists(c.program)) << c.program;
  std::vector<std::string> args;
  for (const auto& a : c.args) args.push_back(WithDir(a, dir_));
  if (&c.program == &kPlayer) args.insert(args.end(), {"--settings", dir_ + "/none.ini"});
  const auto r = RunProcess(c.program, args, c.env);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  for (const auto& s : c.outHas) EXPECT_NE(r.out.find(WithDir(s, dir_)), std::string::npos) << s << "\n" << r.out;
  for (const auto& s : c.errHas) EXPECT_NE(r.err.find(WithDir(s, dir_)), std::string::npos) << s << "\n" << r.err;
  for (const auto& s : c.errHasNot) EXPECT_EQ(r.err.find(s), std::string::npos) << s << "\n" << r.err;
  if (c.errHas.empty() && c.exitCode == 0) EXPECT_EQ(r.err, "");
  // A song read from LF lines is written back with CR LF.
  if (std::string(c.name) == "HdsSaysWhereItWrote")
    EXPECT_EQ(ReadAll(dir_ + "/out.hds"), "NAME=Saved by gedit\r\nPACE=100\r\n[NOTES]\r\n4C\r\n4D\r\n");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, CommandLine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
