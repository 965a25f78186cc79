/*
 * Serves the link list to a Qt view as a flat table with at most one column, and remembers the row
 * count and list version it last gave the view. SetColumn is the only place that resets the model.
 * Refresh compares both against the list and resets only when either has moved. data reads the
 * list live, so it guards rows the list has lost since the last reset.
 */
#include "app/LinkListModel.h"

#include <QString>
#include <algorithm>
#include <climits>
#include <string_view>

#include "framework/DisplayText.h"

namespace linkrake {

void LinkListModel::SetColumn(bool present) {
  beginResetModel();
  hasColumn_ = present;
  // A view holds its rows as int; beyond that the list goes on but cannot be shown.
  rows_ = static_cast<int>(std::min<std::size_t>(list_.GetItemCount(), INT_MAX));
  version_ = list_.Version();
  endResetModel();
}

void LinkListModel::Refresh() {
  // Once the list holds more than INT_MAX items the stored count stays at INT_MAX, so after that
  // only a version change triggers a reset.
  if (version_ != list_.Version() ||
      static_cast<std::size_t>(rows_) != std::min<std::size_t>(list_.GetItemCount(), INT_MAX))
    SetColumn(hasColumn_);
}

int LinkListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int LinkListModel::columnCount(const QModelIndex& parent) const {
  // Without the column the view has no cells, even though rowCount still reports rows.
  return parent.isValid() || !hasColumn_ ? 0 : 1;
}

QVariant LinkListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() != 0) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  // Between refreshes the list can be shorter than the rows the view knows.
  if (static_cast<std::size_t>(index.row()) >= list_.GetItemCount()) return QString();
  return DisplayText(list_.GetItemText(static_cast<std::size_t>(index.row())));
}

QVariant LinkListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section != 0 || !hasColumn_) return {};
  if (role == Qt::DisplayRole) return QStringLiteral("Address");
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  return {};
}

Qt::ItemFlags LinkListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

}  // namespace linkrake
