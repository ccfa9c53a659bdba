#pragma once

#include "viewer/core/MainInfo.h"

#include <array>

namespace orvel::viewer {

// The five picture percentages the main settings keep (brightness,
// contrast, hue, saturation, sharpness, in the order of the capture
// engine's picture properties). Above 100, compared unsigned (so -1 too),
// a value means the device's default.
using PicturePercentages = std::array<int, 5>;

inline PicturePercentages StoredPicture(const TMainInfo& m) {
  return {m.Brightness, m.Contrast, m.Hue, m.Saturation, m.Sharpness};
}

inline void KeepPicture(TMainInfo& m, const PicturePercentages& p) {
  m.Brightness = p[0];
  m.Contrast = p[1];
  m.Hue = p[2];
  m.Saturation = p[3];
  m.Sharpness = p[4];
}

}  // namespace orvel::viewer
