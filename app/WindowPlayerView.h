#pragma once
// The main window as the playback sees it: lineList's selection, the two check boxes, the
// instrument displays and the controls the playback enables and disables.
#include <functional>
#include <map>
#include <optional>

#include "player/PlayerView.h"

class QListView;
class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;
namespace maps {
struct InstrumentDisplays;
}
namespace app {
class PerformanceSettings;
}

namespace app {

struct WindowControls {
  QWidget* window = nullptr;
  QListView* lineList = nullptr;
  QCheckBox* highlightCheck = nullptr;
  QCheckBox* animationCheck = nullptr;
  QLabel* noteTextLabel = nullptr;
  QPushButton* playButton = nullptr;
  // Enables or disables every control a playback locks (FormEnableToggle).
  std::function<void(bool)> setEnabled;
  std::function<void(bool playing)> showPlayPicture;
};

// List and label changes made while a song plays are collected and applied when the event loop
// next runs (during the wait), so the work between two notes of one moment stays tiny; reads
// apply what is pending first.
class WindowPlayerView : public player::PlayerView {
 public:
  WindowPlayerView(WindowControls controls, maps::InstrumentDisplays& displays, const PerformanceSettings& perf);

  std::vector<int> SelectedIndexes() const override;
  void SetSelected(int index, bool selected) override;
  int CurrentIndex() const override;
  void SetCurrentIndex(int index) override;
  int TopIndex() const override;
  void SetTopIndex(int index) override;
  bool IsMaximized() const override;
  bool HighlightLines() const override;
  bool ShowAnimation() const override;
  void ShowNote(int32_t Nr, int32_t OnOff) override;
  void ShowHammer(int32_t Nr, int32_t OnOff, int16_t Bridge) override;
  bool HDMapShown() const override;
  bool FretMapShown() const override;
  void ClearNoteMarks() override;
  void RepaintFretMap() override;
  void SetNoteText(const std::string& text) override;
  void FormEnableToggle(bool value) override;
  void ShowPlayPicture(bool playing) override;
  std::string ChannelPanelTag() const override;

 private:
  void Schedule();
  void Flush() const;

  WindowControls c_;
  mutable std::map<int, bool> pendingSelection_;
  mutable std::optional<int> pendingCurrent_;
  mutable std::optional<int> pendingTop_;
  mutable std::optional<std::string> pendingNoteText_;
  mutable bool scheduled_ = false;
  maps::InstrumentDisplays& d_;
  const PerformanceSettings& perf_;
};

}  // namespace app
