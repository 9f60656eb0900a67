// SPDX-License-Identifier: GPL-3.0-or-later
// The download thread's work, step by step. The station table is locked while the merge
// changes it and unlocked around every synchronized step, so the user-interface thread is
// never made to wait for a lock held by a thread that waits for it.
#include "directory/get_list_thread.h"

#include <malloc.h>

#include <cstdio>
#include <optional>

#include "directory/headline_lines.h"
#include "directory/split_text.h"
#include "directory/station_key.h"
#include "process/thread_signals.h"
#include "http/http_error.h"
#include "http/http_error_text.h"

namespace tavimo {
namespace {

void ReportMergeFailure(const char* what) {
  std::fprintf(stderr, "tavimo: the headline merge failed: %s\n", what);
}

}  // namespace

TGetListThread::TGetListThread(TListWindow& main_form, TStationRules& rules,
                               TStationTable& table)
    : MainForm(main_form), rules_(rules), table_(table) {}

TGetListThread::~TGetListThread() {
  if (worker_.joinable()) worker_.join();
}

void TGetListThread::Start(std::function<std::string()> download,
                           std::function<void()> finished) {
  worker_ = std::thread([this, download = std::move(download), finished = std::move(finished)] {
    BlockShutdownSignals();
    std::optional<std::string> download_failure;
    try {
      std::string body = download();
      if (!Terminated()) Merge(std::move(body));
    } catch (const HttpError& error) {
      // A failed download changes nothing; the next tick tries again. The window shows the
      // short text; the library's words follow it for the tool tip, and go to stderr.
      download_failure = HttpErrorText(error) + "\n" + error.what();
      std::fprintf(stderr, "tavimo: the headline download failed: %s\n", error.what());
    } catch (const std::exception& error) {
      ReportMergeFailure(error.what());
    } catch (...) {
      ReportMergeFailure("unknown exception");
    }
    // A shutdown cut the download off, or it fails on its own meanwhile: nobody reads it.
    if (download_failure && !Terminated()) ReportDownloadFailure(*download_failure);
    finished();
  });
}

void TGetListThread::ReportDownloadFailure(const std::string& reason) {
  try {
    MainForm.Synchronize([this, &reason] { MainForm.ShowRefreshFailure(reason); });
  } catch (const std::exception& error) {  // the window is gone, or its step failed
    std::fprintf(stderr, "tavimo: the headline download failed (%s), and so did its report: %s\n",
                 reason.c_str(), error.what());
  }
}

bool TGetListThread::Merge(std::string body) {
  bool merged = true;
  try {
    MainForm.Synchronize([this] { MainForm.HideRows(); });
    MergeLines(HeadlineLines(body));
  } catch (const std::exception& error) {
    // The rows come back whatever failed; the stations merged so far stay.
    ReportMergeFailure(error.what());
    merged = false;
  }
  std::string().swap(body);  // read to its end: freed before the trim below
  MainForm.Synchronize([this] { MainForm.RestoreRows(); });
  // The stations notified so far stay notified, so their notices go out even on a failure.
  rules_.EndMerge();
  if (merged) {
    MainForm.Synchronize([this] { MainForm.SortList(); });
    MainForm.Synchronize([this] { MainForm.ReselectStation(); });
    MainForm.Synchronize([this] { MainForm.ShowLastUpdate(); });
  }
  // What a merge frees (the body, the removed stations, field buffers outgrown) the
  // allocator keeps in pieces among what is still in use, and the resident size grew at
  // every refresh; the free pages go back to the system, on this thread, after the list is
  // shown again.
  malloc_trim(0);
  return merged;
}

void TGetListThread::MergeLines(const std::vector<std::string_view>& lines) {
  std::unique_lock lock(table_.Mutex());
  const std::uint64_t merge = table_.BeginMerge();
  // The snapshot of the table before the merge; entries the headline lists are marked.
  const std::vector<TStationEntry*> snapshot = table_.Snapshot();

  // Scratch reused for every line: the pieces as views into the body, and the key.
  std::vector<std::string_view> pieces;
  std::string key;
  // Once terminated, the stations are still merged, so the table is whole at the end;
  // only their rules (balloons, new recordings) are left out.
  for (const std::string_view line : lines) {
    pieces.clear();
    SplitText(std::string_view(&kFieldSeparator, 1), line, pieces);
    StationKeyInto(key, FieldValue(pieces, "srv"), FieldValue(pieces, "prt"),
                   FieldValue(pieces, "mnt"));
    if (TStationEntry* entry = table_.FindEntry(key)) {
      entry->Record->Fields.Assign(pieces);
      if (!Terminated()) rules_.ApplyEvents(terminated_, *entry->Record);
      entry->ListedIn = merge;
    } else {
      auto record = std::make_unique<TLadioClass>();
      record->Fields.Assign(pieces);
      TStationEntry& inserted = table_.InsertFront(key, std::move(record));
      if (!Terminated()) rules_.ApplyEvents(terminated_, *inserted.Record);
    }
  }

  std::vector<TStationEntry*> gone;
  for (TStationEntry* entry : snapshot)
    if (entry->ListedIn != merge) gone.push_back(entry);
  // The list forgets the removed stations in one step before their records go, all taken
  // out together afterwards (one pass over the table). When the step fails, the list may
  // still refer to any of them: they all stay, and the next merge removes them.
  if (!gone.empty()) {
    std::vector<const TLadioClass*> removed;
    removed.reserve(gone.size());
    for (const TStationEntry* entry : gone) removed.push_back(entry->Record.get());
    lock.unlock();
    MainForm.Synchronize([this, &removed] { MainForm.ForgetSelection(removed); });
    lock.lock();
    table_.Remove(gone);
  }

  for (int i = 0; i < table_.Count(); ++i) table_.Record(i).ListIndex = i;
}

}  // namespace tavimo
