// Loaded into the installed program with LD_PRELOAD by the install test. It watches the program
// from inside, as a user would see it, and writes what it saw to the file named by
// TZ_PROBE_REPORT: the pictures the maps show, the folder "&Load song..." opens in, every message.
// It answers each dialog the way a user closing it would, then closes the main window by its
// close box, so the program shuts down (and writes its settings) as it does for a user.
// With TZ_PROBE_PLAY set it takes the device dialog's preselected output with OK instead, presses
// the play button and reports whether the on-screen keyboard marked notes while the song played.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QListView>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

namespace {

constexpr int kTickMs = 50;
constexpr int kGiveUpTicks = 600;  // 30 s: a program that never settles is a failure, not a hang
constexpr int kSettleTicks = 10;   // let queued start-up work (the song argument, layouts) run
constexpr int kPlayTicks = 60;     // 3 s of the song

void Report(const QString& line) {
  QFile file(qEnvironmentVariable("TZ_PROBE_REPORT"));
  if (!file.open(QIODevice::Append | QIODevice::Text)) return;
  QString flat = line;
  flat.replace("\r\n", "|").replace('\n', '|');
  file.write((flat + "\n").toUtf8());
}

bool PlayMode() { return !qEnvironmentVariableIsEmpty("TZ_PROBE_PLAY"); }

// Clicks the button of `window` named `name` (its object name, else its caption) once the
// probe's tick has returned: the play button plays inside its click, and the probe must go on
// watching meanwhile.
void Click(QWidget* window, const QString& name) {
  for (auto* button : window->findChildren<QAbstractButton*>())
    if (button->objectName() == name || button->text() == name) {
      QTimer::singleShot(0, button, &QAbstractButton::click);
      return;
    }
  Report("no button " + name);
}

// Triggers the menu entry of `window` with this caption once the probe's tick has returned.
void Trigger(QWidget* window, const QString& caption) {
  for (auto* action : window->findChildren<QAction*>())
    if (action->text() == caption) {
      QTimer::singleShot(0, action, &QAction::trigger);
      return;
    }
  Report("no menu entry " + caption);
}

// Pixels of `shown` (from its top-left corner) that differ from `expected`; -1 when `shown` is
// too small to hold it.
qint64 DifferingPixels(const QImage& shown, const QImage& expected) {
  if (expected.isNull() || shown.width() < expected.width() || shown.height() < expected.height()) return -1;
  const QImage a = shown.convertToFormat(QImage::Format_RGB32);
  const QImage b = expected.convertToFormat(QImage::Format_RGB32);
  qint64 differ = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) differ += a.pixel(x, y) != b.pixel(x, y);
  return differ;
}

// Which installed picture a picture box shows: its file name, or "other".
QString ShownPicture(QWidget* host, const QString& fileName) {
  if (!host) return "missing";
  const QImage expected(qEnvironmentVariable("TZ_PROBE_DATA") + "/" + fileName);
  const qint64 differ = DifferingPixels(host->grab().toImage(), expected);
  return differ == 0 ? fileName : QString("other (%1 pixels differ)").arg(differ);
}

class Probe : public QObject {
 public:
  Probe() {
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_.start(kTickMs);
  }

 private:
  void Tick() {
    if (++ticks_ > kGiveUpTicks) {
      Report("timeout");
      QCoreApplication::exit(3);
      return;
    }
    if (AnswerDialogs()) return;
    QMainWindow* main = MainWindow();
    if (!main) return;
    if (++quietTicks_ < kSettleTicks) return;
    quietTicks_ = 0;
    switch (step_++) {
      case 0:
        // A song named on the command line opens once the synthesizer chosen in the device
        // dialog has started: play only when it is there.
        if (PlayMode() && SongLines(main) == 0) {
          --step_;
          break;
        }
        Report("title: " + main->windowTitle());
        if (auto* list = main->findChild<QListView*>("List1"))
          Report("song lines: " + QString::number(list->model()->rowCount()));
        Report("fretboard picture: " + ShownPicture(main->findChild<QWidget*>("Picture1Host"), "Guitar.png"));
        if (PlayMode()) {
          keyboardBefore_ = Keyboard(main);
          Click(main, "Command2");
          playTicks_ = kPlayTicks;
        } else {
          Trigger(main, "&Load song...");  // its folder is reported as the dialog is answered
        }
        break;
      case 1:
        if (playTicks_ > 0) {
          --step_;
          quietTicks_ = kSettleTicks;  // the song plays on: watch every tick
          notesMarked_ = notesMarked_ || Keyboard(main) != keyboardBefore_;
          if (--playTicks_ > 0) break;
          quietTicks_ = 0;
          Report(QString("keyboard marked notes while playing: ") + (notesMarked_ ? "yes" : "no"));
          Click(main, "Command1");
          ++step_;
        }
        main->showMaximized();
        break;
      case 2:
        Report("dulcimer picture: " + ShownPicture(main->findChild<QWidget*>("PicHDMapHost"), "HD15-14B.png"));
        main->close();
        break;
      default: break;  // closing: the dialogs it may still show are answered above
    }
  }

  static int SongLines(QMainWindow* main) {
    auto* list = main->findChild<QListView*>("List1");
    return list ? list->model()->rowCount() : 0;
  }

  // Closes the dialog in front, as Escape or the close box would; true when there was one.
  bool AnswerDialogs() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        Report("message: " + box->text());
        if (QAbstractButton* escape = box->escapeButton()) escape->click();
        else box->reject();
        quietTicks_ = 0;
        return true;
      }
      if (auto* files = qobject_cast<QFileDialog*>(w)) {
        Report("file dialog folder: " + files->directory().absolutePath());
        files->reject();
        quietTicks_ = 0;
        return true;
      }
      if (auto* dialog = qobject_cast<QDialog*>(w)) {
        Report("dialog: " + dialog->objectName());
        if (PlayMode() && dialog->objectName() == "frmDevCap") Click(dialog, "&OK");
        else dialog->reject();
        quietTicks_ = 0;
        return true;
      }
    }
    return false;
  }

  static QMainWindow* MainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible()) return main;
    return nullptr;
  }

  static QImage Keyboard(QWidget* main) {
    QWidget* keyboard = main->findChild<QWidget*>("picKlavHost");
    return keyboard ? keyboard->grab().toImage() : QImage();
  }

  QTimer timer_;
  QImage keyboardBefore_;
  bool notesMarked_ = false;
  int playTicks_ = 0;
  int ticks_ = 0;
  int quietTicks_ = 0;
  int step_ = 0;
};

void StartProbe() {
  if (qEnvironmentVariableIsEmpty("TZ_PROBE_REPORT")) return;
  new Probe;  // lives as long as the program
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
