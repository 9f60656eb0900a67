// SPDX-License-Identifier: GPL-3.0-or-later
// KeepVulkanDeviceProviderOff: the feature's rank in the registry, looked up by name.
#include "audio/device_providers.h"

#include <gst/gst.h>

#include "audio/gstreamer_start.h"

namespace tavimo {

void KeepVulkanDeviceProviderOff() {
  if (!StartGStreamer()) return;  // then Qt Multimedia has no GStreamer either
  if (GstPluginFeature* feature = gst_registry_lookup_feature(gst_registry_get(), "vulkandeviceprovider")) {
    gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
    gst_object_unref(feature);
  }
}

}  // namespace tavimo
