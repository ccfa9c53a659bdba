/*
 * Gives the media types shared by capture filters: one fixed sound type for the chip's audio pin,
 * the subclass's capabilities for picture pins, and picture rates chosen from the analog standard.
 */
#include "viewer/engine/devices/VideoCaptureFilter.h"

#include "viewer/engine/devices/BroadcastLandscape.h"

namespace orvel {

MediaType VideoCaptureFilter::ChipSoundType() {
  return MediaType{.major = MediaMajor::Audio, .subtype = QStringLiteral("PCM"), .sampleRate = 48000, .channels = 2};
}

std::vector<MediaType> VideoCaptureFilter::MediaTypesOf(const Pin& pin) const {
  // Input pins offer no types.
  if (pin.Direction() != PinDirection::Output) return {};
  if (pin.Major() == MediaMajor::Audio) return {ChipSoundType()};
  return Capabilities();
}

// The chip's sound has the one format it offers.
bool VideoCaptureFilter::SetFormat(Pin& pin, const MediaType& type) {
  // Any audio type is accepted and nothing is stored.
  if (pin.Major() == MediaMajor::Audio) return type.major == MediaMajor::Audio;
  return SetFormat(type);
}

MediaType CaptureVideoType(MediaMajor major, const QString& subtype, int width, int height, long standard) {
  MediaType t{.major = major, .subtype = subtype, .hasVideoInfo = true, .width = width, .height = height};
  SetStandardFrameRate(t, standard);
  return t;
}

void SetStandardFrameRate(MediaType& type, long standard) {
  const bool lines525 = Is525LineStandard(standard);
  // NTSC-M gives 30000/1001, about 29.97 pictures per second; PAL-B gives 25/1.
  type.fpsNum = lines525 ? 30000 : 25;
  type.fpsDen = lines525 ? 1001 : 1;
}

}  // namespace orvel
