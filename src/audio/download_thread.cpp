// SPDX-License-Identifier: GPL-3.0-or-later
// TDownloadThread: HEAD then GET over the recorder's own HttpClient, the body appended to
// the file from curl's write callback.
#include "audio/download_thread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "audio/reconnect_schedule.h"
#include "audio/recording_file_name.h"
#include "process/thread_signals.h"
#include "http/http_client.h"
#include "http/http_error.h"
#include "http/http_error_text.h"

namespace tavimo {
namespace {

// The recording threads alive in the process.
std::mutex threads_mutex;  // guards live_threads
std::condition_variable threads_ended;
int live_threads = 0;

// The recording's file descriptor; move-only, so that exactly one owner closes it. A file
// it made itself and never wrote a byte to is removed when it closes (unless another file
// has taken its path): a server that sends nothing, or a full file system, leaves no empty
// file behind at every try.
class RecordingFile {
 public:
  RecordingFile() = default;
  RecordingFile(RecordingFile&& other) noexcept { Take(other); }
  RecordingFile& operator=(RecordingFile&& other) noexcept {
    if (this != &other) {
      Close();
      Take(other);
    }
    return *this;
  }
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;
  ~RecordingFile() { Close(); }

  // Created new under the first free name that `name_for(copy)` gives for copy 1, 2, ...:
  // an existing file is never opened, so two recordings of one name in one second write two
  // files. Other programs can read it while it grows. False when it cannot be created (a
  // missing folder, no permission), with errno set.
  bool Create(const std::function<std::string(int)>& name_for) {
    Close();
    for (int copy = 1; copy <= kMaxCopies; ++copy) {
      std::string path = name_for(copy);
      fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd_ >= 0) {
        path_ = std::move(path);
        created_ = true;
        written_ = 0;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;  // errno is EEXIST
  }
  const std::string& Path() const { return path_; }
  bool IsOpen() const { return fd_ >= 0; }
  std::uint64_t Written() const { return written_; }
  // Closed and, when it is still at its path, removed.
  void Drop() {
    drop_ = true;
    Close();
    drop_ = false;
  }
  // Whether the path still names the open file: false once the file was removed (its folder
  // with it) or another file took the path. A path that cannot be looked at counts as still.
  bool StillAtPath() const {
    struct stat open_file {}, at_path {};
    if (::fstat(fd_, &open_file) != 0) return true;
    if (::stat(path_.c_str(), &at_path) != 0) return errno != ENOENT && errno != ENOTDIR;
    return open_file.st_dev == at_path.st_dev && open_file.st_ino == at_path.st_ino;
  }
  bool Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      written_ += static_cast<std::uint64_t>(written);
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
  }

 private:
  void Take(RecordingFile& other) {
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    created_ = std::exchange(other.created_, false);
    written_ = std::exchange(other.written_, 0);
  }
  static constexpr int kMaxCopies = 10000;

  void Close() {
    if (fd_ < 0) return;
    const bool remove = created_ && (written_ == 0 || drop_) && StillAtPath();
    ::close(fd_);
    fd_ = -1;
    if (remove) ::unlink(path_.c_str());
    created_ = false;
  }

  int fd_ = -1;
  std::string path_;
  bool created_ = false;  // by this object, not found there
  std::uint64_t written_ = 0;
  bool drop_ = false;  // removed at the close however much it holds
};

void SetPath(TDownloadThread::State& state, const std::string& path) {
  std::lock_guard lock(state.path_mutex);
  state.path = path;
}

// Why the current try failed, for the recordings window; empty: it has not.
void SetFailure(TDownloadThread::State& state, std::string why) {
  std::lock_guard lock(state.path_mutex);
  state.failure = std::move(why);
}

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// The GET's receiver, owner of the file, which it makes: before the GET (Made, for a HEAD's
// 200), once the GET's status is known to be 200 (On200: the HEAD was rejected, so the GET
// decides), or once a reconnect's stream is back (OnReturn: its bytes are held until then).
// About once a second it checks that the file is still at its path; a file removed or
// replaced is said and the recording goes on in a new one, its folder made again.
class FileSink : public HttpStreamSink {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Create { Made, On200, OnReturn };

  FileSink(const TRecordingJob& job, TDownloadThread::State& state, std::tm start, Create create)
      : job_(job), state_(state), start_(start), create_(create) {}

  // The file under the first free name for the start time; false with CreateError set.
  bool CreateFile() {
    const auto name_for = [this](int copy) {
      return RecordingFileName(job_.Folder, job_.BaseName, start_, job_.Extension, copy);
    };
    if (!file_.Create(name_for)) {
      create_error_ = errno;
      failed_path_ = name_for(1);
      accepted_ = false;
      return false;
    }
    SetPath(state_, file_.Path());
    next_check_ = Clock::now() + TDownloadThread::kFileCheckInterval;
    return true;
  }

