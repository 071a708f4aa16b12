#pragma once
// The program's application object with its last guard: an exception that escapes an event
// handler is caught where Qt delivers the event, handed to `onUnhandled` (which reports it and
// stops the song), and the program goes on.
#include <QApplication>
#include <functional>
#include <string>

namespace tz {

class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  // Gets the exception's description; without it the description goes to stderr.
  std::function<void(const std::string& description)> onUnhandled;

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void Report(const std::string& description);
  bool reporting_ = false;  // an exception while the report itself runs is not reported again
};

}  // namespace tz
