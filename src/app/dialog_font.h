// The font of the program's dialogs: the Windows font when installed, else the usual
// Japanese stand-in from fontconfig, at 12 pixels. Tested by tests/app/query_dlg_test.cpp
// and copy_test.cpp.
#pragma once

#include <QFont>

namespace tavimo {

QFont DialogFont();

}  // namespace tavimo
