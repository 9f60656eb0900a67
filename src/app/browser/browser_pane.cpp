// SPDX-License-Identifier: GPL-3.0-or-later
// The browser pane: its bars, the web view made on first use, and the handlers of its
// address box, buttons and view.
#include "app/browser/browser_pane.h"

#include <unistd.h>

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QStyle>

#include "app/browser/web_view_loader.h"

namespace tavimo {
namespace {

const QString kBlank = QStringLiteral("about:blank");

QToolButton* MakeButton(TBrowserPane* pane, QToolBar* bar, const char* name, const QString& caption,
                        QStyle::StandardPixmap image, const QKeySequence& key) {
  auto* action = new QAction(pane->style()->standardIcon(image), caption, pane);
  action->setShortcut(key);
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);  // the pane's keys, not the list's
  action->setToolTip(key.isEmpty() ? caption : caption + QStringLiteral(" (") +
                                                   key.toString(QKeySequence::NativeText) +
                                                   QStringLiteral(")"));
  pane->addAction(action);
  auto* button = new QToolButton(bar);
  button->setObjectName(QString::fromLatin1(name));
  button->setDefaultAction(action);
  button->setAccessibleName(caption);
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  button->setIconSize(QSize(16, 16));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::TabFocus);
  bar->addWidget(button);
  return button;
}

// Only web pages and the empty page open from the address box, as from the station list.
bool Openable(const QUrl& url) {
  const QString scheme = url.scheme();
  return url.isValid() && (scheme == QLatin1String("about") ||
                           ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
                            !url.host().isEmpty()));
}

const QString kRootRefusal = QStringLiteral(
    "root で動いているため、局のページは開きません（Settings.ini の [Browser] AllowAsRoot=1 で開けます）");

}  // namespace

TBrowserPane::TBrowserPane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Panel4"));
  resize(width(), kHeight);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);

  CoolBar1 = new QWidget(this);
  CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
  CoolBar1->setFixedHeight(57);
  auto* bands = new QVBoxLayout(CoolBar1);
  bands->setContentsMargins(2, 2, 2, 2);
  bands->setSpacing(2);
  Edit1 = new QLineEdit(CoolBar1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setPlaceholderText(QStringLiteral("選んだ局のページのアドレス"));
  Edit1->setAccessibleName(QStringLiteral("アドレス"));
  Edit1->setMinimumHeight(20);
  Edit1->installEventFilter(this);
  bands->addWidget(Edit1);
  ToolBar2 = new QToolBar(CoolBar1);
  ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
  ToolBar2->setIconSize(QSize(16, 16));
  ToolBack = MakeButton(this, ToolBar2, "ToolBack", QStringLiteral("戻る"), QStyle::SP_ArrowBack,
                        QKeySequence(Qt::ALT | Qt::Key_Left));
  ToolNext = MakeButton(this, ToolBar2, "ToolNext", QStringLiteral("進む"), QStyle::SP_ArrowForward,
                        QKeySequence(Qt::ALT | Qt::Key_Right));
  ToolRefresh = MakeButton(this, ToolBar2, "ToolRefresh", QStringLiteral("更新"),
                           QStyle::SP_BrowserReload, QKeySequence(Qt::Key_F5));
  ToolStop = MakeButton(this, ToolBar2, "ToolStop", QStringLiteral("中止"), QStyle::SP_BrowserStop,
                        QKeySequence(Qt::Key_Escape));
  ToolHome = MakeButton(this, ToolBar2, "ToolHome", QStringLiteral("ホーム"), QStyle::SP_DirHomeIcon,
                        QKeySequence(Qt::ALT | Qt::Key_Home));
  auto* separator = new QWidget(ToolBar2);
  separator->setFixedWidth(8);
  ToolBar2->addWidget(separator);
  ToolAutoRefresh = MakeButton(this, ToolBar2, "ToolAutoRefresh", QStringLiteral("30 秒ごとに更新"),
                               QStyle::SP_MediaPlay, QKeySequence());
  ToolAutoRefresh->defaultAction()->setCheckable(true);
  bands->addWidget(ToolBar2);
  layout_->addWidget(CoolBar1);

  empty_page_ = new QWidget(this);
  empty_page_->setObjectName(QStringLiteral("EmptyPage"));
  empty_page_->setAutoFillBackground(true);
  QPalette white = empty_page_->palette();
  white.setColor(QPalette::Window, Qt::white);
  empty_page_->setPalette(white);
  auto* empty_layout = new QVBoxLayout(empty_page_);
  root_refusal_ = new QLabel(kRootRefusal, empty_page_);
  root_refusal_->setObjectName(QStringLiteral("RootRefusal"));
  root_refusal_->setWordWrap(true);
  root_refusal_->setAlignment(Qt::AlignCenter);
  root_refusal_->hide();
  empty_layout->addWidget(root_refusal_);
  layout_->addWidget(empty_page_, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFixedHeight(19);
  StatusBar1->setSizeGripEnabled(false);
  StatusText = new QLabel(StatusBar1);
  StatusText->setObjectName(QStringLiteral("StatusText"));
  // No accessible name of its own: screen readers read the text, as of the main status bar.
  StatusText->setMinimumWidth(50);
  StatusBar1->addWidget(StatusText, 1);
  layout_->addWidget(StatusBar1);

  connect(ToolBack->defaultAction(), &QAction::triggered, this, &TBrowserPane::ToolBackClick);
  connect(ToolNext->defaultAction(), &QAction::triggered, this, &TBrowserPane::ToolNextClick);
  connect(ToolRefresh->defaultAction(), &QAction::triggered, this, &TBrowserPane::ToolRefreshClick);
  connect(ToolStop->defaultAction(), &QAction::triggered, this, &TBrowserPane::ToolStopClick);
  connect(ToolHome->defaultAction(), &QAction::triggered, this, &TBrowserPane::ToolHomeClick);
}

bool TBrowserPane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Edit1KeyPress();
      return true;  // swallowed: no default button, no beep
    }
  }
  return QWidget::eventFilter(watched, event);
}

