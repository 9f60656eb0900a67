// SPDX-License-Identifier: GPL-3.0-or-later
// Results, the search dialog's hits, as the rows of its virtual result list: each row is
// filled from the hit's snapshot when the view asks (NAM, GNL, DESC, MNT, DJ).
// Tested by tests/app/search/query_dlg_test.cpp.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "app/search/station_search.h"

namespace tavimo {

class TQueryResultsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TQueryResultsModel(QObject* parent = nullptr);

  // `hits` in place of the old results, whose snapshots go (ClearResults and the new rows).
  void Replace(std::vector<TQueryResult> hits);
  const TQueryResult& Result(int row) const { return results_.at(static_cast<std::size_t>(row)); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<TQueryResult> results_;
};

}  // namespace tavimo
