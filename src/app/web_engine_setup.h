// What the web engine needs before the application object exists, shared by main() and
// the window tests' environment. Tested through tests/app/browser_pane_test.cpp.
#pragma once

namespace tavimo {

// Shares OpenGL contexts between the engine and the widgets, and, for root only, turns off
// the engine's sandbox, without which it loads nothing as root.
void PrepareWebEngine();

}  // namespace tavimo
