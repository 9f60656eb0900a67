// SPDX-License-Identifier: GPL-3.0-or-later
// GStreamer starts with the engine's Init, not with the engine, and a home without the plugin
// registry cache gets it built beside the engine's owner. Each case runs in a process of its
// own (a death test of the "threadsafe" style starts the test program again), since GStreamer
// starts once per process.
#include "audio/gstreamer_start.h"

#include <gst/gst.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "audio/audio_engine.h"

namespace tavimo {
namespace {

TAudioOutput NullOutput() {
  TAudioOutput output;
  output.kind = TAudioOutput::Kind::Null;
  return output;
}

// 0 when it held; otherwise the number of the check that failed.
int BuiltBesideTheEngineCase(const std::filesystem::path& registry) {
  setenv("GST_REGISTRY_1_0", registry.c_str(), 1);
  if (GStreamerRegistryCached()) return 1;
  {
    TAudioEngine engine(NullOutput());
  }  // its destructor waits for the build
  if (!gst_is_initialized()) return 2;
  if (!std::filesystem::is_regular_file(registry) || !GStreamerRegistryCached()) return 3;
  return 0;
}

int StartedByInitCase(const std::filesystem::path& registry) {
  setenv("GST_REGISTRY_1_0", registry.c_str(), 1);
  if (!GStreamerRegistryCached()) return 1;
  TAudioEngine engine(NullOutput());
  if (gst_is_initialized()) return 2;
  if (!engine.Init() || !engine.Failure().empty()) return 3;
  if (!gst_is_initialized()) return 4;
  return engine.Init() ? 0 : 5;  // open already
}

TEST(GStreamerStartTest, ANewHomeGetsItsRegistryBesideTheEngineAndAWarmOneWaitsForInit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each case's process runs this test again: it finds the folder the first run made.
  const char* made = std::getenv("TAVIMO_TEST_REGISTRY_FOLDER");
  char pattern[] = "/tmp/tavimo-gst-registry-XXXXXX";
  if (made == nullptr) {
    ASSERT_NE(mkdtemp(pattern), nullptr);
    setenv("TAVIMO_TEST_REGISTRY_FOLDER", pattern, 1);
  }
  const std::filesystem::path folder = made != nullptr ? made : pattern;
  const std::filesystem::path registry = folder / "registry.bin";
  EXPECT_EXIT(_exit(BuiltBesideTheEngineCase(registry)), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(_exit(StartedByInitCase(registry)), ::testing::ExitedWithCode(0), "");
  if (made == nullptr) {
    unsetenv("TAVIMO_TEST_REGISTRY_FOLDER");
    std::filesystem::remove_all(folder);
  }
}

int CacheFolderCase() {
  char pattern[] = "/tmp/tavimo-gst-cache-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::filesystem::path cache(pattern);
  unsetenv("GST_REGISTRY_1_0");
  unsetenv("GST_REGISTRY");
  setenv("XDG_CACHE_HOME", pattern, 1);
  const bool before = GStreamerRegistryCached();
  std::filesystem::create_directories(cache / "gstreamer-1.0");
  std::FILE* file = std::fopen((cache / "gstreamer-1.0/registry.x86_64.bin").c_str(), "w");
  if (file != nullptr) std::fclose(file);
  const bool after = GStreamerRegistryCached();
  std::filesystem::remove_all(cache);
  return before ? 2 : after ? 0 : 3;
}

TEST(GStreamerStartTest, TheRegistryIsLookedForInTheUsersCacheFolder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // GLib reads XDG_CACHE_HOME once
  EXPECT_EXIT(_exit(CacheFolderCase()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tavimo
