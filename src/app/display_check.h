// Whether the program has a display to open its window on, asked before Qt is, so that a
// missing or unreachable display ends in one line instead of Qt's abort. Tested by
// tests/app/end_to_end.py.
#pragma once

#include <string>

namespace tavimo {

// Empty when a window can be opened; otherwise the one-line reason.
std::string MissingDisplay();

}  // namespace tavimo
