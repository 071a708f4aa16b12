#pragma once
// The items of lineList: each song line's text with its 32-bit item number. A model with
// uniform rows keeps a list of 200,000 lines fast; texts become QStrings only when shown.
#include <QAbstractListModel>
#include <cstdint>

#include "song/SongTypes.h"

namespace app {

class SongListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr int ItemDataRole = Qt::UserRole;  // the item's number

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  void SetLines(song::SongLines lines);
  void Clear();
  void AddItem(const std::string& text, int32_t number = 0);
  const song::SongLines& Lines() const { return lines_; }
  int ListCount() const { return static_cast<int>(lines_.size()); }
  const std::string& ItemText(int index) const { return lines_.at(static_cast<size_t>(index)).text; }
  int32_t ItemData(int index) const { return lines_.at(static_cast<size_t>(index)).number; }
  void SetItemData(int index, int32_t number);

 private:
  song::SongLines lines_;
};

}  // namespace app
