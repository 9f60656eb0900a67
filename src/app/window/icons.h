// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own images, drawn at run time: the tool bar's three buttons (ImageList1),
// the seven menu images (ImageList3) and the application and tray icon. Tested by
// tests/app/window/form1_test.cpp (the menus) and the end-to-end screenshots.
#pragma once

#include <QIcon>

namespace tavimo {

enum class ToolImage { Play, Record, MediaPlayer };  // ImageList1: 0, 1, 2

QIcon ToolIcon(ToolImage image);  // 24 x 24
QIcon MenuIcon(int image);        // 16 x 16, images 0 to 6; an empty icon otherwise
QIcon ApplicationIcon();

}  // namespace tavimo
