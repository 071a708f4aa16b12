// The editor's document: filling the list, note fields, line editing, new/open/save, closing.
#include <gtest/gtest.h>

#include "EditorTestKit.h"
#include "song/SongReader.h"

namespace editor {
namespace {

using testkit::Doc;
using testkit::JoinCrLf;
using tz::Answer;

// Drives the editor's document as its window would and checks what it leaves behind. A test loads
// text or opens a scratch file, clicks or selects lines, sets the note fields, calls an action,
// then compares the lines, the current index, the selection, the fields and the unsaved flag. The
// scripted host supplies queued answers and inputs and records the boxes shown. Doc clears that
// record after its own load, so `shown[0]` is the first box the test itself caused.
constexpr const char* kFillQuestion =
    "Error: some lines do not have enough channels to match the Polyphony value specified.\r\n"
    "Do you want me to fill in the missing channels with '/x'?";

// Under Polyphony=3 only indexes 4 and 9 are short, with two parts each. The tempo line, the
// comment and the empty line also lack three parts but must never be filled, and index 8 is
// already complete.
const std::vector<std::string> kShortLines{"Name=Test", "PolyDur=True",   "Polyphony=3",  "[Notes]",
                                           "4C/4E",     "[Tempo=1/4=90]", "; two voices", "",
                                           "4D/4F/4A",  "4E/4G"};

TEST(EditorLoad, AsksOnceToFillLinesThatLackChannels) {
  for (const Answer answer : {Answer::Yes, Answer::No}) {
    Doc d;
    // The answer has to be queued before the load, because the question comes up inside
    // LoadEditorText. Doc is built without lines here, so its constructor loads nothing.
    d.host.answers = {answer};
    d.doc.LoadEditorText(JoinCrLf(kShortLines));
    ASSERT_EQ(d.host.MessageTexts(), std::vector<std::string>{kFillQuestion});
    EXPECT_EQ(d.host.shown[0].buttons, tz::Buttons::YesNo);
    EXPECT_EQ(d.host.shown[0].icon, tz::Icon::Question);
    std::vector<std::string> expected = kShortLines;
    if (answer == Answer::Yes) {
      expected[4] = "4C/4E/x";
      expected[9] = "4E/4G/x";
    }
    EXPECT_EQ(d.doc.Lines, expected);
    // Only a Yes alters the text, so only a Yes leaves something to save.
    EXPECT_EQ(d.doc.EditorDirty, answer == Answer::Yes);
    EXPECT_EQ(d.doc.Polyphony, 3);
  }
}

// The key matches in either case, blanks before the number are skipped and words after it are
// ignored. The rows for 2.5 and New's 4.5 give the same result whether the fraction is cut off or
// a half goes to the even number, so they do not tell the two apart.
TEST(EditorLoad, TakesPolyphonyFromTheText) {
  struct Case {
    std::string line;
    int16_t polyphony;
  } cases[] = {{"", 3},
               {"POLYPHONY=4 voices", 4},
               {"polyphony= 12", 12},
               {"Polyphony=2.5", 2},
               {"Polyphony=0", 3},
               {"Polyphony=40", 3}};  // out of range: the value before stays
  for (const Case& c : cases) {
    Doc d;
    // The note line has twelve parts, enough for the largest polyphony in the table, so no row can
    // raise the fill question.
    d.doc.LoadEditorText(c.line + "\r\n[Notes]\r\n4C/4D/4E/4F/4G/4A/4B/4C+/4D+/4E+/4F+/4G+");
    EXPECT_EQ(d.doc.Polyphony, c.polyphony) << c.line;
    EXPECT_TRUE(d.host.shown.empty()) << c.line;
  }
}

TEST(EditorLoad, KeepsEveryLineAndShowsTheLastOne) {
  Doc d;
  d.doc.Fields = {"a", "b", "c", "d"};
  // The note line has two of four parts and no Yes is queued, so it must come through unfilled,
  // with only the blanks around it trimmed.
  d.doc.LoadEditorText("  Polyphony=4  \r\n[NOTES]\r\n  4C3/E2  ");
  EXPECT_EQ(d.doc.Lines, (std::vector<std::string>{"Polyphony=4", "[NOTES]", "4C3/E2"}));
  ASSERT_EQ(d.doc.Current, 2);
  EXPECT_EQ(d.doc.SelectedCount(), 0);  // current, not selected
  EXPECT_EQ(d.doc.Fields[0], "4C3");
  EXPECT_EQ(d.doc.Fields[1], "E2");
  EXPECT_EQ(d.doc.Fields[2], "c");  // beyond the line's parts: kept
  EXPECT_EQ(d.doc.Fields[3], "d");
  EXPECT_EQ(d.doc.Fields[4], "");  // not a voice of this song, not touched

  // Empty text gives an empty list, not one empty line, and -1 stands for no current line.
  d.doc.LoadEditorText("");
  EXPECT_TRUE(d.doc.Lines.empty());
  EXPECT_EQ(d.doc.Current, -1);
}

TEST(EditorLines, AppendAddsBridgeNumbersToTheLineOnly) {
  Doc d({"Polyphony=3", "[Notes]"});
  d.doc.Fields = {"4C", "8E+", ""};
  d.doc.AppendOrChange(false);
  EXPECT_EQ(d.doc.Lines.back(), "4C3/8E+2/x");
  EXPECT_EQ(d.doc.Current, 2);
  EXPECT_EQ(d.doc.Fields[0], "4C");
  EXPECT_EQ(d.doc.Fields[1], "8E+");
  EXPECT_EQ(d.doc.Fields[2], "x");
  EXPECT_TRUE(d.doc.ChangeEnabled);
  EXPECT_TRUE(d.doc.EditorDirty);
  // After an append the editor is ready for the next new line: Append stays the default button and
  // the focus returns to the first field. A change makes Change the default instead.
  EXPECT_EQ(d.doc.Default, DefaultButton::Append);
  EXPECT_EQ(d.doc.Focus, FocusTarget::Field1);
}

TEST(EditorLines, ChangeReplacesTheCurrentLineAndMovesOn) {
  Doc d({"[Notes]", "4C/4E/4G", "4D/4F/4A", "4E/4G/4B"});
  // The click must come before the fields are set, since it shows the clicked line in them and
  // would overwrite the new values. Without a Polyphony= line the document has three voices, so
  // three fields make up the line.
  d.doc.ClickLine(1);
  d.doc.Fields = {"2C", "2E", "x"};
  d.doc.AppendOrChange(true);
  EXPECT_EQ(d.doc.Lines[1], "2C3/2E3/x");
  // Current line and selection move on together from 1 to 2, so pressing Change repeatedly works
  // down the song.
  EXPECT_EQ(d.doc.Current, 2);
  EXPECT_FALSE(d.doc.Selected[1]);
  EXPECT_TRUE(d.doc.Selected[2]);
  EXPECT_EQ(d.doc.Fields[0], "4D");  // the next line shows
  EXPECT_EQ(d.doc.Default, DefaultButton::Change);

  d.doc.ClickLine(3);
  d.doc.Fields = {"1C", "", "x"};
  d.doc.AppendOrChange(true);
  EXPECT_EQ(d.doc.Lines[3], "1C3/x/x");
  EXPECT_EQ(d.doc.Current, 3);  // the last line stays current
  EXPECT_EQ(d.doc.Fields[1], "x");
}

TEST(EditorLines, ChangeWithManyLinesSelectedWarnsAndChangesNothing) {
  Doc d({"[Notes]", "4C/4E/4G", "4D/4F/4A"});
  // SetSelected adds to the selection where a click replaces it, so both note lines are selected
  // when Change is pressed.
  d.doc.SetSelected(1, true);
  d.doc.SetSelected(2, true);
  d.doc.AppendOrChange(true);
  EXPECT_EQ(d.host.MessageTexts(),
            std::vector<std::string>{"There are more than one line selected.  Please select which line you want to "
                                     "change before pressing the 'Change' button."});
  EXPECT_EQ(d.host.shown[0].icon, tz::Icon::Exclamation);
  EXPECT_EQ(d.doc.Lines[2], "4D/4F/4A");
  EXPECT_FALSE(d.doc.EditorDirty);
}

// With an empty list Current is -1, so Change must stop before using it as an index, and must not
// append the fields instead.
TEST(EditorLines, ChangeWithoutACurrentLineDoesNothing) {
  Doc d;
  d.doc.AppendOrChange(true);
  EXPECT_TRUE(d.doc.Lines.empty());
  EXPECT_FALSE(d.doc.EditorDirty);
}

TEST(EditorLines, DeleteReportsTheCountAndShowsTheLineInItsPlace) {
  Doc d({"[Notes]", "a/a/a", "b/b/b", "c/c/c", "d/d/d"});
  d.doc.ClickLine(1);
  d.doc.SetSelected(2, true);
  d.doc.DeleteOrInsert(false);
  EXPECT_EQ(d.doc.Lines, (std::vector<std::string>{"[Notes]", "c/c/c", "d/d/d"}));
  EXPECT_EQ(d.host.MessageTexts(), std::vector<std::string>{"Lines deleted = 2"});
  EXPECT_EQ(d.host.shown[0].icon, tz::Icon::Information);
  // Three lines are left and index 2 is now d/d/d, so the fields show d. The line c/c/c has moved
  // up to index 1, where the first deleted line stood.
  EXPECT_EQ(d.doc.Current, 2);
  EXPECT_EQ(d.doc.Fields[0], "d");
  EXPECT_TRUE(d.doc.EditorDirty);
  EXPECT_EQ(d.doc.Focus, FocusTarget::List);
}

// The count is reported even when it is zero, but a delete that removes nothing must not mark the
// document as unsaved.
TEST(EditorLines, DeleteWithNothingSelectedChangesNothing) {
  Doc d({"[Notes]", "a/a/a"});
  d.doc.SetSelected(1, false);
  d.doc.DeleteOrInsert(false);
  EXPECT_EQ(d.host.MessageTexts(), std::vector<std::string>{"Lines deleted = 0"});
  EXPECT_EQ(d.doc.Lines.size(), 2u);
  EXPECT_FALSE(d.doc.EditorDirty);
}

TEST(EditorLines, DeletingEveryLineLeavesAnEmptyList) {
  Doc d({"[Notes]", "a/a/a"});
  d.doc.SetSelected(0, true);
  d.doc.SetSelected(1, true);
  d.doc.DeleteOrInsert(false);
  EXPECT_TRUE(d.doc.Lines.empty());
  // No index is valid any more, so Current falls back to -1 as it does after loading empty text.
  EXPECT_EQ(d.doc.Current, -1);
}

// Where the list's line is only made current, nothing is selected: a Delete right after
// opening a file, or a second Delete, deletes nothing.
TEST(EditorLines, LinesMadeCurrentAreNotSelected) {
  Doc d({"[Notes]", "a/a/a", "b/b/b", "c/c/c"});
  EXPECT_EQ(d.doc.Current, 3);
  d.doc.DeleteOrInsert(false);
  EXPECT_EQ(d.doc.Lines.size(), 4u);
  EXPECT_EQ(d.host.MessageTexts(), std::vector<std::string>{"Lines deleted = 0"});

  // A click does select, so the first Delete removes a/a/a. Current stays at 1, which is now
  // b/b/b, but unselected, and so the second Delete finds nothing to remove.
  d.doc.ClickLine(1);
  d.doc.DeleteOrInsert(false);
  EXPECT_EQ(d.doc.Lines, (std::vector<std::string>{"[Notes]", "b/b/b", "c/c/c"}));
  EXPECT_EQ(d.doc.Current, 1);
  EXPECT_EQ(d.doc.SelectedCount(), 0);
  d.doc.DeleteOrInsert(false);
  EXPECT_EQ(d.doc.Lines.size(), 3u);

  d.doc.ClickLine(2);
  d.doc.DeleteOrInsert(true);
  EXPECT_EQ(d.doc.Lines, (std::vector<std::string>{"[Notes]", "b/b/b", "", "c/c/c"}));
  // The new empty line takes index 2 and becomes current without being selected, so a Delete
  // straight after an insert removes nothing either.
  EXPECT_EQ(d.doc.Current, 2);
  EXPECT_EQ(d.doc.SelectedCount(), 0);
}

// The questions that could throw work away have No as their default button.
TEST(EditorQuestions, UnsavedWorkQuestionsDefaultToNo) {
  Doc d({"Polyphony=3", "[Notes]", "4C/4E/4G"});
  d.doc.EditorDirty = true;
  d.doc.New();
  d.doc.Open([](const std::string&, const std::string&) { return std::string(); });
  // The window is passed as hidden because closing a visible one from code only hides it and asks
  // nothing.
  d.doc.QueryUnload(CloseMode::Code, false);
  // One box for each call: a New that is refused goes no further to its polyphony question.
  ASSERT_EQ(d.host.shown.size(), 3u);
  EXPECT_EQ(d.host.MessageTexts(),
            (std::vector<std::string>{
                "You haven't yet saved the current file.  Should I discard your changes?",
                "You haven't yet saved the current file.  Should I open another one anyway?",
                "The current file in the Polydur edit window has not yet been saved.  Should I exit anyway?"}));
  for (const auto& box : d.host.shown) EXPECT_EQ(box.defaultButton, Answer::No) << box.text;
  EXPECT_TRUE(d.doc.EditorDirty);
}

TEST(EditorLines, InsertPutsEmptyLinesBeforeTheFirstSelected) {
  Doc d({"[Notes]", "a/a/a", "b/b/b", "c/c/c", "d/d/d"});
  d.doc.ClickLine(1);
  d.doc.SetSelected(2, true);
  d.doc.SetSelected(4, true);
  d.doc.DeleteOrInsert(true);
  EXPECT_EQ(d.doc.Lines, (std::vector<std::string>{"[Notes]", "", "", "", "a/a/a", "b/b/b", "c/c/c", "d/d/d"}));
  EXPECT_EQ(d.doc.Current, 1);
  EXPECT_TRUE(d.doc.EditorDirty);
  EXPECT_TRUE(d.host.shown.empty());
}

TEST(EditorNew, AsksForThePolyphonyAndStartsAnEmptyFile) {
  Doc d({"Polyphony=3", "[Notes]", "4C/4E/4G"});
  std::vector<std::string> captions;
  d.doc.CaptionChanged = [&](const std::string& path) { captions.push_back(path); };
  d.host.inputs = {"4.5 voices"};  // 4.5 rounds to 4
  d.doc.New();
  // The document has no unsaved changes, so the polyphony question is the only box.
  ASSERT_EQ(d.host.shown.size(), 1u);
  EXPECT_EQ(d.host.shown[0].text,
            "How many note fields do you want (Polyphony)?\r\nType a number from 2 to 12, and remember later to enter "
            "the Polyphony= line in a text editor.");
  EXPECT_EQ(d.host.shown[0].title, tz::kAppTitle);
  EXPECT_EQ(d.doc.Polyphony, 4);
  EXPECT_TRUE(d.doc.Lines.empty());
  EXPECT_EQ(d.doc.EditorPath, "Untitled.hds");
  EXPECT_EQ(captions, std::vector<std::string>{"Untitled.hds"});
  EXPECT_TRUE(d.doc.SaveEnabled);
  EXPECT_FALSE(d.doc.ChangeEnabled);
  // The loop runs over all the fields, not just the four in use: those beyond the new polyphony
  // must be both disabled and emptied.
  for (int k = 0; k < kNoteFieldCount; ++k) {
    EXPECT_EQ(d.doc.FieldEnabled[k], k < 4) << k;
    EXPECT_EQ(d.doc.Fields[k], k < 4 ? "x" : "") << k;
  }
}

TEST(EditorNew, AnAnswerOutsideTwoToTwelveChangesNothing) {
  // 1 and 13 are the nearest whole numbers outside the range, two answers hold no number, and
  // nullopt is no answer at all.
  for (const std::optional<std::string>& answer :
       std::vector<std::optional<std::string>>{"1", "13", "", "none", std::nullopt}) {
    Doc d({"[Notes]", "4C/4E/4G"});
    d.host.inputs = {answer};
    d.doc.New();
    EXPECT_EQ(d.doc.Lines.size(), 2u);
    EXPECT_EQ(d.doc.Polyphony, 3);
    EXPECT_EQ(d.doc.EditorPath, "");
  }
}

TEST(EditorNew, UnsavedChangesAreKeptWhenTheUserSaysNo) {
  Doc d({"[Notes]", "4C/4E/4G"});
  d.doc.EditorDirty = true;
  d.host.answers = {Answer::No};
  d.doc.New();
  EXPECT_EQ(d.host.MessageTexts(),
            std::vector<std::string>{"You haven't yet saved the current file.  Should I discard your changes?"});
  EXPECT_EQ(d.doc.Lines.size(), 2u);
  EXPECT_TRUE(d.doc.EditorDirty);
}

// Each test gets its own scratch folder, removed with the fixture. Path only builds a name and
// creates nothing, so a test can also name a file that does not exist.
struct EditorFiles : ::testing::Test {
  QTemporaryDir dir;
  std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
  static PolyDurEditor::PathPicker Returns(std::string path, std::vector<std::string>* calls = nullptr) {
    // The path is copied into the picker, which outlives this call. `calls` is kept as a bare
    // pointer, so the caller's vector must live as long as the picker is used.
    return [path, calls](const std::string& folder, const std::string& file) {
      if (calls) *calls = {folder, file};
      return path;
    };
  }
};

TEST_F(EditorFiles, OpenAndSaveKeepTheFileBytes) {
  // Windows-1252 bytes and no line break after the last line.
  const std::string bytes = "Name=Caf\xe9\r\nPolyphony=2\r\n[Notes]\r\n4C3/4E3\r\n\r\n4D3/4F3";
  testkit::WriteBytes(Path("song.hds"), bytes);
  Doc d;
  std::vector<std::string> openArgs;
  d.doc.Open(Returns(Path("song.hds"), &openArgs));
  EXPECT_EQ(openArgs, (std::vector<std::string>{"/music", ""}));
  EXPECT_EQ(d.doc.EditorPath, Path("song.hds"));
  // The empty line between the two note lines counts as a line of its own; dropping it would
  // change the saved bytes.
  EXPECT_EQ(d.doc.Lines.size(), 6u);
  // In memory the text is UTF-8: the single byte e9 becomes c3 a9, and saving has to turn it back
  // into e9 for the byte comparison below to hold.
  EXPECT_EQ(d.doc.Lines[0], "Name=Caf\xc3\xa9");
  EXPECT_EQ(d.doc.Polyphony, 2);
  EXPECT_TRUE(d.doc.ChangeEnabled);
  EXPECT_TRUE(d.doc.SaveEnabled);
  EXPECT_EQ(d.doc.EditorInitDir, "");
  EXPECT_FALSE(d.doc.FieldEnabled[2]);
  EXPECT_EQ(d.host.LastPointer(), tz::Pointer::Default);

  std::vector<std::string> saveArgs;
  d.doc.EditorDirty = true;
  d.doc.SaveAs(Returns(Path("copy.hds"), &saveArgs));
  // Opening emptied the start folder, so the save picker is offered no folder and the full path of
  // the open file instead.
  EXPECT_EQ(saveArgs, (std::vector<std::string>{"", Path("song.hds")}));
  EXPECT_EQ(testkit::ReadBytes(Path("copy.hds")), bytes);
  EXPECT_EQ(d.doc.EditorPath, Path("copy.hds"));
  EXPECT_FALSE(d.doc.EditorDirty);
}

// Header lines the editor does not edit (the percussion voices, a key of a later version) stay
// where they stood when a note line is changed and the song saved.
TEST_F(EditorFiles, HeaderLinesItDoesNotEditSurviveAnEdit) {
  const std::vector<std::string> before = {"NAME=Beat",   "POLYDUR=TRUE", "POLYPHONY=3",   "PERCUSSION VOICES=2,3",
                                           "SWING=LIGHT", "[NOTES]",      "4C/4C--/4F#--", "4D/x/4F#--"};
  testkit::WriteBytes(Path("beat.hds"), testkit::JoinCrLf(before));
  Doc d;
  d.doc.Open(Returns(Path("beat.hds")));
  d.doc.ClickLine(7);
  // Only the second voice is typed; the first and third come from the line shown in the fields.
  d.doc.Fields[1] = "4D--";
  d.doc.AppendOrChange(true);
  d.doc.SaveAs(Returns(Path("beat.hds")));
  std::vector<std::string> after = before;
  after[7] = "4D3/4D--3/4F#--3";  // the editor writes each field's bridge digit
  EXPECT_EQ(testkit::ReadBytes(Path("beat.hds")), testkit::JoinCrLf(after));
  tz::ScriptedHost host;
  const song::SongReadResult read = song::ReadSongText(testkit::ReadBytes(Path("beat.hds")), "beat.hds", {}, host);
  // Voice n is bit n-1, so voices 2 and 3 give 0b110. Reading the saved file with the song reader
  // shows that the header line still has its effect, not just its text.
  EXPECT_EQ(read.PercussionVoices, 0b110);
}

// A song saved by a Linux editor opens line by line; the editor saves it with CR LF.
TEST_F(EditorFiles, LfFileOpensLineByLineAndIsSavedWithCrLf) {
  testkit::WriteBytes(Path("lf.hds"), "Polyphony=2\n[Notes]\n4C3/4E3\n4D3/4F3\n");
  Doc d;
  d.doc.Open(Returns(Path("lf.hds")));
  // The break after the last note line yields a fifth, empty line. Joining the lines with CR LF on
  // saving then ends the file with a break again.
  EXPECT_EQ(d.doc.Lines, (std::vector<std::string>{"Polyphony=2", "[Notes]", "4C3/4E3", "4D3/4F3", ""}));
  EXPECT_EQ(d.doc.Polyphony, 2);
  EXPECT_TRUE(d.host.shown.empty());  // no line lacks a field
  d.doc.SaveAs(Returns(Path("lf.hds")));
  EXPECT_EQ(testkit::ReadBytes(Path("lf.hds")), "Polyphony=2\r\n[Notes]\r\n4C3/4E3\r\n4D3/4F3\r\n");
}

TEST_F(EditorFiles, SavingAShorterTextReplacesTheWholeFile) {
  testkit::WriteBytes(Path("song.hds"), "Polyphony=3\r\n[Notes]\r\n4C/4E/4G\r\n4D/4F/4A\r\n4E/4G/4B\r\n");
  Doc d;
  d.doc.Open(Returns(Path("song.hds")));
  // The file ends with a line break, so index 5 is the empty last line. Deleting it along with
  // index 4 is why the saved text has no final break.
  d.doc.SetSelected(4, true);
  d.doc.SetSelected(5, true);
  d.doc.DeleteOrInsert(false);
  d.doc.SaveAs(Returns(Path("song.hds")));
  EXPECT_EQ(testkit::ReadBytes(Path("song.hds")), "Polyphony=3\r\n[Notes]\r\n4C/4E/4G\r\n4D/4F/4A");
}

TEST_F(EditorFiles, AFailedSaveKeepsTheOldFileAndTheUnsavedState) {
  testkit::WriteBytes(Path("song.hds"), "[Notes]\r\n4C/4E/4G");
  Doc d;
  d.doc.Open(Returns(Path("song.hds")));
  d.doc.EditorDirty = true;
  // The folder does not exist, so the file cannot be created there. The document must go on
  // pointing at song.hds, still unsaved, as if no save had been tried.
  const std::string bad = Path("missing-folder/song.hds");
  d.doc.SaveAs(Returns(bad));
  ASSERT_EQ(d.host.MessageTexts().size(), 1u);
  // `rfind` from position 0 tests for a prefix, leaving the rest of the message open.
  EXPECT_EQ(d.host.MessageTexts()[0].rfind("The file could not be saved:\r\n" + bad, 0), 0u);
  EXPECT_TRUE(d.doc.EditorDirty);
  EXPECT_EQ(d.doc.EditorPath, Path("song.hds"));
  EXPECT_EQ(testkit::ReadBytes(Path("song.hds")), "[Notes]\r\n4C/4E/4G");
}

TEST_F(EditorFiles, AFileThatCannotBeReadChangesNothing) {
  Doc d({"[Notes]", "4C/4E/4G"});
  d.doc.Open(Returns(Path("nothing.hds")));
  EXPECT_EQ(d.host.MessageTexts(), std::vector<std::string>{"The file could not be opened:\r\n" + Path("nothing.hds")});
  EXPECT_EQ(d.doc.Lines.size(), 2u);
  EXPECT_EQ(d.doc.EditorPath, "");
  // A successful open empties the start folder; a failed one must leave it for the next try.
  EXPECT_EQ(d.doc.EditorInitDir, "/music");
}

TEST_F(EditorFiles, OpeningOverUnsavedChangesAsksFirst) {
  Doc d({"[Notes]", "4C/4E/4G"});
  d.doc.EditorDirty = true;
  bool picked = false;
  d.host.answers = {Answer::No};
  d.doc.Open([&](const std::string&, const std::string&) {
    picked = true;
    return std::string();
  });
  EXPECT_EQ(d.host.MessageTexts(),
            std::vector<std::string>{"You haven't yet saved the current file.  Should I open another one anyway?"});
  // The question comes before the picker, so a No means that no file is ever chosen.
  EXPECT_FALSE(picked);
  EXPECT_TRUE(d.doc.EditorDirty);
}

// A visible window is merely hidden by its close box or by code, without a question even when
// there are unsaved changes. Code on a hidden window and the other modes really close, and these
// ask only when there is unsaved work.
TEST(EditorClose, DecidesByModeVisibilityAndUnsavedChanges) {
  struct Case {
    CloseMode mode;
    bool visible, dirty;
    std::optional<Answer> answer;  // nullopt: no question expected
    CloseDecision decision;
  } cases[] = {
      {CloseMode::CloseBox, true, true, std::nullopt, CloseDecision::Hide},
      {CloseMode::Code, true, true, std::nullopt, CloseDecision::Hide},
      {CloseMode::Code, false, false, std::nullopt, CloseDecision::Close},
      {CloseMode::Code, false, true, Answer::No, CloseDecision::Stay},
      {CloseMode::Code, false, true, Answer::Yes, CloseDecision::Close},
      {CloseMode::OwnerClosing, true, true, Answer::No, CloseDecision::Stay},
      {CloseMode::SystemShutdown, true, true, Answer::Yes, CloseDecision::Close},
      {CloseMode::TaskManager, true, false, std::nullopt, CloseDecision::Close},
  };
  for (const Case& c : cases) {
    Doc d;
    d.doc.EditorDirty = c.dirty;
    if (c.answer) d.host.answers = {*c.answer};
    EXPECT_EQ(d.doc.QueryUnload(c.mode, c.visible), c.decision);
    const std::vector<std::string> asked = d.host.MessageTexts();
    if (c.answer) {
      EXPECT_EQ(asked, std::vector<std::string>{"The current file in the Polydur edit window has not yet been saved.  "
                                                "Should I exit anyway?"});
      // A Yes gives up the changes and clears the flag, so a later close would not ask again; a No
      // keeps it set.
      EXPECT_EQ(d.doc.EditorDirty, *c.answer == Answer::No);
    } else {
      EXPECT_TRUE(asked.empty());
      EXPECT_EQ(d.doc.EditorDirty, c.dirty);
    }
    // The mode is recorded whatever the decision, even when the window stays or is only hidden.
    EXPECT_EQ(d.doc.LastCloseMode, c.mode);
  }
}

}  // namespace
}  // namespace editor
