// The main of every test executable: one QApplication for the whole run (widget tests need it,
// and Qt allows only one), the program's own with its last guard, offscreen unless a platform
// was chosen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/GuardedApplication.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  tz::GuardedApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
