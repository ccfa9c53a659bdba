#pragma once

// Machine-readable marks of the virtual card, so that a test can tell which
// picture it sees and how far sound and picture of a recording stand apart:
//
// - the picture carries its frame number (picture times since the start of
//   the running time) as a row of light and dark cells near its bottom left
//   corner: a light guard cell, the number's bits from the lowest, a dark
//   guard cell. The cells scale with the picture and are the same in both
//   fields, so they survive scaling, deinterlacing and lossy coding;
// - the sound pauses for a moment at the start of every second of running
//   time (a pause rather than a click, so that the sound's level stays what
//   the level controls make it).
//
// Plain functions on pixel and sample values, free of any media library, so
// the card draws them and tests and benchmarks read them alike.

#include <cstdint>
#include <optional>

namespace orvel::marks {

inline constexpr int kFrameBits = 20;  // 2^20 pictures: over nine hours at 30 per second
inline constexpr int kCells = kFrameBits + 2;
inline constexpr std::uint8_t kLightLuma = 235;
inline constexpr std::uint8_t kDarkLuma = 16;
inline constexpr std::int64_t kNsPerSecond = 1000000000;
inline constexpr std::int64_t kSoundPauseNs = 20000000;  // 20 ms

struct CellRow {
  int left = 0;
  int top = 0;
  int cellWidth = 0;
  int cellHeight = 0;
};

// Where the cells lie in a picture of this size: one cell from the left and
// from the bottom, cells a 32nd of the width wide and a 24th of the height tall.
inline CellRow FrameMarkCells(int width, int height) {
  CellRow row;
  row.cellWidth = width / 32 > 2 ? width / 32 : 2;
  row.cellHeight = height / 24 > 2 ? height / 24 : 2;
  row.left = row.cellWidth;
  row.top = height - 2 * row.cellHeight;
  return row;
}

inline bool CellIsLight(std::int64_t frame, int cell) {
  if (cell == 0) return true;
  if (cell == kCells - 1) return false;
  return ((frame >> (cell - 1)) & 1) != 0;
}

// The frame number of a picture time (running time) at a frame rate (exact
// in 64 bits for some 80 hours at 30000/1001).
inline std::int64_t FrameOfTime(std::int64_t timeNs, int rateNumerator, int rateDenominator) {
  const std::int64_t scaled = timeNs * rateNumerator;
  const std::int64_t unit = static_cast<std::int64_t>(rateDenominator) * kNsPerSecond;
  return (scaled + unit / 2) / unit;
}

// Calls paint(x, y, light) for every pixel of the marks of `frame`.
template <typename Paint>
void DrawFrameMark(int width, int height, std::int64_t frame, Paint&& paint) {
  const CellRow row = FrameMarkCells(width, height);
  for (int cell = 0; cell < kCells; ++cell) {
    const bool light = CellIsLight(frame, cell);
    const int x0 = row.left + cell * row.cellWidth;
    for (int y = row.top; y < row.top + row.cellHeight && y < height; ++y)
      for (int x = x0; x < x0 + row.cellWidth && x < width; ++x) paint(x, y, light);
  }
}

// Reads the frame number from a picture's luma plane; none when the guard
// cells are missing (no marks, or a picture too damaged to trust).
inline std::optional<std::int64_t> ReadFrameMark(const std::uint8_t* luma, int stride, int width, int height) {
  const CellRow row = FrameMarkCells(width, height);
  if (row.left + kCells * row.cellWidth > width || row.top < 0) return std::nullopt;
  // The middle half of each cell, away from edges blurred by scaling or coding.
  auto mean = [&](int cell) {
    const int x0 = row.left + cell * row.cellWidth + row.cellWidth / 4;
    const int y0 = row.top + row.cellHeight / 4;
    const int w = row.cellWidth / 2 > 0 ? row.cellWidth / 2 : 1;
    const int h = row.cellHeight / 2 > 0 ? row.cellHeight / 2 : 1;
    int sum = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) sum += luma[static_cast<std::int64_t>(y) * stride + x];
    return sum / (w * h);
  };
  const int light = mean(0);
  const int dark = mean(kCells - 1);
  constexpr int kMinContrast = 80;
  if (light - dark < kMinContrast) return std::nullopt;
  const int threshold = (light + dark) / 2;
  std::int64_t frame = 0;
  for (int bit = 0; bit < kFrameBits; ++bit)
    if (mean(bit + 1) > threshold) frame |= std::int64_t{1} << bit;
  return frame;
}

// True for a sound sample at this running time that falls in a pause.
inline bool InSoundPause(std::int64_t timeNs) {
  return timeNs >= 0 && timeNs % kNsPerSecond < kSoundPauseNs;
}

}  // namespace orvel::marks