TWebView* TBrowserPane::EnsureView() {
  if (UIWebBrowser1 != nullptr) return UIWebBrowser1;
  TWebViewEvents events;
  events.DocumentComplete = [this](bool ok) { UIWebBrowser1DocumentComplete(ok); };
  // UIWebBrowser1CommandStateChange: the buttons follow what the view can do.
  events.CommandStateChange = [this](bool can_go_back, bool can_go_forward) {
    ToolBack->defaultAction()->setEnabled(can_go_back);
    ToolNext->defaultAction()->setEnabled(can_go_forward);
  };
  // UIWebBrowser1StatusTextChange: the address under the pointer, as a browser's status bar.
  events.StatusTextChange = [this](const QString& text) { StatusText->setText(text.isEmpty() ? notice_ : text); };
  events.Notice = [this](const QString& text) { ShowNotice(text); };
  QString error;
  UIWebBrowser1 = MakeWebView(this, std::move(events), error);
  if (UIWebBrowser1 == nullptr) {
    emit Failed(QStringLiteral("ブラウザを使えません: ") + error);
    return nullptr;
  }
  QWidget* view = UIWebBrowser1->Widget();
  view->setObjectName(QStringLiteral("UIWebBrowser1"));
  view->setAccessibleName(QStringLiteral("ページ"));
  delete layout_->replaceWidget(empty_page_, view);  // the layout's item of the empty page
  delete empty_page_;
  empty_page_ = nullptr;
  root_refusal_ = nullptr;
  return UIWebBrowser1;
}

void TBrowserPane::Navigate(const QString& url) {
  last_navigation_ = url;
  ShowNotice(QString());  // a line of the page before
  if (UIWebBrowser1 == nullptr && url == kBlank) return;
  const QUrl target(url);
  if (!Openable(target)) {
    emit Failed(QStringLiteral("このアドレスは開けません: ") + url);
    return;
  }
  // Without its sandbox the engine would run a stranger's scripts with the program's rights.
  if (target.scheme() != QLatin1String("about") && geteuid() == 0 && !allow_as_root_) {
    ShowNotice(kRootRefusal);
    if (UIWebBrowser1 != nullptr) UIWebBrowser1->Navigate(QUrl(kBlank));
    else root_refusal_->show();
    return;
  }
  if (TWebView* view = EnsureView()) view->Navigate(target);
}

void TBrowserPane::ShowNotice(const QString& text) {
  notice_ = text;
  StatusText->setText(text);
}

void TBrowserPane::UIWebBrowser1DocumentComplete(bool /*ok: a failed page shows itself*/) {
  Edit1->setText(UIWebBrowser1->LocationUrl().toString());
}

void TBrowserPane::Edit1KeyPress() {
  const QString text = Edit1->text().trimmed();
  const QUrl url = QUrl::fromUserInput(text);
  if (text.isEmpty() || !Openable(url)) {
    emit Failed(QStringLiteral("このアドレスは開けません: ") + text);
    return;
  }
  Navigate(url.toString());
}

void TBrowserPane::ToolBackClick() {
  if (UIWebBrowser1 == nullptr || !UIWebBrowser1->CanGoBack()) {
    emit Failed(QStringLiteral("戻れるページがありません"));
    return;
  }
  UIWebBrowser1->GoBack();
}

void TBrowserPane::ToolNextClick() {
  if (UIWebBrowser1 == nullptr || !UIWebBrowser1->CanGoForward()) {
    emit Failed(QStringLiteral("進めるページがありません"));
    return;
  }
  UIWebBrowser1->GoForward();
}

void TBrowserPane::ToolRefreshClick() {
  if (UIWebBrowser1 != nullptr) UIWebBrowser1->Refresh();  // the empty page needs none
}

void TBrowserPane::ToolStopClick() {
  if (UIWebBrowser1 != nullptr) UIWebBrowser1->Stop();
}

void TBrowserPane::ToolHomeClick() { Navigate(home_page_.toString()); }

void TBrowserPane::AutoRefresh() {
  if (ToolAutoRefresh->isChecked()) ToolRefreshClick();
}

}  // namespace tavimo
