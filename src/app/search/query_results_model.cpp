// SPDX-License-Identifier: GPL-3.0-or-later
// The result rows, read from the snapshots.
#include "app/search/query_results_model.h"

#include <array>
#include <string_view>

#include "text/qt/qt_text.h"

namespace tavimo {
namespace {

struct ResultColumn {
  const char* caption;
  std::string_view field;
};
constexpr std::array<ResultColumn, 5> kColumns = {{{"ラジオ名", "NAM"},
                                                    {"ジャンル", "GNL"},
                                                    {"解説", "DESC"},
                                                    {"マウントポイント", "MNT"},
                                                    {"DJ", "DJ"}}};

}  // namespace

TQueryResultsModel::TQueryResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void TQueryResultsModel::Replace(std::vector<TQueryResult> hits) {
  beginResetModel();
  results_ = std::move(hits);
  endResetModel();
}

int TQueryResultsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(results_.size());
}

int TQueryResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kColumns.size());
}

QVariant TQueryResultsModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount() ||
      index.column() >= columnCount())
    return {};
  const TLadioClass& snapshot = *results_[static_cast<std::size_t>(index.row())].Snapshot;
  return FromCp932(snapshot.FieldValue(kColumns[static_cast<std::size_t>(index.column())].field));
}

QVariant TQueryResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= columnCount())
    return {};
  return QString::fromUtf8(kColumns[static_cast<std::size_t>(section)].caption);
}

}  // namespace tavimo
