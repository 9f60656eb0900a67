// SPDX-License-Identifier: GPL-3.0-or-later
// Move-only owners of libcurl's C handles: the easy handle and a header list.
// Used by http_client.cpp.
#pragma once

#include <curl/curl.h>

#include <memory>

namespace tavimo {

struct CurlEasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasyHandle = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

}  // namespace tavimo
