// SPDX-License-Identifier: GPL-3.0-or-later
// The web view the browser pane drives, as the web-view module (web_view_module.cpp) makes
// it: the module, and the engine with it, is loaded on the first page, so a start that shows
// no page loads neither. Tested by tests/app/browser/browser_pane_test.cpp.
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

namespace tavimo {

// What the view reports, each on the user-interface thread.
struct TWebViewEvents {
  std::function<void(bool ok)> DocumentComplete;
  std::function<void(bool can_go_back, bool can_go_forward)> CommandStateChange;
  std::function<void(const QString& text)> StatusTextChange;
  // What the view refused or ended on the page's behalf (a dialog, a download, a pop-up, an
  // address it does not reach, a renderer that hung or died), as a line for the pane.
  std::function<void(const QString& text)> Notice;
};

// A web view; its widget is owned by the parent it was made with, and this goes with it.
// A page never blocks the window: its dialogs are dropped, and a page that does not answer
// when the view is sent elsewhere has its renderer ended.
class TWebView {
 public:
  virtual ~TWebView() = default;
  virtual QWidget* Widget() = 0;
  virtual void Navigate(const QUrl& url) = 0;
  virtual QUrl LocationUrl() const = 0;
  virtual bool CanGoBack() const = 0;
  virtual bool CanGoForward() const = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Refresh() = 0;
  virtual void Stop() = 0;
};

// The module's one entry point.
using MakeWebViewFunction = TWebView* (*)(QWidget* parent, TWebViewEvents events);
inline constexpr const char* kMakeWebViewSymbol = "TavimoMakeWebView";

}  // namespace tavimo
