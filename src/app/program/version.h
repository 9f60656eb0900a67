// The program's version strings: ProductVersion, sent with every message, and
// VersionNumber, which the version dialog shows. Tested by tests/app/about/send_msg_dlg_test.cpp
// and version_dlg_test.cpp.
#pragma once

namespace tavimo {

constexpr const char* ProductVersion() { return "Tavimo 1.00 beta"; }
constexpr const char* VersionNumber() { return "1.00 beta"; }

}  // namespace tavimo
