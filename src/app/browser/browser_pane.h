// SPDX-License-Identifier: GPL-3.0-or-later
// Panel4, the browser pane below the station list: the address box Edit1 and the tool bar
// ToolBar2 in CoolBar1, the web view UIWebBrowser1 and the status bar StatusBar1. The view is
// made on the first page that is not the empty one, so the engine costs the start nothing.
// A failure of a view operation goes out as Failed, for the main window's panel 5; what the
// view refuses a page (dialogs, downloads, pop-ups, addresses) is a line in StatusBar1. As
// root, where the engine runs without its sandbox, no web page opens unless the user allows it.
// Tested by tests/app/browser/browser_pane_test.cpp and tests/app/browser_end_to_end.py.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QString>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "app/browser/web_view.h"

namespace tavimo {

class TBrowserPane : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 275;

  explicit TBrowserPane(QWidget* parent = nullptr);

  // Loads `url` in the view; "about:blank" before any other page loads nothing, as the
  // pane shows the empty page already.
  void Navigate(const QString& url);
  const QString& LastNavigation() const { return last_navigation_; }
  // Where ToolHome goes: the embedded engine knows no home page of the desktop's.
  void SetHomePage(const QUrl& home) { home_page_ = home; }
  // Settings.ini's [Browser] AllowAsRoot: web pages open even as root.
  void SetAllowAsRoot(bool allowed) { allow_as_root_ = allowed; }
  // Timer2's tick: the current page again while ToolAutoRefresh is down.
  void AutoRefresh();
  // The view, once a page has asked for it; null before.
  TWebView* View() const { return UIWebBrowser1; }

  void Edit1KeyPress();  // Enter in the address box
  QWidget* AddressBox() const { return Edit1; }  // where Tab enters the pane
  void ToolBackClick();
  void ToolNextClick();
  void ToolRefreshClick();
  void ToolStopClick();
  void ToolHomeClick();

 signals:
  // A view operation that could not be done, for the main window's panel 5.
  void Failed(const QString& message);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TWebView* EnsureView();  // null when the engine cannot be had
  void UIWebBrowser1DocumentComplete(bool ok);
  void ShowNotice(const QString& text);  // in StatusBar1 until the next page

  bool allow_as_root_ = false;
  QString notice_;  // shown again when the pointer leaves a link
  QString last_navigation_;
  QUrl home_page_{QStringLiteral("about:blank")};
  QVBoxLayout* layout_ = nullptr;
  QWidget* empty_page_ = nullptr;  // stands where the view goes until it is made
  QLabel* root_refusal_ = nullptr;  // on the empty page, once a page was refused as root

  QWidget* CoolBar1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QToolBar* ToolBar2 = nullptr;
  QToolButton* ToolBack = nullptr;
  QToolButton* ToolNext = nullptr;
  QToolButton* ToolRefresh = nullptr;
  QToolButton* ToolStop = nullptr;
  QToolButton* ToolHome = nullptr;
  QToolButton* ToolAutoRefresh = nullptr;
  TWebView* UIWebBrowser1 = nullptr;  // its widget is a child of the pane
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusText = nullptr;  // StatusBar1's one panel
};

}  // namespace tavimo