  void OnResponse(long status, const std::vector<std::string>&) override {
    if (create_ == Create::Made) {
      answered_ = true;
      return;
    }
    answered_ = status == 200;
    if (!answered_) accepted_ = false;
    else if (create_ == Create::On200) CreateFile();
  }
  bool OnData(std::string_view bytes) override {
    if (!accepted_) return false;
    const Clock::time_point now = Clock::now();
    state_.last_byte = now.time_since_epoch().count();
    if (Holding()) {
      if (held_.empty()) first_held_ = now;
      held_.append(bytes);
      const bool back = (now - first_held_ >= TDownloadThread::kReturnTime &&
                         held_.size() >= TDownloadThread::kReturnBytes) ||
                        held_.size() >= TDownloadThread::kHoldLimit;
      if (!back) return true;
      if (!CreateFile()) return false;
      const std::string held = std::move(held_);
      held_.clear();
      return Write(held);
    }
    if (now >= next_check_) {
      next_check_ = now + TDownloadThread::kFileCheckInterval;
      if (!file_.StillAtPath() && !FollowFile()) return false;
    }
    return Write(bytes);
  }

  bool Answered() const { return answered_; }  // the GET's status was 200 (Made: any 2xx)
  // A file under kReturnBytes goes (the recording will go on in another): no scraps.
  void DropScrap() {
    if (!file_.IsOpen() || file_.Written() >= TDownloadThread::kReturnBytes) return;
    file_.Drop();
    SetPath(state_, {});
  }
  bool Holding() const { return create_ == Create::OnReturn && !file_.IsOpen(); }
  int CreateError() const { return create_error_; }  // errno, or 0
  int WriteError() const { return write_error_; }    // errno, or 0
  const std::string& FailedPath() const { return failed_path_; }  // what could not be created
  const std::string& Path() const { return file_.Path(); }

 private:
  bool Write(std::string_view bytes) {
    if (file_.Write(bytes)) {
      state_.bytes += bytes.size();
      return true;
    }
    write_error_ = errno;
    return false;
  }

  // The file went: a new one, named as a new recording, in the folder made again.
  bool FollowFile() {
    const std::string old = file_.Path();
    std::error_code error;
    const bool replaced = std::filesystem::exists(old, error);
    file_ = RecordingFile();
    std::filesystem::create_directories(job_.Folder, error);
    start_ = LocalTimeNow();
    if (!CreateFile()) return false;
    if (job_.Failures)
      job_.Failures->Report(std::string(replaced ? "録音ファイルが別のファイルに置き換えられました："
                                                 : "録音ファイルが消されました：") +
                            old + "。新しいファイルに録音を続けます：" + file_.Path());
    return true;
  }

