// SPDX-License-Identifier: GPL-3.0-or-later
// BrowserTarget.
#include "stationlist/browser_target.h"

#include <QUrl>

#include "text/qt/qt_text.h"

namespace tavimo {

QString BrowserTarget(std::string_view url_value) {
  const QString blank = QStringLiteral("about:blank");
  if (url_value.find("http://") == std::string_view::npos) return blank;
  const QString text = FromCp932(url_value);
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return blank;
  return text;
}

}  // namespace tavimo
