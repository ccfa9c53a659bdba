/*
 * Turns packed 4:2:2 YUV frames into bottom-up BGR bitmaps. ConvertYuvToBitmap checks the buffer
 * against the stride and height, then walks each source row one macropixel (two pixels) at a time.
 * Each pixel is written through Put, which takes the colour arithmetic from YuvToRgb.
 */
#include "viewer/engine/snapshot/YuvConversion.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {
std::uint8_t Clamp(double value) {
  // lround rounds halves away from zero before clamping: 254.916 becomes 255.
  return std::uint8_t(std::clamp(std::lround(value), 0L, 255L));
}

// Writes one pixel as B, G, R.
void Put(std::uint8_t* at, int y, int u, int v) {
  const Rgb rgb = YuvToRgb(y, u, v);
  at[0] = rgb.b;
  at[1] = rgb.g;
  at[2] = rgb.r;
}
}  // namespace

// Black and white map to the extremes: y=16, u=v=128 gives 0,0,0, and y=235 gives 1.164*219 =
// 254.916, which becomes 255 in each channel.
Rgb YuvToRgb(int y, int u, int v) {
  const double luma = 1.164 * (y - 16);
  Rgb rgb;
  rgb.r = Clamp(luma + 1.596 * (v - 128));
  rgb.g = Clamp(luma - 0.392 * (u - 128) - 0.813 * (v - 128));
  rgb.b = Clamp(luma + 2.017 * (u - 128));
  return rgb;
}

bool ConvertYuvToBitmap(const std::uint8_t* source, std::size_t size, int width, int height, int stride,
                        YuvOrder order, TBitmap& picture) {
  if (!source || width <= 0 || height <= 0) return false;
  const int pairs = (width + 1) / 2;
  if (stride < pairs * 4) return false;
  // The last row needs only its pixel bytes, not a full stride: width 5, height 2, stride 16 needs
  // 16 + 3*4 = 28 bytes.
  const std::size_t needed = std::size_t(stride) * std::size_t(height - 1) + std::size_t(pairs) * 4;
  if (size < needed) return false;
  // Offsets of Y0, U, Y1, V inside a macropixel.
  const int y0 = order == YuvOrder::YUY2 ? 0 : 1;
  const int u = order == YuvOrder::YUY2 ? 1 : 0;
  const int y1 = order == YuvOrder::YUY2 ? 2 : 3;
  const int v = order == YuvOrder::YUY2 ? 3 : 2;
  TBitmap result(width, height);
  for (int r = 0; r < height; ++r) {
    const std::uint8_t* in = source + std::size_t(r) * std::size_t(stride);
    std::uint8_t* out = result.StoredRow(height - 1 - r);
    // Each macropixel holds 4 source bytes and yields two 3-byte BGR pixels, hence the steps of 4
    // and 6.
    for (int x = 0; x < width; x += 2, in += 4, out += 6) {
      Put(out, in[y0], in[u], in[v]);
      if (x + 1 < width) Put(out + 3, in[y1], in[u], in[v]);
    }
  }
  // The output picture is replaced only after every row has been converted.
  picture = std::move(result);
  return true;
}

}  // namespace orvel
