// SPDX-License-Identifier: GPL-3.0-or-later
// Cells of the station list, read from the station table when painted (a bounded part of
// each value, ShownText), and the rules' answer for each row, asked once per row and kept
// while nothing it depends on changes.
#include "stationlist/station_list_model.h"

#include <QBrush>
#include <mutex>
#include <utility>

#include "stationlist/column.h"
#include "text/qt/qt_text.h"

namespace tavimo {
namespace {

bool IsAnsweredRole(int role) {
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::AccessibleDescriptionRole:
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case TStationListModel::RecordingRole:
    case TStationListModel::PlayingRole:
    case TStationListModel::DeniedRole:
      return true;
    default:
      return false;
  }
}

}  // namespace

TStationListModel::TStationListModel(const TStationTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

int TStationListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int TStationListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant TStationListModel::data(const QModelIndex& index, int role) const {
  if (!IsAnsweredRole(role)) return {};
  const int row = index.row();
  if (!index.isValid() || row >= rows_ || !IsColumn(index.column())) return {};
  std::unique_lock lock(table_.Mutex(), std::try_to_lock);
  if (!lock.owns_lock() || row >= table_.Count()) return {};
  const TLadioClass& station = table_.Record(row);
  const Column column = static_cast<Column>(index.column());
  switch (role) {
    case RecordingRole:
      return station.IsRecording();
    case PlayingRole:
      return table_.Key(row) == playing_key_;
    case DeniedRole:
      return RowPaint(row, station).Denied;
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
      const TRowPaint& paint = RowPaint(row, station);
      if (!paint.Coloured || paint.Denied) return {};
      return QBrush(role == Qt::BackgroundRole ? paint.Background : paint.Foreground);
    }
    case Qt::AccessibleDescriptionRole: {
      if (column != Column::Index) return {};
      QStringList marks;
      if (table_.Key(row) == playing_key_) marks << QStringLiteral("再生中");
      if (station.IsRecording()) marks << QStringLiteral("録音中");
      return marks.join(QLatin1Char(' '));
    }
    default:  // the display and accessible texts
      if (RowPaint(row, station).Denied)
        return column == Column::Index ? QStringLiteral("[Denied]") : QString();
      break;
  }
  if (column == Column::Index) return QString::number(row);
  if (column == Column::Hash) return ShownText(table_.Key(row));
  return ShownText(station.FieldValue(ColumnInfo(column).Field));
}

QVariant TStationListModel::headerData(int section, Qt::Orientation orientation,
                                       int role) const {
  if (orientation != Qt::Horizontal || !IsColumn(section)) return {};
  if (role == Qt::DisplayRole)
    return QString::fromUtf8(ColumnInfo(static_cast<Column>(section)).Caption);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags TStationListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;  // read-only
}

const TRowPaint& TStationListModel::RowPaint(int row, const TLadioClass& station) const {
  static const TRowPaint kPlain;
  if (painter_ == nullptr || row >= static_cast<int>(paints_.size())) return kPlain;
  CachedPaint& cached = paints_[static_cast<std::size_t>(row)];
  const std::uint64_t rules = painter_->ChangeCount();
  if (cached.pass != pass_ || cached.station != &station || cached.rules != rules) {
    cached.paint = painter_->PaintFor(station);
    cached.station = &station;
    cached.rules = rules;
    cached.pass = pass_;
  }
  return cached.paint;
}

void TStationListModel::SetRowPainter(std::unique_ptr<TRowPainter> painter) {
  painter_ = std::move(painter);
  Repaint();
}

void TStationListModel::SetPlayingKey(std::string key) {
  playing_key_ = std::move(key);
  Repaint();
}

void TStationListModel::HideRows() {
  beginResetModel();
  rows_ = 0;
  paints_.clear();
  EmptyCache();
  endResetModel();
}

void TStationListModel::RestoreRows() {
  beginResetModel();
  rows_ = table_.Count();
  paints_.resize(static_cast<std::size_t>(rows_));
  EmptyCache();
  endResetModel();
}

void TStationListModel::Repaint() {
  EmptyCache();
  if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, kColumnCount - 1));
}

}  // namespace tavimo