  const TRecordingJob& job_;
  TDownloadThread::State& state_;
  std::tm start_;
  const Create create_;
  RecordingFile file_;
  Clock::time_point next_check_{};
  std::string held_;
  Clock::time_point first_held_{};
  bool answered_ = false;
  bool accepted_ = true;
  int create_error_ = 0;
  int write_error_ = 0;
  std::string failed_path_;
};

bool RejectsHead(long status) { return status == 400 || status == 405 || status == 501; }

// "WHAT：PATH（REASON）" to the job's receiver; "WHAT（REASON）" is the state's failure.
void ReportFailure(const TRecordingJob& job, TDownloadThread::State& state, std::string_view what,
                   const std::string& path, int error) {
  const std::string reason = std::error_code(error, std::generic_category()).message();
  SetFailure(state, std::string(what) + "（" + reason + "）");
  if (!job.Failures) return;
  std::string message(what);
  message += "：";
  message += path;
  message += "（";
  message += reason;
  message += "）";
  job.Failures->Report(std::move(message));
}

// "録音を終えました（N 秒間データが届きません）：WHERE".
void ReportStall(const TRecordingJob& job, TDownloadThread::State& state, const std::string& where) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(job.StallTimeout).count();
  const std::string why = std::to_string(seconds) + " 秒間データが届きません";
  SetFailure(state, why);
  if (job.Failures) job.Failures->Report("録音を終えました（" + why + "）：" + where);
}

// "録音を始められません（WHY）：URL", the first time only: a reconnect that fails says nothing.
void ReportStartFailure(const TRecordingJob& job, TDownloadThread::State& state, bool first,
                        const std::string& why) {
  SetFailure(state, why);
  if (job.Failures && first) job.Failures->Report(RecordingStartFailureText(job.Url, why));
}

// How one recording of the stream went: Lost when the stream ended, failed or stalled
// while it recorded; Unreachable when no recording began (no connection, a status but 200);
// Done otherwise (asked to stop, or the file failed).
enum class Outcome { Done, Lost, Unreachable };

// One try at the stream. The first records what the GET's 200 brings; a reconnect's try
// makes its file only once the stream is back (FileSink::Create::OnReturn) and gives up at
// `give_up_at` while it is not.
Outcome Record(const TRecordingJob& job, HttpClient& http, TDownloadThread::State& state,
               bool first, std::chrono::steady_clock::time_point give_up_at) {
  const std::tm start = LocalTimeNow();
  if (job.CreateFolder) {
    // A folder that cannot be made shows below as a file that cannot be created.
    std::error_code ignored;
    std::filesystem::create_directories(job.Folder, ignored);
  }
  // The stall watch: no byte since the start or the last one for the job's StallTimeout.
  std::atomic<std::chrono::steady_clock::rep>& last_byte = state.last_byte;
  last_byte = std::chrono::steady_clock::now().time_since_epoch().count();
  bool stalled = false;
  bool gave_up = false;
  const FileSink* receiving = nullptr;  // the GET's sink while it runs
  const std::function<bool()> cancelled = [&] {
    if (state.stop.load()) return true;
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    const std::chrono::steady_clock::duration quiet =
        now.time_since_epoch() - std::chrono::steady_clock::duration(last_byte.load());
    if (quiet >= job.StallTimeout) stalled = true;
    if (now >= give_up_at && (receiving == nullptr || receiving->Holding())) gave_up = true;
    return stalled || gave_up;
  };
  const std::optional<long> head = http.Head(job.Url, cancelled);
  if (!head) {
    if (stalled) ReportStall(job, state, job.Url);
    return state.stop ? Outcome::Done : Outcome::Unreachable;
  }
  const bool head_rejected = RejectsHead(*head);
  if (*head != 200 && !head_rejected) {
    ReportStartFailure(job, state, first, HttpErrorText(CURLE_OK, *head));
    return Outcome::Unreachable;
  }
  using Create = FileSink::Create;
  FileSink sink(job, state, start, !first ? Create::OnReturn : head_rejected ? Create::On200 : Create::Made);
  if (first && !head_rejected && !sink.CreateFile()) {
    ReportFailure(job, state, "録音ファイルを作成できません", sink.FailedPath(), sink.CreateError());
    return Outcome::Done;
  }
  std::string get_failure;
  receiving = &sink;
  try {
    http.GetStreamed(job.Url, sink, cancelled);
  } catch (const HttpError& error) {
    // The server closed or failed the stream, or the file refused a write: the file keeps
    // what arrived.
    get_failure = HttpErrorText(error);
  }
  receiving = nullptr;
  if (sink.CreateError() != 0) {
    ReportFailure(job, state, "録音ファイルを作成できません", sink.FailedPath(), sink.CreateError());
    return Outcome::Done;
  }
  if (sink.WriteError() != 0) {
    ReportFailure(job, state, "録音ファイルに書き込めません", sink.Path(), sink.WriteError());
    return Outcome::Done;
  }
  if (stalled) ReportStall(job, state, sink.Path().empty() ? job.Url : sink.Path());
  if (state.stop) return Outcome::Done;
  if (first ? sink.Answered() : !sink.Path().empty()) {
    if (job.Reconnect) sink.DropScrap();
    // A stream that failed, not one that ended, is a failed recording.
    if (!stalled && !get_failure.empty()) SetFailure(state, get_failure);
    return Outcome::Lost;
  }
  // Nothing recorded: the GET's status was not 200, or a reconnect's stream did not stay.
  if (!stalled && !gave_up) {
    std::string why = get_failure.empty() ? HttpErrorText(CURLE_OK, 0) : get_failure;
    if (!first && sink.Answered()) why = "ストリームが続きません";
    ReportStartFailure(job, state, first, why);
  }
  return Outcome::Unreachable;
}

Outcome RecordOnce(const TRecordingJob& job, HttpClient& http, TDownloadThread::State& state,
                   bool first,
                   std::chrono::steady_clock::time_point give_up_at = std::chrono::steady_clock::time_point::max()) {
  SetFailure(state, {});
  try {
    return Record(job, http, state, first, give_up_at);
  } catch (const HttpError& error) {
    // No connection or no answer to the HEAD; or the GET failed, and the file keeps what
    // arrived.
    if (state.stop) return Outcome::Done;
    ReportStartFailure(job, state, first, HttpErrorText(error));
    return Outcome::Unreachable;
  }
}

// "録音を終えました（N 秒のうちにストリームが戻りません）：URL".
void ReportGaveUp(const TRecordingJob& job, TDownloadThread::State& state) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(job.ReconnectBudget).count();
  const std::string why = std::to_string(seconds) + " 秒のうちにストリームが戻りません";
  SetFailure(state, why);
  if (job.Failures) job.Failures->Report("録音を終えました（" + why + "）：" + job.Url);
}

