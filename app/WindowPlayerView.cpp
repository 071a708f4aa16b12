#include "app/WindowPlayerView.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <algorithm>

#include "app/PerformanceSettings.h"
#include "maps/InstrumentDisplays.h"

namespace app {

WindowPlayerView::WindowPlayerView(WindowControls controls, maps::InstrumentDisplays& displays,
                                   const PerformanceSettings& perf)
    : c_(std::move(controls)), d_(displays), perf_(perf) {}

void WindowPlayerView::Schedule() {
  if (scheduled_) return;
  scheduled_ = true;
  // The list is the context: when the window goes, a pending call goes with it.
  QMetaObject::invokeMethod(
      c_.lineList, [this] { Flush(); }, Qt::QueuedConnection);
}

void WindowPlayerView::Flush() const {
  scheduled_ = false;
  QAbstractItemModel* model = c_.lineList->model();
  QItemSelectionModel* selection = c_.lineList->selectionModel();
  if (pendingTop_) {
    const QModelIndex item = model->index(*pendingTop_, 0);
    if (item.isValid()) c_.lineList->scrollTo(item, QAbstractItemView::PositionAtTop);
  }
  if (pendingCurrent_) {
    const QModelIndex item = model->index(*pendingCurrent_, 0);
    // The current item moves without touching the selection, which the playback sets itself.
    if (item.isValid()) selection->setCurrentIndex(item, QItemSelectionModel::NoUpdate);
  }
  for (const auto& [row, on] : pendingSelection_) {
    const QModelIndex item = model->index(row, 0);
    if (item.isValid()) selection->select(item, on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
  }
  if (pendingNoteText_) c_.noteTextLabel->setText(QString::fromStdString(*pendingNoteText_));
  pendingSelection_.clear();
  pendingCurrent_.reset();
  pendingTop_.reset();
  pendingNoteText_.reset();
}

std::vector<int> WindowPlayerView::SelectedIndexes() const {
  Flush();
  std::vector<int> rows;
  for (const QModelIndex& index : c_.lineList->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void WindowPlayerView::SetSelected(int index, bool selected) {
  pendingSelection_[index] = selected;
  Schedule();
}

int WindowPlayerView::CurrentIndex() const {
  if (pendingCurrent_) return *pendingCurrent_;
  const QModelIndex current = c_.lineList->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void WindowPlayerView::SetCurrentIndex(int index) {
  pendingCurrent_ = index;
  Schedule();
}

int WindowPlayerView::TopIndex() const {
  if (pendingTop_) return *pendingTop_;
  const QModelIndex top = c_.lineList->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

void WindowPlayerView::SetTopIndex(int index) {
  pendingTop_ = index;
  Schedule();
}

bool WindowPlayerView::IsMaximized() const { return c_.window->isMaximized(); }
bool WindowPlayerView::HighlightLines() const { return c_.highlightCheck->isChecked(); }
bool WindowPlayerView::ShowAnimation() const { return c_.animationCheck->isChecked(); }

void WindowPlayerView::ShowNote(int32_t Nr, int32_t OnOff) { maps::ShowNote(d_, Nr, OnOff); }

void WindowPlayerView::ShowHammer(int32_t Nr, int32_t OnOff, int16_t Bridge) {
  maps::ShowHammerIfShown(d_, Nr, OnOff, Bridge);
}

bool WindowPlayerView::HDMapShown() const {
  const auto& box = d_.Dulcimer.dulcimerPicture;
  return box.HoldsPicture() && box.Visible();
}

bool WindowPlayerView::FretMapShown() const {
  const auto& box = d_.Fretboard.fretboardPicture;
  return box.HoldsPicture() && box.Visible();
}

void WindowPlayerView::ClearNoteMarks() {
  d_.keyboardPicture.Repaint();
  d_.Staff.staffPicture.Repaint();
}

void WindowPlayerView::RepaintFretMap() { d_.Fretboard.fretboardPicture.Repaint(); }

void WindowPlayerView::SetNoteText(const std::string& text) {
  pendingNoteText_ = text;
  Schedule();
}

void WindowPlayerView::FormEnableToggle(bool value) {
  Flush();
  if (c_.setEnabled) c_.setEnabled(value);
}

void WindowPlayerView::ShowPlayPicture(bool playing) {
  if (c_.showPlayPicture) c_.showPlayPicture(playing);
}

std::string WindowPlayerView::ChannelPanelTag() const { return perf_.FrameTag(); }

}  // namespace app
