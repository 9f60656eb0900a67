// TGetListThread: one headline download and merge on a worker thread.
// Tested by tests/directory/merge_test.cpp and tests/directory/get_list_thread_test.cpp.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "directory/list_window.h"
#include "directory/station_table.h"

namespace tavimo {

class TGetListThread {
 public:
  TGetListThread(TListWindow& main_form, TStationTable& table);
  ~TGetListThread();  // joins the worker if one was started
  TGetListThread(const TGetListThread&) = delete;
  TGetListThread& operator=(const TGetListThread&) = delete;

  // Starts the worker: `download` (which throws on any failure), then Merge. `finished`
  // runs last on the worker, whatever ended the work.
  void Start(std::function<std::string()> download, std::function<void()> finished);

  // Everything after the download, on the calling thread: lines, hidden rows, merge,
  // removal, renumbering, then the restoring steps. Returns false when the merge failed
  // (the rows are restored, and nothing is sorted, reselected or timestamped).
  bool Merge(std::string body);

  TListWindow& MainForm;
  std::string AlertSoundPath;            // scratch for the rule actions' sound requests
  TLadioClass* RemovedStation = nullptr;  // the record the ForgetSelection step is about

 private:
  void MergeLines(const std::vector<std::string_view>& lines);

  TStationTable& table_;
  std::thread worker_;
};

}  // namespace tavimo
