#pragma once

#include "viewer/engine/graph/Filter.h"

#include <gst/gst.h>

#include <vector>

namespace orvel {

// The sound formats a capture device's output offers: 16-bit stereo PCM at
// the usual rates, the first preferred.
std::vector<MediaType> PcmCaptureTypes(const Pin& pin);

// Sets a chosen sound format on the device's caps filter; false for an
// input pin, a type that is not sound or one without caps.
bool SetPcmCaptureFormat(GstElement* capsFilter, const Pin& pin, const MediaType& type);

}  // namespace orvel
