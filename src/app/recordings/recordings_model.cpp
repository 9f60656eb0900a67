// The rate is the bytes since the last refresh over the time since it, or the average since
// the start at a recording's first refresh.
#include "app/recordings/recordings_model.h"

#include <QLocale>
#include <mutex>

#include "audio/download_thread.h"
#include "text/qt/qt_text.h"

namespace tavimo {
namespace {

QString Duration(std::chrono::seconds running) {
  const long long s = running.count();
  return QStringLiteral("%1:%2:%3")
      .arg(s / 3600)
      .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

TRecordingsModel::TRecordingsModel(TStationTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

void TRecordingsModel::Refresh() {
  std::unique_lock lock(table_.Mutex(), std::try_to_lock);
  if (!lock.owns_lock()) return;
  const auto now = std::chrono::steady_clock::now();
  std::vector<Row> rows;
  std::map<std::string, Sample> samples;
  for (int i = 0; i < table_.Count(); ++i) {
    const TLadioClass& station = table_.Record(i);
    const auto recording = std::dynamic_pointer_cast<TDownloadThread>(station.Recorder());
    if (!recording || !recording->Running()) continue;
    const TDownloadThread::Progress progress = recording->ReadProgress();
    Row row;
    row.Key = table_.Key(i);
    row.Name = FromCp932(station.FieldValue("NAM"));
    row.Path = QString::fromStdString(progress.Path);
    row.Bytes = progress.Bytes;
    row.Running = std::chrono::duration_cast<std::chrono::seconds>(now - progress.Started);
    row.Quiet = now - progress.LastByte >= kQuietMark;
    const auto last = last_.find(row.Key);
    const Sample since = last != last_.end() && last->second.Bytes <= progress.Bytes
                             ? last->second
                             : Sample{0, progress.Started};
    const double seconds = std::chrono::duration<double>(now - since.At).count();
    if (seconds > 0) row.Kbps = static_cast<double>(progress.Bytes - since.Bytes) * 8 / 1000 / seconds;
    samples[row.Key] = {progress.Bytes, now};
    rows.push_back(std::move(row));
  }
  lock.unlock();
  beginResetModel();
  rows_ = std::move(rows);
  last_ = std::move(samples);
  endResetModel();
}

int TRecordingsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TRecordingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant TRecordingsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  if (role == Qt::TextAlignmentRole && index.column() >= Size && index.column() <= Time)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  switch (index.column()) {
    case Station: return row.Name;
    case File: return row.Path;
    case Size: return QLocale(QLocale::Japanese).formattedDataSize(static_cast<qint64>(row.Bytes));
    case Rate: return QStringLiteral("%1").arg(row.Kbps, 0, 'f', 0);
    case Time: return Duration(row.Running);
    case State: return row.Quiet ? QStringLiteral("受信なし") : QString();
  }
  return {};
}

QVariant TRecordingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kHeaders[] = {"局", "ファイル", "サイズ", "kbit/s", "録音時間", "状態"};
  return section >= 0 && section < kColumns ? QString::fromUtf8(kHeaders[section]) : QVariant();
}

}  // namespace tavimo
