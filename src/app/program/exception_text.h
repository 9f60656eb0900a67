// SPDX-License-Identifier: GPL-3.0-or-later
// The text of an exception for the window, in the encoding its thrower used: the pattern
// matcher speaks CP932 as its patterns do; the rest of the program throws UTF-8 (file and
// library errors), and CP932 station text is taken when the bytes are no UTF-8.
// Tested by tests/app/program/exception_text_test.cpp.
#pragma once

#include <QString>
#include <exception>

namespace tavimo {

QString ExceptionText(const std::exception& error);

}  // namespace tavimo
