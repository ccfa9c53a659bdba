#pragma once

#include <QString>

#include <vector>

#include "viewer/engine/graph/Filter.h"

namespace orvel {

// What the video capture device of every card is: a filter whose pictures
// have a stream format, with an analog video decoder and picture controls.
// Its picture pins offer the stream formats (Capabilities()) and take one
// of them through SetFormat(); a sound output beside them (the "Audio" pin
// of a chip that delivers its own sound) always carries ChipSoundType().
class VideoCaptureFilter : public Filter,
                           public StreamFormatControl,
                           public AnalogVideoDecoder,
                           public PictureControls {
 public:
  using Filter::Filter;

  // 16-bit stereo PCM at 48 kHz.
  static MediaType ChipSoundType();

  std::vector<MediaType> MediaTypesOf(const Pin& pin) const override;
  bool SetFormat(Pin& pin, const MediaType& type) override;
  using StreamFormatControl::SetFormat;
  MediaType Format() const override { return format_; }

 protected:
  MediaType format_;  // the stream format of the picture pins
};

// A picture format of a capture device: its kind, subtype and size, at the
// picture rate of the analog standard.
MediaType CaptureVideoType(MediaMajor major, const QString& subtype, int width, int height, long standard);

// The picture rate of an analog standard: 30000/1001 on the 525-line
// standards, 25 on the others.
void SetStandardFrameRate(MediaType& type, long standard);

}  // namespace orvel
