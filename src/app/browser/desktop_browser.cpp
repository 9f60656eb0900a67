// OpenInDesktopBrowser.
#include "app/browser/desktop_browser.h"

#include <QDesktopServices>
#include <QUrl>

namespace tavimo {

QString OpenInDesktopBrowser(const QString& address) {
  if (QDesktopServices::openUrl(QUrl(address))) return {};
  return QStringLiteral("ブラウザで開けません (このデスクトップにはウェブブラウザがありません): ") +
         address;
}

}  // namespace tavimo