// With the job's Reconnect: while the stream is lost, tries again on the reconnect schedule
// (a new file each time it comes back, since a server replays recent audio to a new
// listener) until the budget from the last loss is spent, which is said, or the recording is
// asked to end. Only a stream that is back (TDownloadThread::kReturnTime) counts as a return.
void RecordAgain(const TRecordingJob& job, HttpClient& http, TDownloadThread::State& state) {
  TReconnectSchedule schedule(job.ReconnectBudget, std::random_device{}());
  schedule.Begin(std::chrono::steady_clock::now());
  for (;;) {
    const std::optional<std::chrono::steady_clock::time_point> next =
        schedule.Next(std::chrono::steady_clock::now());
    if (!next) {
      ReportGaveUp(job, state);
      return;
    }
    while (std::chrono::steady_clock::now() < *next) {
      if (state.stop) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the stop request's latency
    }
    const Outcome outcome = RecordOnce(job, http, state, false, schedule.End());
    if (outcome == Outcome::Done) return;
    if (outcome == Outcome::Lost) schedule.Begin(std::chrono::steady_clock::now());
  }
}

void Work(TRecordingJob job, HttpClient http, std::shared_ptr<TDownloadThread::State> state) {
  state->running = true;
  CountRecordingChange();
  try {
    if (RecordOnce(job, http, *state, true) == Outcome::Lost && job.Reconnect)
      RecordAgain(job, http, *state);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "tavimo: the recording of %s failed: %s\n", job.Url.c_str(), failure.what());
    SetFailure(*state, failure.what());
  } catch (...) {
    std::fprintf(stderr, "tavimo: the recording of %s failed\n", job.Url.c_str());
    SetFailure(*state, "原因不明のエラー");
  }
  {
    std::lock_guard lock(state->path_mutex);
    using Result = TDownloadThread::Result;
    state->result = state->stop ? Result::Stopped : state->failure.empty() ? Result::Completed : Result::Failed;
  }
  state->finished = std::chrono::steady_clock::now().time_since_epoch().count();
  state->running = false;
  state->ended = true;
  if (job.ActiveCount) --*job.ActiveCount;
  CountRecordingChange();
}

// The job, the client (the thread's Http) and the shared state are gone by the time the
// thread counts itself out.
void RunThread(TRecordingJob job, HttpClient http, std::shared_ptr<TDownloadThread::State> state) {
  BlockShutdownSignals();
  Work(std::move(job), std::move(http), std::move(state));
  std::lock_guard lock(threads_mutex);
  --live_threads;
  threads_ended.notify_all();
}

}  // namespace

TDownloadThread::TDownloadThread(TRecordingJob job)
    : state_(std::make_shared<State>()), automatic_(job.Automatic) {
  HttpClient http;  // the defaults: no time-outs, no redirects followed
  {
    std::lock_guard lock(threads_mutex);
    ++live_threads;
  }
  const std::shared_ptr<std::atomic<int>> active = job.ActiveCount;
  if (active) ++*active;
  try {
    std::thread(&RunThread, std::move(job), std::move(http), state_).detach();
  } catch (...) {
    if (active) --*active;
    std::lock_guard lock(threads_mutex);
    --live_threads;
    throw;
  }
}

TDownloadThread::~TDownloadThread() { RequestStop(); }

bool TDownloadThread::Running() const { return state_->running; }

bool TDownloadThread::Active() const { return !state_->ended; }

void TDownloadThread::RequestStop() { state_->stop = true; }

bool TDownloadThread::Ended() const { return state_->ended; }

bool TDownloadThread::StopRequested() const { return state_->stop; }

TDownloadThread::Progress TDownloadThread::ReadProgress(const State& state) {
  Progress progress;
  // ended first: what it guards was written before it.
  progress.Ended = state.ended;
  progress.StopRequested = state.stop;
  {
    std::lock_guard lock(state.path_mutex);
    progress.Path = state.path;
    if (progress.Ended) progress.Failure = state.failure;
  }
  progress.Bytes = state.bytes;
  progress.Started = state.started;
  progress.LastByte = std::chrono::steady_clock::time_point(
      std::chrono::steady_clock::duration(state.last_byte.load()));
  if (progress.Ended) {
    progress.Outcome = state.result;
    progress.Finished = std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(state.finished.load()));
  }
  return progress;
}

bool TDownloadThread::WaitForAllThreads(std::chrono::milliseconds timeout) {
  std::unique_lock lock(threads_mutex);
  return threads_ended.wait_for(lock, timeout, [] { return live_threads == 0; });
}

}  // namespace tavimo
