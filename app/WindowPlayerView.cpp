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

std::vector<int> WindowPlayerView::SelectedIndexes() const {
  std::vector<int> rows;
  for (const QModelIndex& index : c_.List1->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void WindowPlayerView::SetSelected(int index, bool selected) {
  const QModelIndex item = c_.List1->model()->index(index, 0);
  if (!item.isValid()) return;
  c_.List1->selectionModel()->select(item, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

int WindowPlayerView::CurrentIndex() const {
  const QModelIndex current = c_.List1->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void WindowPlayerView::SetCurrentIndex(int index) {
  const QModelIndex item = c_.List1->model()->index(index, 0);
  // The current item moves without touching the selection, which the playback sets itself.
  if (item.isValid()) c_.List1->selectionModel()->setCurrentIndex(item, QItemSelectionModel::NoUpdate);
}

int WindowPlayerView::TopIndex() const {
  const QModelIndex top = c_.List1->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

void WindowPlayerView::SetTopIndex(int index) {
  const QModelIndex item = c_.List1->model()->index(index, 0);
  if (item.isValid()) c_.List1->scrollTo(item, QAbstractItemView::PositionAtTop);
}

bool WindowPlayerView::IsMaximized() const { return c_.window->isMaximized(); }
bool WindowPlayerView::Check1() const { return c_.Check1->isChecked(); }
bool WindowPlayerView::Check2() const { return c_.Check2->isChecked(); }

void WindowPlayerView::ShowNote(int32_t Nr, int32_t OnOff) { maps::ShowNote(d_, Nr, OnOff); }

void WindowPlayerView::ShowHammer(int32_t Nr, int32_t OnOff, int16_t Bridge) {
  maps::ShowHammerIfShown(d_, Nr, OnOff, Bridge);
}

bool WindowPlayerView::HDMapShown() const {
  const auto& box = d_.Dulcimer.PicHDMap;
  return box.HoldsPicture() && box.Visible();
}

bool WindowPlayerView::FretMapShown() const {
  const auto& box = d_.Fretboard.Picture1;
  return box.HoldsPicture() && box.Visible();
}

void WindowPlayerView::ClearNoteMarks() {
  d_.picKlav.Repaint();
  d_.Staff.PicScale.Repaint();
}

void WindowPlayerView::RepaintFretMap() { d_.Fretboard.Picture1.Repaint(); }

void WindowPlayerView::SetMseNote(const std::string& text) { c_.lblMseNote->setText(QString::fromStdString(text)); }

void WindowPlayerView::FormEnableToggle(bool value) {
  if (c_.setEnabled) c_.setEnabled(value);
}

void WindowPlayerView::ShowPlayPicture(bool playing) {
  if (c_.showPlayPicture) c_.showPlayPicture(playing);
}

std::string WindowPlayerView::ChannelPanelTag() const { return perf_.FrameTag(); }

}  // namespace app
