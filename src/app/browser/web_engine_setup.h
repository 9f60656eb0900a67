// SPDX-License-Identifier: GPL-3.0-or-later
// What the web engine needs before the application object exists, shared by main() and
// the window tests' environment, and the bounds of a page's renderer. Tested through
// tests/app/browser/browser_pane_test.cpp.
#pragma once

namespace tavimo {

// A page's scripts get at most this much heap; past it the renderer ends.
inline constexpr int kPageScriptHeapMiB = 512;
// What a renderer may have of private writable memory (RLIMIT_DATA, set by the web-view
// module on each renderer): a page's document past it ends its renderer too.
inline constexpr long long kRendererDataBytes = 2LL << 30;

// Bounds the scripts' heap through the engine's flags (a user's own --js-flags, given after
// ours, still win) and, for root only, turns off the engine's sandbox, without which it
// loads nothing as root. The engine's shared OpenGL context is not asked for here: it costs
// the start about 80 MB and 60 ms under a software renderer, and the web-view module makes
// it before the first view.
void PrepareWebEngine();

}  // namespace tavimo
