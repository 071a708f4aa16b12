#pragma once
// The widget that shows a PictureBox: it paints the box's screen and reports mouse presses in
// picture pixels. It holds no logic of its own.
#include <QPointF>
#include <QWidget>

#include "maps/PictureBox.h"

namespace app {

class PictureBoxView : public QWidget {
  Q_OBJECT

 public:
  // autoSize: the widget takes the size of the box's picture, as the instrument pictures do.
  PictureBoxView(maps::PictureBox& box, bool autoSize, QWidget* parent = nullptr);
  ~PictureBoxView() override;

 signals:
  void mouseDown(Qt::MouseButton button, QPointF pixel);
  void mouseUp(Qt::MouseButton button, QPointF pixel);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BoxChanged();

  maps::PictureBox& box_;
  bool autoSize_;
};

}  // namespace app
