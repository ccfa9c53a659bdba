#pragma once

#include <array>
#include <cstdint>

namespace orvel {

// One cell of the customised mosaic layout.
struct TPreviewCell {
  uint8_t Source = 0;   // 0 none, 1 antenna, 2 cable, 3 composite, 4 S-Video, 5 camera
  int32_t Channel = 0;  // 1..160, for sources 1 and 2 only

  bool operator==(const TPreviewCell&) const = default;
};

// The settings of the channel preview mosaic (the part the channel settings
// file stores). The standard-mode layout comes with the mosaic itself.
class TPreviewInfo {
 public:
  TPreviewInfo() { Reset(); }

  void Reset();
  // Cells per row and column, kept within 2..5.
  void SetDimension(int32_t n);
  void SetCustomize(bool on) { Customize = on ? 1 : 0; }

  int32_t Dimension = 3;
  uint8_t Customize = 0;
  int32_t StartChannel = 0;
  int32_t NextStartChannel = 0;
  int32_t Interval = 3;  // seconds the live picture stays in a cell
  // [column 1..5][row 1..5]; index 0 unused.
  std::array<std::array<TPreviewCell, 6>, 6> CustomCells{};
};

}  // namespace orvel
