#include "maps/PictureBox.h"

#include <QPainter>

namespace maps {

QImage ToOpaque(const QImage& image) {
  if (image.isNull()) return {};
  if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB32);
  QImage out(image.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, image);
  return out;
}

void PictureBox::SetPicture(const QImage& picture, bool loaded) {
  picture_ = ToOpaque(picture);
  loaded_ = loaded;
  Repaint();
}

void PictureBox::StoreScreen() {
  picture_ = screen_;
  Changed();
}

void PictureBox::Repaint() {
  screen_ = picture_;
  Changed();
}

void PictureBox::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // Whatever was painted while hidden was never seen; showing starts from the picture.
  if (visible_) Repaint();
}

void PictureBox::Changed() {
  if (OnChanged) OnChanged();
}

}  // namespace maps
