// SPDX-License-Identifier: GPL-3.0-or-later
// OpenWithDesktop over g_app_info_launch_default_for_uri with the path's file: URI.
// Before any Qt header: GIO's headers use the word Qt defines as "signals".
#include <gio/gio.h>

#include "app/recordings/desktop_open.h"

#include <QFileInfo>
#include <QUrl>

namespace tavimo {

TOpenFailure OpenWithDesktop(const QString& path) {
  if (!QFileInfo::exists(path)) return {QStringLiteral("見つかりません：") + path, {}};
  const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.constData(), nullptr, &error)) {
    if (error != nullptr) g_error_free(error);
    return {};
  }
  TOpenFailure failure;
  const bool no_application = error == nullptr || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED);
  failure.Text = (no_application ? QStringLiteral("開くアプリケーションがありません：")
                                 : QStringLiteral("開けません：")) + path;
  if (error != nullptr) {
    failure.Detail = QString::fromUtf8(error->message);
    g_error_free(error);
  }
  return failure;
}

}  // namespace tavimo
