// SPDX-License-Identifier: GPL-3.0-or-later
// libcurl's process-wide set-up, made once in main() before any thread starts and
// undone when main() returns. Neither copied nor moved: it is a scope, not a handle.
#pragma once

namespace tavimo {

class CurlGlobal {
 public:
  CurlGlobal();  // throws HttpError when libcurl cannot initialise
  ~CurlGlobal();
  CurlGlobal(const CurlGlobal&) = delete;
  CurlGlobal& operator=(const CurlGlobal&) = delete;
};

}  // namespace tavimo
