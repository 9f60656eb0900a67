// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the program's list for program_idle_cpu.py: a bare Qt window with one table of
// the headline's stations, fetched at start and every INTERVAL_MS on a thread of its own, cut
// into lines and fields as the program cuts them, and shown through a plain model that
// converts a cell only when it is painted. No rules, no status bar, no player. Prints
// "rows N" after each refresh.
//   table_floor URL INTERVAL_MS
#include <QApplication>
#include <QAbstractTableModel>
#include <QMetaObject>
#include <QTableView>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "directory/headline_lines.h"
#include "directory/headline_settings.h"
#include "directory/split_text.h"
#include "directory/station.h"
#include "http/http_client.h"
#include "text/qt/qt_text.h"

namespace {

constexpr const char* kColumns[] = {"NAM", "GNL", "CLN", "CLNS", "TIMS", "BIT", "SONG", "DJ",
                                    "DESC", "URL", "TYPE", "SMPL", "CHS", "MAX", "SRV", "PRT",
                                    "MNT"};

class FloorModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(std::size(kColumns));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const std::vector<std::string>& fields = rows_[static_cast<std::size_t>(index.row())];
    return tavimo::ShownText(tavimo::FieldValue(fields, kColumns[index.column()]));
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return QString::fromLatin1(kColumns[section]);
  }
  void Replace(std::vector<std::vector<std::string>> rows) {
    beginResetModel();
    rows_.swap(rows);
    endResetModel();
  }

 private:
  std::vector<std::vector<std::string>> rows_;
};

std::vector<std::vector<std::string>> Download(const std::string& url) {
  tavimo::HttpClient http(tavimo::HeadlineHttpSettings());
  std::string body = http.Get(url);
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string_view> pieces;
  for (const std::string_view line : tavimo::HeadlineLines(body)) {
    pieces.clear();
    tavimo::SplitText(std::string_view(&tavimo::kFieldSeparator, 1), line, pieces);
    rows.emplace_back(pieces.begin(), pieces.end());
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: table_floor URL INTERVAL_MS\n");
    return 2;
  }
  QApplication application(argc, argv);
  const std::string url = std::string(argv[1]) + "/stats/list.v2.zdat";
  const std::chrono::milliseconds interval(std::atoi(argv[2]));
  FloorModel model;
  QTableView view;
  view.setModel(&model);
  view.resize(800, 600);
  view.show();

  std::mutex mutex;
  std::condition_variable woken;
  bool quit = false;
  std::thread refresher([&] {
    std::unique_lock lock(mutex);
    do {
      lock.unlock();
      try {
        std::vector<std::vector<std::string>> rows = Download(url);
        QMetaObject::invokeMethod(&model, [&model, rows = std::move(rows)]() mutable {
          const std::size_t count = rows.size();
          model.Replace(std::move(rows));
          std::printf("rows %zu\n", count);
          std::fflush(stdout);
        }, Qt::QueuedConnection);
      } catch (const std::exception& failure) {
        std::fprintf(stderr, "table_floor: %s\n", failure.what());
      }
      lock.lock();
    } while (!woken.wait_for(lock, interval, [&] { return quit; }));
  });
  const int code = application.exec();
  {
    std::lock_guard lock(mutex);
    quit = true;
  }
  woken.notify_all();
  refresher.join();
  return code;
}
