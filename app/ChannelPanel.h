#pragma once
// The channel panel channelPanel: instrument and Note ON / Note OFF velocity of one channel, each with
// a stepper; a left or right click on the frame steps the channel. It shows and forwards to a
// PerformanceSettings, which holds the texts and does the work.
#include <QGroupBox>
#include <array>

#include "app/PerformanceSettings.h"

class QLabel;
class QLineEdit;
class QScrollBar;

namespace app {

class ChannelPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit ChannelPanel(PerformanceSettings& perf, QWidget* parent = nullptr);
  ~ChannelPanel() override;

  // Shows the logic's texts and caption (also called by it whenever they change).
  void Refresh();

  std::array<QLabel*, 3> Labels;  // Label6, Label7, Label8
  std::array<QLineEdit*, 3> valueFields;
  std::array<QScrollBar*, 3> steppers;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int FieldOf(QObject* watched) const;
  void FitTitle();

  PerformanceSettings& perf_;
};

}  // namespace app
