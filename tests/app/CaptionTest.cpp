#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include "app/CreateFormCaption.h"

namespace {

std::string DeepPath() {
  std::string path = "/home/player";
  for (int i = 0; i < 40; ++i) path += "/folder" + std::to_string(i);
  return path + "/Soldiers Joy.hds";
}

TEST(Caption, ShortPathIsShownWhole) {
  const QFontMetrics metrics{QFont()};
  EXPECT_EQ(app::CreateFormCaption("/music/a.hds", false, metrics), "Tarrovane_Zudeva - /music/a.hds");
  EXPECT_EQ(app::CreateFormCaption("/music/a.hds", true, metrics), "PolyDur Music Editor - /music/a.hds");
}

TEST(Caption, LongPathIsShortenedInItsMiddleToTheWidth) {
  const QFontMetrics metrics{QFont()};
  const QString path = QString::fromStdString(DeepPath());
  const std::pair<bool, int> cases[] = {{false, 450}, {true, 350}};
  for (const auto& [subForm, width] : cases) {
    const QString prefix = subForm ? "PolyDur Music Editor - " : "Tarrovane_Zudeva - ";
    const QString caption = app::CreateFormCaption(DeepPath(), subForm, metrics);
    ASSERT_TRUE(caption.startsWith(prefix));
    const QString shortened = caption.mid(prefix.size());
    EXPECT_LE(metrics.horizontalAdvance(shortened), width);
    EXPECT_GT(metrics.horizontalAdvance(shortened), width / 2);  // shortened, not emptied
    EXPECT_TRUE(shortened.contains(QChar(0x2026)));
    EXPECT_TRUE(path.startsWith(shortened.left(shortened.indexOf(QChar(0x2026)))));
    EXPECT_TRUE(path.endsWith(shortened.mid(shortened.indexOf(QChar(0x2026)) + 1)));
  }
}

}  // namespace
