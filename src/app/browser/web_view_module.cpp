// SPDX-License-Identifier: GPL-3.0-or-later
// The web-view module: TWebView over Qt WebEngine's QWebEngineView, loaded by
// web_view_loader.cpp. A station's page is a stranger's code: its dialogs, pop-ups and
// downloads are refused with a line, it reaches only web addresses, its renderer's memory is
// bounded, and a renderer that does not answer when the view is sent elsewhere is ended.
// Tested by tests/app/browser/browser_pane_test.cpp.
#include <signal.h>
#include <sys/resource.h>

#include <QAction>
#include <QCoreApplication>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "app/browser/web_engine_setup.h"
#include "app/browser/web_view.h"

// The engine's own set-up, exported by its library. It must run before the first view: the
// engine normally runs it as the application starts, which the module comes too late for.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace tavimo {
namespace {

using NoticeFunction = std::function<void(const QString&)>;

// How long a renderer has to answer before the view, sent elsewhere, asks again and then
// ends it. Generous: a loaded machine delays an answer, and ending a live page loses it.
constexpr int kAnswerMs = 1500;
constexpr int kWatchRounds = 20;  // a page that takes longer to come is not watched further
constexpr int kShownCharacters = 80;  // of a page's text in a line of the pane

// A page's text for one line: its first line, cut at a character boundary.
QString OneLine(const QString& text) {
  QString line = text.section(QLatin1Char('\n'), 0, 0).simplified();
  if (line.size() <= kShownCharacters) return line;
  int end = kShownCharacters;
  if (line.at(end - 1).isHighSurrogate()) --end;
  return line.left(end) + QStringLiteral("…");
}

bool WebAddress(const QUrl& url) {
  const QString scheme = url.scheme();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

// Where a frame may go: web pages and the empty page (a frame's own text too).
bool Navigable(const QUrl& url, bool main_frame) {
  if (WebAddress(url)) return true;
  if (url.scheme() != QLatin1String("about")) return false;
  return url.path() == QLatin1String("blank") || (!main_frame && url.path() == QLatin1String("srcdoc"));
}

// What a page may fetch: from web servers (web sockets are their connections), and the
// page's own bytes (data: and blob: never leave the renderer). The program's resources
// (qrc:), files and the engine's own pages stay out of reach.
bool Fetchable(const QUrl& url) {
  const QString scheme = url.scheme();
  if (scheme == QLatin1String("ws") || scheme == QLatin1String("wss")) return !url.host().isEmpty();
  return WebAddress(url) || scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

QString Refused(const QUrl& url) {
  return QStringLiteral("このアドレスは開けません: ") + OneLine(url.toDisplayString());
}

// Every request of one page, sub-resources included.
class TAddressGuard final : public QWebEngineUrlRequestInterceptor {
 public:
  TAddressGuard(QObject* parent, NoticeFunction notice)
      : QWebEngineUrlRequestInterceptor(parent), notice_(std::move(notice)) {}

  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const bool frame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
                       info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeSubFrame;
    if (frame ? WebAddress(info.requestUrl()) : Fetchable(info.requestUrl())) return;
    info.block(true);
    notice_(Refused(info.requestUrl()));
  }

 private:
  NoticeFunction notice_;
};

class TStationPage final : public QWebEnginePage {
 public:
  TStationPage(QObject* parent, NoticeFunction notice) : QWebEnginePage(parent), notice_(std::move(notice)) {
    setUrlRequestInterceptor(new TAddressGuard(this, notice_));
    connect(this, &QWebEnginePage::loadStarted, this, [this] { dialogs_ = 0; });
    // Asked after createWindow, which opens nothing, and with the address.
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
      notice_(QStringLiteral("ポップアップは開きません: ") + OneLine(request.requestedUrl().toDisplayString()));
    });
  }

 protected:
  // Each dialog would hold the whole program in a modal loop: none is shown.
  void javaScriptAlert(const QUrl&, const QString& message) override { DialogDropped(message); }
  bool javaScriptConfirm(const QUrl&, const QString& message) override {
    // The engine asks a page's beforeunload this way, in its own words: the answer is always
    // to leave, so that no page keeps the pane from going elsewhere.
    if (message == QCoreApplication::translate("QWebEnginePage", "Are you sure you want to leave this page? "
                                                                 "Changes that you made may not be saved."))
      return true;
    DialogDropped(message);
    return false;
  }
  bool javaScriptPrompt(const QUrl&, const QString& message, const QString&, QString*) override {
    DialogDropped(message);
    return false;
  }
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool main_frame) override {
    if (Navigable(url, main_frame)) return QWebEnginePage::acceptNavigationRequest(url, type, main_frame);
    notice_(Refused(url));
    return false;
  }

 private:
  void DialogDropped(const QString& message) {
    ++dialogs_;
    notice_(QStringLiteral("ページのダイアログを止めました") +
            (dialogs_ > 1 ? QStringLiteral(" (%1 件)").arg(dialogs_) : QString()) + QStringLiteral(": ") +
            OneLine(message));
  }

  NoticeFunction notice_;
  int dialogs_ = 0;  // of the current document
};

