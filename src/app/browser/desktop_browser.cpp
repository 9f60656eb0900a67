// SPDX-License-Identifier: GPL-3.0-or-later
// OpenInDesktopBrowser over GIO, as the hand-off to the media player: the desktop's default
// handler of the address's scheme, which GIO knows also where xdg-utils are missing.
// Before any Qt header: GIO's headers use the word Qt defines as "signals".
#include <gio/gio.h>

#include "app/browser/desktop_browser.h"

namespace tavimo {

QString OpenInDesktopBrowser(const QString& address) {
  GError* error = nullptr;
  const QByteArray uri = address.toUtf8();
  if (g_app_info_launch_default_for_uri(uri.constData(), nullptr, &error)) {
    if (error != nullptr) g_error_free(error);
    return {};
  }
  const QString why = error != nullptr && error->message != nullptr
                          ? QString::fromUtf8(error->message)
                          : QStringLiteral("このデスクトップにはウェブブラウザがありません");
  if (error != nullptr) g_error_free(error);
  return QStringLiteral("ブラウザで開けません (") + why + QStringLiteral("): ") + address;
}

}  // namespace tavimo
