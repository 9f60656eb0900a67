// SPDX-License-Identifier: GPL-3.0-or-later
// MakeWebView: the module beside the executable, else an installed copy's, else the one of
// the build tree.
#include "app/browser/web_view_loader.h"

#include <QCoreApplication>
#include <QLibrary>

namespace tavimo {

TWebView* MakeWebView(QWidget* parent, TWebViewEvents events, QString& error) {
  static MakeWebViewFunction make = nullptr;
  if (make == nullptr) {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/");
    const QString name = QStringLiteral(TAVIMO_WEB_VIEW_MODULE_NAME);
    const QString installed = folder + QStringLiteral(TAVIMO_WEB_VIEW_MODULE_INSTALLED "/") + name;
    for (const QString& path : {folder + name, installed, QStringLiteral(TAVIMO_WEB_VIEW_MODULE_BUILT)}) {
      QLibrary module(path);
      make = reinterpret_cast<MakeWebViewFunction>(module.resolve(kMakeWebViewSymbol));
      if (make != nullptr) break;
      error = module.errorString();
    }
    if (make == nullptr) return nullptr;
  }
  error.clear();
  return make(parent, std::move(events));
}

}  // namespace tavimo
