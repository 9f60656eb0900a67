// The web-view module: TWebView over Qt WebEngine's QWebEngineView, loaded by
// web_view_loader.cpp. Tested by tests/app/browser/browser_pane_test.cpp.
#include <QAction>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "app/browser/web_view.h"

// The engine's own set-up, exported by its library. It must run before the first view: the
// engine normally runs it as the application starts, which the module comes too late for.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace tavimo {
namespace {

class TWebEngineView final : public QWebEngineView, public TWebView {
 public:
  TWebEngineView(QWidget* parent, TWebViewEvents events) : QWebEngineView(parent), events_(std::move(events)) {
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, true);
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) { events_.DocumentComplete(ok); });
    for (QWebEnginePage::WebAction command : {QWebEnginePage::Back, QWebEnginePage::Forward})
      connect(pageAction(command), &QAction::changed, this, [this] { ReportCommands(); });
    connect(page(), &QWebEnginePage::linkHovered, this,
            [this](const QString& url) { events_.StatusTextChange(url); });
    ReportCommands();
  }

  QWidget* Widget() override { return this; }
  void Navigate(const QUrl& url) override { load(url); }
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

  TWebViewEvents events_;
};

}  // namespace
}  // namespace tavimo

extern "C" Q_DECL_EXPORT tavimo::TWebView* TavimoMakeWebView(QWidget* parent, tavimo::TWebViewEvents events) {
  static const bool initialized = (QtWebEngineCore::initialize(), true);
  (void)initialized;
  return new tavimo::TWebEngineView(parent, std::move(events));
}
