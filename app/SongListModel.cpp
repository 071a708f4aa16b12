#include "app/SongListModel.h"

namespace app {

int SongListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant SongListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(lines_.size())) return {};
  const song::SongLine& line = lines_[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole) return QString::fromStdString(line.text);
  if (role == ItemDataRole) return QVariant::fromValue<qint32>(line.number);
  return {};
}

void SongListModel::SetLines(song::SongLines lines) {
  beginResetModel();
  lines_ = std::move(lines);
  endResetModel();
}

void SongListModel::Clear() { SetLines({}); }

void SongListModel::AddItem(const std::string& text, int32_t number) {
  const int row = ListCount();
  beginInsertRows({}, row, row);
  lines_.push_back({text, number});
  endInsertRows();
}

void SongListModel::SetItemData(int index, int32_t number) {
  lines_.at(static_cast<size_t>(index)).number = number;
  const QModelIndex changed = this->index(index);
  emit dataChanged(changed, changed, {ItemDataRole});
}

}  // namespace app
