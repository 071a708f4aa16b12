#include "app/ChannelPanel.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QValidator>
#include <algorithm>

namespace app {
namespace {

// The character code a key press gives, as the field entry rules read it; -1 for keys that
// produce no character (arrows, Delete, Tab ...), which the line edit handles itself.
int KeyAscii(const QKeyEvent* e) {
  if (e->key() == Qt::Key_Backspace) return 8;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return 13;
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return -1;
  const QString t = e->text();
  if (t.isEmpty() || !t.at(0).isPrint()) return -1;
  return t.at(0).unicode();
}

// Pasting (keys or the context menu) and dropping insert text without key presses: the field
// takes such a text only when its keys would have let every character through.
class InsertedTextFilter : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    return PerformanceSettings::InsertedTextPasses(input.toStdString()) ? Acceptable : Invalid;
  }
};

}  // namespace

ChannelPanel::ChannelPanel(PerformanceSettings& perf, QWidget* parent) : QGroupBox(parent), perf_(perf) {
  setObjectName("Frame1");
  setToolTip(kFrameTip);
  const char* labelNames[3] = {"Label6", "Label7", "Label8"};
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 2, 6, 2);
  grid->setHorizontalSpacing(4);
  for (int i = 0; i < 3; ++i) {
    valueFields[i] = new QLineEdit(this);
    valueFields[i]->setObjectName(QString("Text1_%1").arg(i));
    valueFields[i]->setMaxLength(3);
    valueFields[i]->setAlignment(Qt::AlignRight);
    valueFields[i]->setToolTip(kFieldTips[i]);
    valueFields[i]->setFixedWidth(valueFields[i]->fontMetrics().horizontalAdvance("0000") + 8);
    valueFields[i]->setValidator(new InsertedTextFilter(valueFields[i]));
    valueFields[i]->installEventFilter(this);
    Labels[i] = new QLabel(kFieldLabels[i], this);
    Labels[i]->setObjectName(labelNames[i]);
    Labels[i]->setBuddy(valueFields[i]);
    Labels[i]->installEventFilter(this);
    steppers[i] = new QScrollBar(Qt::Vertical, this);
    steppers[i]->setObjectName(QString("VScroll1_%1").arg(i));
    steppers[i]->setRange(-1, 1);  // top -1, bottom 1, resting 0
    steppers[i]->setValue(0);
    steppers[i]->setFixedHeight(valueFields[i]->sizeHint().height());
    // One row, each label beside its field, as the panel is only a line high.
    Labels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(Labels[i], 0, i * 3);
    grid->addWidget(valueFields[i], 0, i * 3 + 1);
    grid->addWidget(steppers[i], 0, i * 3 + 2);
    connect(valueFields[i], &QLineEdit::textEdited, this,
            [this, i](const QString& t) { perf_.Text[i] = t.toStdString(); });
    connect(steppers[i], &QScrollBar::valueChanged, this, [this, i](int value) {
      if (value == 0) return;
      {
        const QSignalBlocker block(steppers[i]);
        steppers[i]->setValue(0);
      }
      perf_.StepperChanged(i, value);
    });
  }
  perf_.OnPanelChanged = [this] { Refresh(); };
  Refresh();
}

ChannelPanel::~ChannelPanel() { perf_.OnPanelChanged = nullptr; }

void ChannelPanel::FitTitle() {
  // The caption and the three labelled fields are long for the designed width: a smaller font
  // keeps all of them readable.
  auto needed = [this] {
    layout()->invalidate();
    return std::max(fontMetrics().horizontalAdvance(title()) + 16, layout()->minimumSize().width());
  };
  while (needed() > width() && font().pointSizeF() > 6.0) {
    QFont smaller = font();
    smaller.setPointSizeF(smaller.pointSizeF() - 0.5);
    setFont(smaller);
    for (QLineEdit* field : valueFields) field->setFixedWidth(field->fontMetrics().horizontalAdvance("0000") + 8);
  }
}

void ChannelPanel::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  FitTitle();
}

void ChannelPanel::Refresh() {
  setTitle(QString::fromStdString(perf_.FrameCaption()));
  FitTitle();
  for (int i = 0; i < 3; ++i) {
    const QString t = QString::fromStdString(perf_.Text[i]);
    if (valueFields[i]->text() != t) valueFields[i]->setText(t);
  }
}

void ChannelPanel::mousePressEvent(QMouseEvent* event) {
  const int button = event->button() == Qt::LeftButton ? 1 : event->button() == Qt::RightButton ? 2 : 0;
  perf_.MouseDown(button);
  event->accept();
}

int ChannelPanel::FieldOf(QObject* watched) const {
  for (int i = 0; i < 3; ++i)
    if (watched == valueFields[i]) return i;
  return -1;
}

bool ChannelPanel::eventFilter(QObject* watched, QEvent* event) {
  // A press on a label is the label's own: it must not pass on to the frame and step the channel.
  if (std::find(Labels.begin(), Labels.end(), watched) != Labels.end())
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
  const int i = FieldOf(watched);
  if (i < 0) return QGroupBox::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    int key = KeyAscii(static_cast<QKeyEvent*>(event));
    if (key < 0) return false;
    perf_.Text[i] = valueFields[i]->text().toStdString();
    return !perf_.KeyPress(i, key);  // a swallowed key never reaches the field
  }
  if (event->type() == QEvent::FocusOut) {
    // A message box or menu taking the focus is no leaving of the field.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      perf_.Text[i] = valueFields[i]->text().toStdString();
      perf_.EnterField(i);
    }
  }
  return false;
}

}  // namespace app
