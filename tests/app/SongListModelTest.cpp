#include <gtest/gtest.h>

#include <climits>

#include "app/SongListModel.h"

namespace {

using app::SongListModel;

TEST(SongListModel, ItemsKeepTextAndTheirFull32BitNumbers) {
  SongListModel model;
  model.SetLines({{"quarter\tC4-1/E4-1", 600}, {"[Tempo=1/4=120]", 0}, {"x", INT32_MAX}, {"y", INT32_MIN}});
  model.AddItem("Caf\u00e9", -7);
  ASSERT_EQ(model.rowCount(), 5);
  const int32_t numbers[] = {600, 0, INT32_MAX, INT32_MIN, -7};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(model.data(model.index(i), SongListModel::ItemDataRole).toInt(), numbers[i]);
    EXPECT_EQ(model.ItemData(i), numbers[i]);
  }
  EXPECT_EQ(model.data(model.index(0)).toString(), "quarter\tC4-1/E4-1");
  EXPECT_EQ(model.data(model.index(4)).toString(), QString::fromUtf8("Caf\u00e9"));
  EXPECT_FALSE(model.data(model.index(5)).isValid());

  int changed = 0, reset = 0;
  QObject::connect(&model, &SongListModel::dataChanged, [&] { ++changed; });
  QObject::connect(&model, &SongListModel::modelReset, [&] { ++reset; });
  model.SetItemData(1, 1234);
  EXPECT_EQ(model.ItemData(1), 1234);
  EXPECT_EQ(changed, 1);
  EXPECT_THROW(model.SetItemData(9, 1), std::out_of_range);

  model.Clear();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(reset, 1);
}

}  // namespace
