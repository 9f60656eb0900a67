// What the web engine needs before the application object exists, shared by main() and
// the window tests' environment. Tested through tests/app/browser/browser_pane_test.cpp.
#pragma once

namespace tavimo {

// For root only, turns off the engine's sandbox, without which it loads nothing as root. The
// engine's shared OpenGL context is not asked for here: it costs the start about 80 MB and
// 60 ms under a software renderer, and the web-view module makes it before the first view.
void PrepareWebEngine();

}  // namespace tavimo
