// SPDX-License-Identifier: GPL-3.0-or-later
// The rate of a running recording is the bytes since the last refresh over the time since
// it, or the average since its start at its first refresh; an ended one shows its average.
#include "app/recordings/recordings_model.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>

#include "text/qt/qt_text.h"

namespace tavimo {
namespace {

using Clock = std::chrono::steady_clock;

QString Duration(std::chrono::seconds recorded) {
  const long long s = recorded.count();
  return QStringLiteral("%1:%2:%3")
      .arg(s / 3600)
      .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(s % 60, 2, 10, QLatin1Char('0'));
}

double Kbps(std::uint64_t bytes, Clock::duration over) {
  const double seconds = std::chrono::duration<double>(over).count();
  return seconds > 0 ? static_cast<double>(bytes) * 8 / 1000 / seconds : 0;
}

// An ended recording's average; negative, shown as "—", when it lasted less than a second: one
// that ended at once would read as thousands of kbit/s.
double AverageKbps(std::uint64_t bytes, Clock::duration over) {
  return over >= std::chrono::seconds(1) ? Kbps(bytes, over) : -1;
}

QString StateText(const TDownloadThread::Progress& progress, Clock::time_point now) {
  using Result = TDownloadThread::Result;
  if (!progress.Ended) {
    if (progress.StopRequested) return QStringLiteral("停止中…");
    if (now - progress.LastByte >= TRecordingsModel::kQuietMark) return QStringLiteral("録音中（受信なし）");
    return QStringLiteral("録音中");
  }
  switch (progress.Outcome) {
    case Result::Completed: return QStringLiteral("完了");
    case Result::Stopped: return QStringLiteral("停止");
    case Result::Failed: break;
  }
  return QStringLiteral("失敗（%1）").arg(QString::fromStdString(progress.Failure));
}

}  // namespace

TRecordingsModel::TRecordingsModel(TStreamRecorder& recorder, QObject* parent)
    : QAbstractTableModel(parent), recorder_(recorder) {}

void TRecordingsModel::Refresh() {
  const std::vector<TStreamRecorder::TRecording> recordings = recorder_.Recordings();
  const auto now = Clock::now();
  std::vector<Row> rows;
  rows.reserve(recordings.size());
  std::map<std::uint64_t, Sample> samples;
  for (const TStreamRecorder::TRecording& recording : recordings) {
    const TDownloadThread::Progress& progress = recording.Progress;
    Row row;
    row.Id = recording.Id;
    row.Name = ShownText(recording.Name);
    row.Bit = ShownText(recording.Bit);
    row.Path = QString::fromStdString(progress.Path);
    row.Ended = progress.Ended;
    row.StopRequested = progress.StopRequested;
    row.StateText = StateText(progress, now);
    row.Bytes = progress.Bytes;
    const Clock::time_point until = progress.Ended ? progress.Finished : now;
    row.Recorded = std::chrono::duration_cast<std::chrono::seconds>(until - progress.Started);
    if (progress.Ended) {
      row.Kbps = AverageKbps(progress.Bytes, until - progress.Started);
    } else {
      const auto last = last_.find(row.Id);
      const Sample since = last != last_.end() && last->second.Bytes <= progress.Bytes
                               ? last->second
                               : Sample{0, progress.Started};
      row.Kbps = Kbps(progress.Bytes - since.Bytes, now - since.At);
      samples[row.Id] = {progress.Bytes, now};
    }
    rows.push_back(std::move(row));
  }
  last_ = std::move(samples);

  // The rows already shown keep their places when the list only grew at its end.
  const bool grown = rows.size() >= rows_.size() &&
                     std::equal(rows_.begin(), rows_.end(), rows.begin(),
                                [](const Row& a, const Row& b) { return a.Id == b.Id; });
  if (!grown) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return;
  }
  const int shown = rowCount();
  const int count = static_cast<int>(rows.size());
  if (count > shown) beginInsertRows({}, shown, count - 1);
  rows_ = std::move(rows);
  if (count > shown) endInsertRows();
  if (shown > 0) emit dataChanged(index(0, 0), index(shown - 1, kColumns - 1));
}

bool TRecordingsModel::StoppableAt(int row) const {
  const Row& r = rows_.at(static_cast<std::size_t>(row));
  return !r.Ended && !r.StopRequested;
}

int TRecordingsModel::RowOf(std::uint64_t id) const {
  for (std::size_t row = 0; row < rows_.size(); ++row)
    if (rows_[row].Id == id) return static_cast<int>(row);
  return -1;
}

int TRecordingsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TRecordingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QString TRecordingsModel::Text(const Row& row, int column) const {
  switch (column) {
    case Station: return row.Name;
    case State: return row.StateText;
    case File: return QFileInfo(row.Path).fileName();
    case Size: return QLocale(QLocale::Japanese).formattedDataSize(static_cast<qint64>(row.Bytes));
    case Rate: return row.Kbps < 0 ? QStringLiteral("—") : QStringLiteral("%1").arg(row.Kbps, 0, 'f', 0);
    case Bit: return row.Bit;
    case Time: return Duration(row.Recorded);
  }
  return {};
}

QVariant TRecordingsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumns) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::TextAlignmentRole:
      if (index.column() >= Size) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return Text(row, index.column());
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
      // The whole path, which the cell shortens to the file's name; and the whole state.
      if (index.column() == File) return row.Path;
      if (index.column() == State) return row.StateText;
      return {};
  }
  return {};
}

QVariant TRecordingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kHeaders[] = {"局",          "状態",          "ファイル", "サイズ",
                                         "受信 kbit/s", "配信 kbit/s", "録音時間"};
  return section >= 0 && section < kColumns ? QString::fromUtf8(kHeaders[section]) : QVariant();
}

}  // namespace tavimo
