#pragma once

#include <cstddef>
#include <cstdint>

#include "viewer/engine/snapshot/Bitmap.h"

namespace orvel {

// Byte order of a packed 4:2:2 macropixel (two pixels sharing U and V).
enum class YuvOrder {
  YUY2,  // Y0 U Y1 V
  UYVY,  // U Y0 V Y1
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// One pixel, ITU-R BT.601 studio range: Y' = 1.164 (Y - 16);
// R = Y' + 1.596 (V - 128); G = Y' - 0.392 (U - 128) - 0.813 (V - 128);
// B = Y' + 2.017 (U - 128); each rounded to the nearest integer and clamped
// to 0 .. 255.
Rgb YuvToRgb(int y, int u, int v);

// Converts a packed 4:2:2 picture of `stride` bytes per source row into a
// bitmap of the same size: source row r becomes picture row r, which the
// bitmap stores bottom-up. An odd last pixel takes the first luma sample of
// its macropixel's pair. False when `size` is too small for the picture.
bool ConvertYuvToBitmap(const std::uint8_t* source, std::size_t size, int width, int height, int stride,
                        YuvOrder order, TBitmap& picture);

}  // namespace orvel
