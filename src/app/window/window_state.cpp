// SPDX-License-Identifier: GPL-3.0-or-later
// TWindowState over QSettings' INI format. Each value is checked on its own, so that one
// edited by hand or left by another version costs only itself; lists are written as
// numbers separated by spaces.
#include "app/window/window_state.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "audio/qt/stream_player.h"
#include "stationlist/column.h"

namespace tavimo {
namespace {

// More is no window state but something else in its place.
constexpr std::uintmax_t kLargestFile = 64 * 1024;
constexpr int kLargestSize = 100000;  // pixels, of a splitter's side or a column
constexpr int kGraphRates[] = {10, 50, 250, 500, 1000};

QString Numbers(const QList<int>& numbers) {
  QStringList texts;
  for (const int number : numbers) texts << QString::number(number);
  return texts.join(QLatin1Char(' '));
}

std::optional<int> Number(const QSettings& settings, const char* key, int low, int high) {
  bool ok = false;
  const int number = settings.value(QLatin1String(key)).toString().trimmed().toInt(&ok);
  if (!ok || number < low || number > high) return std::nullopt;
  return number;
}

// `count` numbers from `low` to kLargestSize.
std::optional<QList<int>> Numbers(const QSettings& settings, const char* key, int count, int low) {
  const QStringList texts =
      settings.value(QLatin1String(key)).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (texts.size() != count) return std::nullopt;
  QList<int> numbers;
  for (const QString& text : texts) {
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < low || number > kLargestSize) return std::nullopt;
    numbers << number;
  }
  return numbers;
}

// Two sides of a splitter, not both empty.
std::optional<QList<int>> SplitterSizes(const QSettings& settings, const char* key) {
  std::optional<QList<int>> sizes = Numbers(settings, key, 2, 0);
  if (sizes && (*sizes)[0] + (*sizes)[1] == 0) return std::nullopt;
  return sizes;
}

std::optional<QList<int>> Permutation(const QSettings& settings) {
  std::optional<QList<int>> order = Numbers(settings, "List/ColumnOrder", kColumnCount, 0);
  if (!order) return order;
  QList<int> sorted = *order;
  std::sort(sorted.begin(), sorted.end());
  for (int column = 0; column < kColumnCount; ++column)
    if (sorted[column] != column) return std::nullopt;  // not each column once
  return order;
}

}  // namespace

std::string WindowStateFileName(const std::string& program_folder) { return program_folder + "window.ini"; }

TWindowState TWindowState::Read(const std::string& path, std::string& error) {
  error.clear();
  std::error_code code;
  const std::filesystem::file_status status = std::filesystem::status(path, code);
  if (!std::filesystem::exists(status)) return {};
  // A FIFO in its place would hold the start up.
  if (!std::filesystem::is_regular_file(status)) {
    error = path + ": 通常のファイルではありません";
    return {};
  }
  if (std::filesystem::file_size(path, code) > kLargestFile) {
    error = path + ": ウィンドウの状態にしては大きすぎます";
    return {};
  }
  const QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) {
    error = path + ": 読めません（INI の形式ではありません）";
    return {};
  }
  TWindowState state;
  const QByteArray geometry =
      QByteArray::fromBase64(settings.value(QStringLiteral("Window/Geometry")).toString().toLatin1());
  if (!geometry.isEmpty()) state.Geometry = geometry;
  state.Sides = SplitterSizes(settings, "Window/Sides");
  state.ListAndPage = SplitterSizes(settings, "Window/ListAndPage");
  const QString shown = settings.value(QStringLiteral("Window/BrowserShown")).toString();
  if (shown == QLatin1String("true") || shown == QLatin1String("false")) state.BrowserShown = shown == "true";
  state.ColumnWidths = Numbers(settings, "List/ColumnWidths", kColumnCount, 1);
  state.ColumnOrder = Permutation(settings);
  const std::optional<int> column = Number(settings, "List/SortColumn", 0, kColumnCount - 1);
  const std::optional<int> direction = Number(settings, "List/SortDirection", -1, 1);
  if (column && direction && *direction != 0) {
    state.SortColumn = column;
    state.SortDirection = direction;
  }
  state.Volume = Number(settings, "Player/Volume", 0, 100);
  const std::optional<int> rate = Number(settings, "Graph/IntervalMs", 1, 1000);
  if (rate && std::find(std::begin(kGraphRates), std::end(kGraphRates), *rate) != std::end(kGraphRates))
    state.GraphIntervalMs = rate;
  return state;
}

