#include "app/WindowPlayerView.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QThread>
#include <algorithm>

#include "app/PerformanceSettings.h"
#include "maps/InstrumentDisplays.h"

namespace app {

WindowPlayerView::WindowPlayerView(WindowControls controls, maps::InstrumentDisplays& displays,
                                   const PerformanceSettings& perf)
    : c_(std::move(controls)), d_(displays), perf_(perf) {
  // The check boxes stay usable during a playback: their state reaches the engine at once.
  check1_ = c_.highlightCheck->isChecked();
  check2_ = c_.animationCheck->isChecked();
  QObject::connect(c_.highlightCheck, &QCheckBox::toggled, c_.lineList, [this](bool on) { check1_ = on; });
  QObject::connect(c_.animationCheck, &QCheckBox::toggled, c_.lineList, [this](bool on) { check2_ = on; });
  TakeWindowState();
}

void WindowPlayerView::Schedule() {
  pending_ = true;
  if (scheduled_ || (playing_ && QThread::currentThread() != c_.lineList->thread())) return;
  scheduled_ = true;
  // The list is the context: when the window goes, a pending call goes with it.
  QMetaObject::invokeMethod(
      c_.lineList, [this] { Flush(); }, Qt::QueuedConnection);
}

void WindowPlayerView::ShowPending() {
  std::lock_guard lock(mutex_);
  if (!pending_ || scheduled_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(
      c_.lineList, [this] { Flush(); }, Qt::QueuedConnection);
}

void WindowPlayerView::Queue(std::function<void()> work) {
  if (QThread::currentThread() == c_.lineList->thread()) {
    // On the GUI thread (the start and the end of a playback): now, after what is queued.
    Flush();
    work();
    return;
  }
  std::lock_guard lock(mutex_);
  pendingWork_.push_back(std::move(work));
  Schedule();
}

void WindowPlayerView::TakeWindowState() {
  maximized_ = c_.window->isMaximized();
  const auto& hd = d_.Dulcimer.dulcimerPicture;
  hdMapShown_ = hd.HoldsPicture() && hd.Visible();
  const auto& fret = d_.Fretboard.fretboardPicture;
  fretMapShown_ = fret.HoldsPicture() && fret.Visible();
  const QModelIndex top = c_.lineList->indexAt(QPoint(1, 1));
  const QModelIndex current = c_.lineList->currentIndex();
  std::lock_guard lock(mutex_);
  top_ = top.isValid() ? top.row() : 0;
  current_ = current.isValid() ? current.row() : -1;
}

void WindowPlayerView::Flush() {
  std::map<int, bool> selection;
  std::optional<int> current, top;
  std::optional<std::string> noteText;
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(mutex_);
    scheduled_ = false;
    pending_ = false;
    selection.swap(pendingSelection_);
    current.swap(pendingCurrent_);
    top.swap(pendingTop_);
    noteText.swap(pendingNoteText_);
    work.swap(pendingWork_);
  }
  QAbstractItemModel* model = c_.lineList->model();
  QItemSelectionModel* selectionModel = c_.lineList->selectionModel();
  if (top) {
    const QModelIndex item = model->index(*top, 0);
    if (item.isValid()) c_.lineList->scrollTo(item, QAbstractItemView::PositionAtTop);
  }
  if (current) {
    const QModelIndex item = model->index(*current, 0);
    // The current item moves without touching the selection, which the playback sets itself.
    if (item.isValid()) selectionModel->setCurrentIndex(item, QItemSelectionModel::NoUpdate);
  }
  for (const auto& [row, on] : selection) {
    const QModelIndex item = model->index(row, 0);
    if (item.isValid()) selectionModel->select(item, on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
  }
  if (noteText) c_.noteTextLabel->setText(QString::fromStdString(*noteText));
  for (const auto& w : work) w();
  TakeWindowState();
}

std::vector<int> WindowPlayerView::SelectedIndexes() const {
  if (playing_) {
    std::lock_guard lock(mutex_);
    return selectedAtStart_;
  }
  const_cast<WindowPlayerView*>(this)->Flush();
  std::vector<int> rows;
  for (const QModelIndex& index : c_.lineList->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void WindowPlayerView::SetSelected(int index, bool selected) {
  std::lock_guard lock(mutex_);
  pendingSelection_[index] = selected;
  Schedule();
}

int WindowPlayerView::CurrentIndex() const {
  std::lock_guard lock(mutex_);
  if (pendingCurrent_) return *pendingCurrent_;
  if (playing_) return current_;
  const QModelIndex current = c_.lineList->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void WindowPlayerView::SetCurrentIndex(int index) {
  std::lock_guard lock(mutex_);
  pendingCurrent_ = index;
  current_ = index;
  Schedule();
}

int WindowPlayerView::TopIndex() const {
  std::lock_guard lock(mutex_);
  if (pendingTop_) return *pendingTop_;
  if (playing_) return top_;
  const QModelIndex top = c_.lineList->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

void WindowPlayerView::SetTopIndex(int index) {
  std::lock_guard lock(mutex_);
  pendingTop_ = index;
  top_ = index;
  Schedule();
}

bool WindowPlayerView::IsMaximized() const { return maximized_; }
bool WindowPlayerView::HighlightLines() const { return check1_; }
bool WindowPlayerView::ShowAnimation() const { return check2_; }

void WindowPlayerView::ShowNote(int32_t Nr, int32_t OnOff) {
  Queue([this, Nr, OnOff] { maps::ShowNote(d_, Nr, OnOff); });
}

void WindowPlayerView::ShowHammer(int32_t Nr, int32_t OnOff, int16_t Bridge) {
  // Checked again when it runs: the picture may have been hidden meanwhile.
  Queue([this, Nr, OnOff, Bridge] { maps::ShowHammerIfShown(d_, Nr, OnOff, Bridge); });
}

bool WindowPlayerView::HDMapShown() const { return hdMapShown_; }
bool WindowPlayerView::FretMapShown() const { return fretMapShown_; }

void WindowPlayerView::ClearNoteMarks() {
  Queue([this] {
    d_.keyboardPicture.Repaint();
    d_.Staff.staffPicture.Repaint();
  });
}

void WindowPlayerView::RepaintFretMap() {
  Queue([this] { d_.Fretboard.fretboardPicture.Repaint(); });
}

void WindowPlayerView::SetNoteText(const std::string& text) {
  std::lock_guard lock(mutex_);
  pendingNoteText_ = text;
  Schedule();
}

void WindowPlayerView::FormEnableToggle(bool value) {
  Queue([this, value] {
    if (c_.setEnabled) c_.setEnabled(value);
  });
}

void WindowPlayerView::ShowPlayPicture(bool playing) {
  Queue([this, playing] {
    if (c_.showPlayPicture) c_.showPlayPicture(playing);
  });
}

std::string WindowPlayerView::ChannelPanelTag() const {
  if (playing_) {
    std::lock_guard lock(mutex_);
    return panelTag_;
  }
  return perf_.FrameTag();
}

void WindowPlayerView::PlaybackStarting() {
  std::vector<int> selected = SelectedIndexes();
  std::string tag = perf_.FrameTag();
  TakeWindowState();
  std::lock_guard lock(mutex_);
  selectedAtStart_ = std::move(selected);
  panelTag_ = std::move(tag);
  playing_ = true;
}

void WindowPlayerView::PlaybackEnded() {
  playing_ = false;
  Flush();
}

}  // namespace app
