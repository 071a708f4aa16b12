#pragma once
// The PolyDur editor's document: the file's lines as the list shows them, the selection, the
// twelve note fields, and the commands of the window (new, open, save, append, change, delete,
// insert, closing). PolyDurEditorWindow shows this state and forwards its controls' events here.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Host.h"
#include "common/TextCodec.h"

namespace editor {

inline constexpr int kNoteFieldCount = 12;

// How a request to close the editor came.
enum class CloseMode { CloseBox, Code, SystemShutdown, TaskManager, OwnerClosing };
enum class CloseDecision { Close, Hide, Stay };
enum class FocusTarget { None, Field1, List };
enum class DefaultButton { Append, Change };

class PolyDurEditor {
 public:
  // Picks a path for the open or save dialog from its initial folder and file; "" cancels.
  using PathPicker = std::function<std::string(const std::string& InitialFolder, const std::string& InitialFile)>;

  PolyDurEditor(tz::Host& host, std::string MusicFolder);

  // Fills the list from a text; asks once whether to fill lines that lack channels.
  void LoadEditorText(const std::string& text);
  // Enables the first Polyphony fields (set to "x" when ResetText), empties the others.
  void SetNoteFields(bool ResetText);

  // The list's current line changed by a click: it shows in the note fields.
  void ClickLine(int index);
  // The current line moved without changing the selection (keyboard, Ctrl+click): it shows too.
  void SetCurrent(int index);
  void SetSelected(int index, bool selected);
  void SelectOnly(int index);  // current and the only one selected
  int SelectedCount() const;

  void AppendOrChange(bool change);
  void DeleteOrInsert(bool insert);
  void New();
  void Open(const PathPicker& pickOpen);
  void SaveAs(const PathPicker& pickSave);
  // A request to close; `visible` tells whether the window is shown.
  CloseDecision QueryUnload(CloseMode mode, bool visible);

  // All lines, each followed by CR LF except the last.
  std::string JoinedText() const;
  // The number of note fields in use (Polyphony limited to the twelve fields).
  int FieldCount() const;

  // Editor state.
  int16_t Polyphony = 6;
  std::string EditorPath;
  bool EditorDirty = false;
  std::string EditorInitDir;
  CloseMode LastCloseMode = CloseMode::CloseBox;
  int16_t IgnoreFromChannel = 0;
  tz::TextEncoding Encoding = tz::TextEncoding::Utf8;  // how the file was read; it is written back so

  // The list.
  std::vector<std::string> Lines;
  std::vector<bool> Selected;
  int Current = -1;

  // The note fields and the window's control state.
  std::array<std::string, kNoteFieldCount> Fields{"x", "x", "x", "x", "x", "x"};
  std::array<bool, kNoteFieldCount> FieldEnabled{true, true, true, true, true, true};
  bool ChangeEnabled = false;
  bool SaveEnabled = false;
  DefaultButton Default = DefaultButton::Append;
  FocusTarget Focus = FocusTarget::None;  // where the focus should go after a command

  // Called with EditorPath whenever the caption should show it.
  std::function<void(const std::string&)> CaptionChanged;

 private:
  bool AskDiscard(const std::string& question);
  void ShowCurrentInFields();
  void Caption();

  tz::Host& host_;
};

}  // namespace editor