std::string TWindowState::Write(const std::string& path) const {
  std::error_code code;
  const std::filesystem::file_status status = std::filesystem::status(path, code);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return path + ": 通常のファイルではないので書きません";
  QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
  settings.clear();  // the whole file is this state, whatever it held
  if (Geometry) settings.setValue(QStringLiteral("Window/Geometry"), QString::fromLatin1(Geometry->toBase64()));
  if (Sides) settings.setValue(QStringLiteral("Window/Sides"), Numbers(*Sides));
  if (ListAndPage) settings.setValue(QStringLiteral("Window/ListAndPage"), Numbers(*ListAndPage));
  if (BrowserShown)
    settings.setValue(QStringLiteral("Window/BrowserShown"), *BrowserShown ? QStringLiteral("true") : QStringLiteral("false"));
  if (ColumnWidths) settings.setValue(QStringLiteral("List/ColumnWidths"), Numbers(*ColumnWidths));
  if (ColumnOrder) settings.setValue(QStringLiteral("List/ColumnOrder"), Numbers(*ColumnOrder));
  if (SortColumn && SortDirection) {
    settings.setValue(QStringLiteral("List/SortColumn"), *SortColumn);
    settings.setValue(QStringLiteral("List/SortDirection"), *SortDirection);
  }
  if (Volume) settings.setValue(QStringLiteral("Player/Volume"), *Volume);
  if (GraphIntervalMs) settings.setValue(QStringLiteral("Graph/IntervalMs"), *GraphIntervalMs);
  settings.sync();
  if (settings.status() != QSettings::NoError) return path + ": 書き込めません";
  return {};
}

TWindowState TWindowState::Capture(const TWindowParts& parts) {
  TWindowState state;
  state.Geometry = parts.Window.saveGeometry();
  state.Sides = parts.Sides.sizes();
  state.BrowserShown = !parts.BrowserPane.isHidden();
  // A hidden pane has no size of its own to keep.
  if (*state.BrowserShown) state.ListAndPage = parts.ListAndPage.sizes();
  const QHeaderView* header = parts.List.horizontalHeader();
  if (header->count() == kColumnCount) {
    QList<int> widths, order;
    for (int column = 0; column < kColumnCount; ++column) {
      widths << header->sectionSize(column);
      order << header->logicalIndex(column);
    }
    state.ColumnWidths = widths;
    state.ColumnOrder = order;
  }
  state.SortColumn = parts.SortColumn;
  state.SortDirection = parts.SortDirection;
  state.Volume = parts.Player.Volume();
  state.GraphIntervalMs = parts.GraphTimer.interval();
  return state;
}

void TWindowState::KeepHiddenFrom(const TWindowState& read) {
  if (!ListAndPage) ListAndPage = read.ListAndPage;
}

void TWindowState::Apply(const TWindowParts& parts) const {
  if (Geometry) parts.Window.restoreGeometry(*Geometry);
  if (Sides) parts.Sides.setSizes(*Sides);
  if (ListAndPage) parts.ListAndPage.setSizes(*ListAndPage);
  if (BrowserShown && !*BrowserShown) parts.BrowserPane.hide();
  QHeaderView* header = parts.List.horizontalHeader();
  if (header->count() == kColumnCount) {
    if (ColumnWidths)
      for (int column = 0; column < kColumnCount; ++column) header->resizeSection(column, (*ColumnWidths)[column]);
    if (ColumnOrder)
      for (int place = 0; place < kColumnCount; ++place)
        header->moveSection(header->visualIndex((*ColumnOrder)[place]), place);
  }
  if (SortColumn && SortDirection) {
    parts.SortColumn = *SortColumn;
    parts.SortDirection = *SortDirection;
  }
  if (Volume) parts.Player.SetVolume(*Volume);
  if (GraphIntervalMs) parts.GraphTimer.setInterval(*GraphIntervalMs);
}

}  // namespace tavimo
