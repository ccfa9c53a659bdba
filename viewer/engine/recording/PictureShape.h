#pragma once

// The shape a recorded picture is shown at. Players size a picture by its
// display aspect, not by its count of pixels: a 720 x 576 DVD picture and a
// 352 x 288 VCD picture of the same broadcast both fill a 4:3 screen, so their
// pixels are not square. The files carry the shape of one pixel (the sample
// aspect), or the display aspect itself, each in the way its format has.

#include "shared/recording/RecordingRequest.h"

#include <cstdint>
#include <numeric>

namespace orvel {

// A width-to-height ratio in lowest terms.
struct AspectRatio {
  int width = 1;
  int height = 1;
  double Value() const { return static_cast<double>(width) / height; }
  friend bool operator==(const AspectRatio&, const AspectRatio&) = default;
};

// An analog television picture, and a tape of one, is 4:3 whatever its line
// count; a broadcaster signals widescreen where it sends 16:9.
inline constexpr AspectRatio kAnalogDisplayAspect{4, 3};
inline constexpr AspectRatio kWidescreenDisplayAspect{16, 9};

// The ratio of a recording's display aspect.
constexpr AspectRatio DisplayAspectRatio(DisplayAspect aspect) {
  return aspect == DisplayAspect::SixteenByNine ? kWidescreenDisplayAspect : kAnalogDisplayAspect;
}

// The shape of one pixel of a `size` picture shown at `display`: the display
// aspect times height over width. A picture of one field's lines (352 x 240)
// shows the whole screen as well, so its pixels are twice as wide.
constexpr AspectRatio SampleAspectOf(AspectRatio display, FrameSize size) {
  const std::int64_t width = static_cast<std::int64_t>(display.width) * size.height;
  const std::int64_t height = static_cast<std::int64_t>(display.height) * size.width;
  if (width <= 0 || height <= 0) return {};
  const std::int64_t common = std::gcd(width, height);
  return {static_cast<int>(width / common), static_cast<int>(height / common)};
}

}  // namespace orvel
