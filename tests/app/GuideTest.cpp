// The user guide that Help → Instructions opens names every command a user can choose, and every
// picture it shows is there: beside the guide in the sources and beside the program in the build.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <filesystem>
#include <set>

#include "GuideHtml.h"
#include "app/MainWindow.h"
#include "app/PolyDurEditorWindow.h"
#include "common/ScriptedHost.h"

namespace {

namespace fs = std::filesystem;

// A caption as the guide writes it: no access-key marks ("&&" is one "&"), without the value
// the program appends after a tab or after " = " ("Note OFF/ON delay = 0ms..." is "Note OFF/ON
// delay").
std::string CommandName(const QString& caption) {
  std::string text = caption.section('\t', 0, 0).toStdString();
  std::string name;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    name += text[i];
  }
  if (const size_t value = name.find(" = "); value != std::string::npos) name.erase(value);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

void CollectMenu(const QMenu* menu, std::vector<std::string>& names) {
  names.push_back(CommandName(menu->title()));
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    if (action->menu()) CollectMenu(action->menu(), names);
    else names.push_back(CommandName(action->text()));
  }
}

std::vector<std::string> Missing(const std::vector<std::string>& names, const std::string& visible) {
  std::vector<std::string> missing;
  for (const auto& name : names)
    if (visible.find(name) == std::string::npos) missing.push_back(name);
  return missing;
}

TEST(Guide, NamesEveryCommandOfTheMainWindowsMenus) {
  tz::ScriptedHost host;
  MainWindow w(&host);
  std::vector<std::string> names;
  for (const QAction* top : w.menuBar()->actions())
    if (top->menu()) CollectMenu(top->menu(), names);
  // The right-click menus of the song list and the two instrument pictures.
  for (const QMenu* popup : {w.mnuRCList, w.mnuRCPic, w.mnuRCHD})
    for (const QAction* action : popup->actions()) names.push_back(CommandName(action->text()));
  ASSERT_GE(names.size(), 30u);
  EXPECT_NE(std::find(names.begin(), names.end(), "Load song..."), names.end());  // the walk reached the items
  const auto missing = Missing(names, guide_html::VisibleText(guide_html::ReadGuide()));
  EXPECT_TRUE(missing.empty()) << "the guide never names: " << ::testing::PrintToString(missing);
}

TEST(Guide, NamesEveryMenuCommandAndButtonOfTheEditor) {
  tz::ScriptedHost host;
  MainWindow w(&host);
  w.mnuEditPolydur->trigger();
  auto* editor = w.findChild<PolyDurEditorWindow*>();
  ASSERT_NE(editor, nullptr);
  std::vector<std::string> names;
  for (const QMenu* menu : editor->findChildren<QMenu*>()) CollectMenu(menu, names);
  for (const QPushButton* button : editor->findChildren<QPushButton*>())
    if (!button->text().isEmpty()) names.push_back(CommandName(button->text()));
  ASSERT_GE(names.size(), 8u);
  const auto missing = Missing(names, guide_html::VisibleText(guide_html::ReadGuide()));
  EXPECT_TRUE(missing.empty()) << "the guide never names: " << ::testing::PrintToString(missing);
  editor->hide();
}

TEST(Guide, EveryPictureItShowsIsThereAndEveryPictureBesideItIsShown) {
  const auto images = guide_html::Images(guide_html::ReadGuide());
  ASSERT_GE(images.size(), 6u);
  std::set<std::string> shown;
  for (const auto& [src, alt] : images) {
    SCOPED_TRACE(src);
    EXPECT_FALSE(alt.empty()) << "a picture without a text for readers who cannot see it";
    ASSERT_FALSE(src.empty());
    EXPECT_EQ(src.find(':'), std::string::npos) << "a picture from outside the guide's folder";
    EXPECT_NE(src.front(), '/');
    const fs::path source = fs::path(guide_html::GuideFolder()) / src;
    EXPECT_FALSE(QImage(QString::fromStdString(source.string())).isNull()) << "not a picture: " << source;
    // The build puts the guide and its pictures next to the program, which opens it from there.
    EXPECT_TRUE(fs::exists(fs::path(TZ_BIN_DIR) / src)) << "not beside the program: " << src;
    shown.insert(fs::path(src).lexically_normal().string());
  }
  EXPECT_TRUE(fs::exists(fs::path(TZ_BIN_DIR) / "Midi_ReadMe.htm"));
  // A picture left over from an older guide would be installed for nothing.
  for (const auto& entry : fs::directory_iterator(fs::path(guide_html::GuideFolder()) / "guide"))
    EXPECT_TRUE(shown.count(("guide" / entry.path().filename()).string())) << entry.path() << " is never shown";
}

}  // namespace

namespace {

// On a phone or in a narrow window: no fixed page or picture width, pictures scale down.
TEST(Guide, ReadsWellAtAnyWidth) {
  const std::string html = guide_html::ReadGuide();
  EXPECT_NE(html.find("name=\"viewport\""), std::string::npos);
  EXPECT_NE(html.find("img { max-width: 100%"), std::string::npos);
  for (size_t at = html.find("width"); at != std::string::npos; at = html.find("width", at + 1)) {
    const std::string context = html.substr(at > 4 ? at - 4 : 0, 24);
    const bool capped = at >= 4 && html.compare(at - 4, 4, "max-") == 0;
    const bool fixed = html.compare(at, 7, "width=\"") == 0 ||
                       (html.compare(at, 6, "width:") == 0 && !capped && html.find("px", at) < html.find(';', at));
    EXPECT_FALSE(fixed) << context;
  }
}

}  // namespace
