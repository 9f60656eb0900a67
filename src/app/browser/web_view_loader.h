// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the web-view module on first use. Tested by tests/app/browser/browser_pane_test.cpp.
#pragma once

#include <QString>
#include <QWidget>

#include "app/browser/web_view.h"

namespace tavimo {

// A new view from the module, child of `parent`; null with `error` set when the module
// cannot be loaded. The module stays loaded from then on.
TWebView* MakeWebView(QWidget* parent, TWebViewEvents events, QString& error);

}  // namespace tavimo
