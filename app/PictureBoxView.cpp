#include "app/PictureBoxView.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

namespace app {

PictureBoxView::PictureBoxView(maps::PictureBox& box, bool autoSize, QWidget* parent)
    : QWidget(parent), box_(box), autoSize_(autoSize) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A click takes the focus, so a channel panel field being left stores what was typed before
  // the click is handled (a note on the keyboard then plays with the new instrument).
  setFocusPolicy(Qt::ClickFocus);
  box_.OnChanged = [this] { BoxChanged(); };
  box_.SetVisible(false);  // not on screen until the window shows it
  BoxChanged();
}

PictureBoxView::~PictureBoxView() { box_.OnChanged = nullptr; }

void PictureBoxView::BoxChanged() {
  if (autoSize_ && !box_.Size().isEmpty() && size() != box_.Size()) setFixedSize(box_.Size());
  update();
}

void PictureBoxView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  if (!box_.Screen().isNull()) p.drawImage(0, 0, box_.Screen());
}

void PictureBoxView::mousePressEvent(QMouseEvent* event) {
  // Taking the focus may show a message first (a rejected field entry); the button released while
  // it was up never comes here, so a press whose button is no longer down is dropped rather than
  // starting a note that nothing would end.
  if (!(QGuiApplication::mouseButtons() & event->button())) return;
  emit mouseDown(event->button(), event->position());
}

void PictureBoxView::mouseReleaseEvent(QMouseEvent* event) { emit mouseUp(event->button(), event->position()); }

void PictureBoxView::showEvent(QShowEvent*) { box_.SetVisible(true); }

void PictureBoxView::hideEvent(QHideEvent*) { box_.SetVisible(isVisible()); }

}  // namespace app
