// One TApplication for the whole test program (offscreen platform, set by CTest), so that
// exceptions escaping event handlers reach the main window as in the program.
#include <gtest/gtest.h>

#include <memory>

#include "app/tavimo_application.h"
#include "http/curl_global.h"

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    curl_ = std::make_unique<tavimo::CurlGlobal>();
    application_ = std::make_unique<tavimo::TApplication>(argc_, argv_);
  }
  void TearDown() override {
    application_.reset();
    curl_.reset();
  }

 private:
  int argc_ = 1;
  char name_[16] = "app_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<tavimo::CurlGlobal> curl_;
  std::unique_ptr<tavimo::TApplication> application_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
