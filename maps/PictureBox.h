#pragma once
// A picture box as the window shows it: one stored picture, and the screen that shows it.
// Marks painted while it plays go to the screen only; a repaint shows the stored picture alone,
// so one repaint removes every mark painted since. Painting on a hidden box is lost, as it is on
// a window that is not shown.
#include <functional>

#include <QImage>

namespace maps {

class PictureBox {
 public:
  // Stores `picture` and shows it. `loaded` tells whether it is a picture read from a file (the
  // box "holds a picture") or only a drawn background such as a prompt text.
  void SetPicture(const QImage& picture, bool loaded = true);
  // Stores the screen as the picture: what has been drawn becomes the background.
  void StoreScreen();
  void Repaint();
  void SetVisible(bool visible);

  bool HoldsPicture() const { return loaded_ && !picture_.isNull(); }
  bool Visible() const { return visible_; }
  // True when marks can be painted now.
  bool CanPaint() const { return visible_ && !screen_.isNull(); }
  const QImage& Picture() const { return picture_; }
  const QImage& Screen() const { return screen_; }
  // The screen to paint marks on; call Changed() when done.
  QImage& ScreenForPainting() { return screen_; }
  QSize Size() const { return picture_.size(); }
  void Changed();

  // The view that shows the box repaints itself when told.
  std::function<void()> OnChanged;

 private:
  QImage picture_;
  QImage screen_;
  bool loaded_ = false;
  bool visible_ = true;
};

// Every picture on a box is kept as opaque 32-bit RGB, so raster operations work pixel by pixel;
// a picture with transparency is laid over white first.
QImage ToOpaque(const QImage& image);

}  // namespace maps
