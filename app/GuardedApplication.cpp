#include "app/GuardedApplication.h"

#include <exception>
#include <iostream>

namespace tz {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    Report(e.what());
  } catch (...) {
    Report("An unexpected error occurred.");
  }
  return false;
}

void GuardedApplication::Report(const std::string& description) {
  if (reporting_ || !onUnhandled) {
    std::cerr << "Error: " << description << '\n';
    return;
  }
  reporting_ = true;
  try {
    onUnhandled(description);
  } catch (...) {
    std::cerr << "Error: " << description << '\n';
  }
  reporting_ = false;
}

}  // namespace tz
