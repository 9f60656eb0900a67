// Cells of the station list, read from the station table when painted.
#include "stationlist/station_list_model.h"

#include <mutex>

#include "stationlist/column.h"
#include "stationlist/qt_text.h"

namespace tavimo {

TStationListModel::TStationListModel(const TStationTable& table, const std::string& playing_key,
                                     QObject* parent)
    : QAbstractTableModel(parent), table_(table), playing_key_(playing_key) {}

int TStationListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int TStationListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant TStationListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole &&
      role != Qt::AccessibleDescriptionRole && role != RecordingRole && role != PlayingRole)
    return {};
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
    case Qt::AccessibleDescriptionRole: {
      if (column != Column::Index) return {};
      QStringList marks;
      if (table_.Key(row) == playing_key_) marks << QStringLiteral("再生中");
      if (station.IsRecording()) marks << QStringLiteral("録音中");
      return marks.join(QLatin1Char(' '));
    }
    default:  // the display and accessible texts
      if (Denied(row, station)) return column == Column::Index ? QStringLiteral("[Denied]") : QString();
      break;
  }
  if (column == Column::Index) return QString::number(row);
  if (column == Column::Hash) return FromCp932(table_.Key(row));
  return FromCp932(station.FieldValue(ColumnInfo(column).Field));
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

bool TStationListModel::Denied(int row, const TLadioClass& station) const {
  if (painter_ == nullptr) return false;
  if (denied_station_ != &station || denied_row_ != row) {
    denied_ = painter_->PaintFor(station).Denied;
    denied_station_ = &station;
    denied_row_ = row;
  }
  return denied_;
}

void TStationListModel::HideRows() {
  denied_station_ = nullptr;
  beginResetModel();
  rows_ = 0;
  endResetModel();
}

void TStationListModel::RestoreRows() {
  denied_station_ = nullptr;
  beginResetModel();
  rows_ = table_.Count();
  endResetModel();
}

void TStationListModel::Repaint() {
  denied_station_ = nullptr;
  if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, kColumnCount - 1));
}

}  // namespace tavimo
