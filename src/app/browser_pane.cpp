// The browser pane: the page it was asked for, kept.
#include "app/browser_pane.h"

namespace tavimo {

TBrowserPane::TBrowserPane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Panel4"));
  resize(width(), kHeight);
}

void TBrowserPane::Navigate(const QString& url) { last_navigation_ = url; }

}  // namespace tavimo
