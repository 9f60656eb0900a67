// SPDX-License-Identifier: GPL-3.0-or-later
// GStreamer's device providers that the program keeps from starting: Qt Multimedia's
// device monitor starts every one of rank marginal or higher. Tested by
// tests/audio/qt/alert_player_test.cpp (under LeakSanitizer).
#pragma once

namespace tavimo {

// Initialises GStreamer and ranks the Vulkan device provider none, so that no device
// monitor starts it (it probes the GPU and leaks doing so; there is no video here). Reads
// the registry without loading the plugin. Call before Qt Multimedia's first object.
void KeepVulkanDeviceProviderOff();

}  // namespace tavimo