// What a renderer may hold, set from outside as it starts: the engine has no bound of its own.
void BoundRendererMemory(qint64 pid) {
  rlimit limit{};
  if (prlimit(static_cast<pid_t>(pid), RLIMIT_DATA, nullptr, &limit) != 0) return;  // already gone
  const auto bound = static_cast<rlim_t>(kRendererDataBytes);
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= bound) return;
  limit.rlim_cur = bound;
  if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > bound) limit.rlim_max = bound;
  if (prlimit(static_cast<pid_t>(pid), RLIMIT_DATA, &limit, nullptr) != 0 && errno != ESRCH)
    qWarning("tavimo: the page's memory cannot be bounded: %s", std::strerror(errno));
}

class TWebEngineView final : public QWebEngineView, public TWebView {
 public:
  TWebEngineView(QWidget* parent, TWebViewEvents events) : QWebEngineView(parent), events_(std::move(events)) {
    auto* station_page = new TStationPage(this, events_.Notice);
    setPage(station_page);
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, true);
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) { events_.DocumentComplete(ok); });
    for (QWebEnginePage::WebAction command : {QWebEnginePage::Back, QWebEnginePage::Forward})
      connect(pageAction(command), &QAction::changed, this, [this] { ReportCommands(); });
    connect(station_page, &QWebEnginePage::linkHovered, this,
            [this](const QString& url) { events_.StatusTextChange(url); });
    // The engine does not say when a renderer takes the page (renderProcessPidChanged stays
    // silent here); the first progress of each load comes from it, before its document grows.
    connect(station_page, &QWebEnginePage::loadProgress, this, [this] { BoundRenderer(); });
    connect(station_page, &QWebEnginePage::urlChanged, this, [this] { BoundRenderer(); });
    connect(station_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) { RendererEnded(status); });
    connect(station_page->profile(), &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* download) {
              if (download->page() != page()) return;
              download->cancel();
              events_.Notice(QStringLiteral("ダウンロードはしません: ") +
                             OneLine(download->suggestedFileName().isEmpty() ? download->url().toDisplayString()
                                                                         : download->suggestedFileName()));
            });
    ReportCommands();
  }

  QWidget* Widget() override { return this; }
  void Navigate(const QUrl& url) override {
    target_ = url;
    const QUrl leaving = page()->url();
    load(url);
    WatchRenderer(page()->renderProcessPid(), leaving);
  }
  QUrl LocationUrl() const override { return url(); }
  bool CanGoBack() const override { return history()->canGoBack(); }
  bool CanGoForward() const override { return history()->canGoForward(); }
  void GoBack() override { back(); }
  void GoForward() override { forward(); }
  void Refresh() override { reload(); }
  void Stop() override { stop(); }

 private:
  void ReportCommands() {
    events_.CommandStateChange(pageAction(QWebEnginePage::Back)->isEnabled(),
                               pageAction(QWebEnginePage::Forward)->isEnabled());
  }

  // A renderer that runs a script without end never takes the next page (a page of the same
  // site goes to the same renderer), nor the empty one. Until the document the view leaves
  // is gone, its renderer is asked for the document's address every kAnswerMs; one that does
  // not answer twice running is ended, and the page it kept out is loaded again.
  void WatchRenderer(qint64 pid, const QUrl& leaving, int silent = 0, int round = 0) {
    if (pid <= 0) return;  // nothing runs yet
    const int watch = ++watch_;
    auto answer = std::make_shared<std::optional<QUrl>>();
    page()->runJavaScript(QStringLiteral("location.href"), QWebEngineScript::ApplicationWorld,
                          [answer](const QVariant& href) { *answer = QUrl(href.toString()); });
    QTimer::singleShot(kAnswerMs, this, [this, pid, leaving, silent, round, watch, answer] {
      // A newer watch, or another renderer by now: this one has nothing more to do.
      if (watch != watch_ || page()->renderProcessPid() != pid) return;
      if (answer->has_value()) {
        if (**answer == leaving && round < kWatchRounds) WatchRenderer(pid, leaving, 0, round + 1);
        return;
      }
      if (silent < 1) {
        WatchRenderer(pid, leaving, silent + 1, round + 1);
        return;
      }
      ending_ = true;
      if (kill(static_cast<pid_t>(pid), SIGKILL) != 0) ending_ = false;
    });
  }

  void RendererEnded(QWebEnginePage::RenderProcessTerminationStatus status) {
    ++watch_;
    if (ending_) {
      ending_ = false;
      events_.Notice(QStringLiteral("応答しないページを終わらせました"));
      load(target_);
      return;
    }
    if (status == QWebEnginePage::NormalTerminationStatus) return;
    events_.Notice(QStringLiteral("ページが異常終了しました (メモリの上限を超えたなど)"));
    load(QUrl(QStringLiteral("about:blank")));
  }

  void BoundRenderer() {
    const qint64 pid = page()->renderProcessPid();
    if (pid <= 0 || pid == bounded_pid_) return;
    bounded_pid_ = pid;
    BoundRendererMemory(pid);
  }

  TWebViewEvents events_;
  qint64 bounded_pid_ = 0;  // the renderer whose memory is bounded already
  QUrl target_;          // the last page the view was sent to
  int watch_ = 0;        // the current renderer watch; older ones stop
  bool ending_ = false;  // the renderer was ended here, not by its own fault
};

}  // namespace
}  // namespace tavimo

extern "C" Q_DECL_EXPORT tavimo::TWebView* TavimoMakeWebView(QWidget* parent, tavimo::TWebViewEvents events) {
  static const bool initialized = (QtWebEngineCore::initialize(), true);
  (void)initialized;
  return new tavimo::TWebEngineView(parent, std::move(events));
}
