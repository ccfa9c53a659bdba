#pragma once

// Test clips whose pictures carry their own frame number, written by the
// recording back-end: a row of black and white blocks along the top gives
// the frame index in binary, over a moving texture that keeps the encoder
// busy. A test decodes the number from the picture a player shows.

#include "viewer/engine/recording/RawMedia.h"
#include "shared/recording/RecordingFormats.h"

#include <QImage>

#include <optional>
#include <string>
#include <vector>

namespace orvel::test {

inline constexpr int kFrameCodeBits = 12;

// Pictures of the clips, I420, for a recording fed by the test itself.
class FrameCodePictures {
 public:
  FrameCodePictures(int width, int height);
  VideoFrameView Frame(int index, std::int64_t timestampNs);

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> bytes_;
};

struct ClipRecipe {
  RecordingKind kind = RecordingKind::Mpeg2;
  int captureFormat = 1;
  FrameSize size{352, 288};
  int frameRateCode = 3;  // 25 fps
  double seconds = 6;
  bool withAudio = true;
};

// Writes the clip (for the time-shift kind, the ".mpv" and its ".mpa");
// false with the reason in `error`.
bool MakeFrameCodeClip(const ClipRecipe& clip, const std::string& path, std::string* error);

// The frame number a picture carries; nothing for a picture too small to
// hold the blocks or with a block neither clearly black nor white.
std::optional<int> FrameCodeOf(const QImage& picture);

}  // namespace orvel::test
