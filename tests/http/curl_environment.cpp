// SPDX-License-Identifier: GPL-3.0-or-later
// libcurl's global set-up for the whole test program, as main() does it in the program.
#include <gtest/gtest.h>

#include "http/curl_global.h"

namespace tavimo {
namespace {

class CurlEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { curl_ = std::make_unique<CurlGlobal>(); }
  void TearDown() override { curl_.reset(); }

 private:
  std::unique_ptr<CurlGlobal> curl_;
};

[[maybe_unused]] const auto* const kCurlEnvironment =
    ::testing::AddGlobalTestEnvironment(new CurlEnvironment);

}  // namespace
}  // namespace tavimo
