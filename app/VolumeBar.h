#pragma once
// The out-port volume bar volumeBar: level 7 at the top, 1 at the bottom. It is a plain scroll
// bar over -7..-1, so its arrows, keys, wheel and page clicks move the level the way they move
// the handle (an inverted bar over 1..7 moves the handle against its arrows).
#include <QProxyStyle>
#include <QScrollBar>

namespace app {

// The designed bar is short (49 pixels at 96 dpi): with the desktop style's long minimum handle
// the handle would fill the whole groove. This style keeps it one level tall.
class ShortHandleStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_ScrollBarSliderMin) return 5;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

class VolumeBar : public QScrollBar {
 public:
  static constexpr int kTopLevel = 7;
  static constexpr int kBottomLevel = 1;

  explicit VolumeBar(QWidget* parent = nullptr) : QScrollBar(Qt::Vertical, parent) {
    auto* style = new ShortHandleStyle;
    style->setParent(this);  // a widget does not own the style it is given
    setStyle(style);
    setRange(-kTopLevel, -kBottomLevel);
    setSingleStep(1);
    setPageStep(1);  // a handle one level tall, so the level shows in the groove
    SetLevel(kBottomLevel);
  }

  int Level() const { return LevelOf(value()); }
  void SetLevel(int level) { setValue(-level); }
  // The level of a value the bar reports (valueChanged).
  static int LevelOf(int value) { return -value; }
};

}  // namespace app
