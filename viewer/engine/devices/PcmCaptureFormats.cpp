/*
 * Offers and sets stereo PCM capture formats for a device's output pin, writing the caps of a
 * chosen format onto the device's caps filter.
 */
#include "viewer/engine/devices/PcmCaptureFormats.h"

namespace orvel {

std::vector<MediaType> PcmCaptureTypes(const Pin& pin) {
  // An input pin offers nothing; an output pin gets 48000, then 44100, then 32000 Hz.
  if (pin.Direction() != PinDirection::Output) return {};
  std::vector<MediaType> types;
  for (int rate : {48000, 44100, 32000}) {
    MediaType t;
    t.major = MediaMajor::Audio;
    t.subtype = QStringLiteral("PCM");
    t.sampleRate = rate;
    t.channels = 2;
    types.push_back(t);
  }
  return types;
}

bool SetPcmCaptureFormat(GstElement* capsFilter, const Pin& pin, const MediaType& type) {
  if (pin.Direction() != PinDirection::Output || type.major != MediaMajor::Audio) return false;
  CapsPtr caps = type.ToCaps();
  if (!caps) return false;
  g_object_set(capsFilter, "caps", caps.get(), nullptr);
  return true;
}

}  // namespace orvel
