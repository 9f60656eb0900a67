// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts of the program's windows: the Windows fonts the layout was made for when they
// are installed, else the usual Japanese stand-ins from fontconfig. Used by the dialogs;
// seen in tests/app/about/send_msg_dlg_test.cpp.
#pragma once

#include <QFont>

namespace tavimo {

QFont ProgramFont(int pixel_size = 12);  // "ＭＳ Ｐゴシック"
QFont UiFont(int pixel_size);           // "MS UI Gothic"

}  // namespace tavimo
