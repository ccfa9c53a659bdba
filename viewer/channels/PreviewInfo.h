#pragma once

#include <array>
#include <cstdint>

namespace orvel {

class TChannelInfo;

// One cell of the customised mosaic layout.
struct TPreviewCell {
  uint8_t Source = 0;   // 0 none, 1 antenna, 2 cable, 3 composite, 4 S-Video, 5 camera
  int32_t Channel = 0;  // 1..160, for sources 1 and 2 only

  bool operator==(const TPreviewCell&) const = default;
};

// One cell of the standard-mode layout: the channel it shows.
struct TPreviewLayoutCell {
  uint8_t Used = 0;
  int32_t Channel = 0;

  bool operator==(const TPreviewLayoutCell&) const = default;
};

// The settings of the channel preview mosaic (the part the channel settings
// file stores) and its standard-mode layout: consecutive valid channels of
// the store's current group, a page of them at a time.
class TPreviewInfo {
 public:
  static constexpr int kMaxDimension = 5;

  TPreviewInfo() { Reset(); }

  // The store whose channels the standard layout walks; without one the
  // standard mode has no cells.
  void BindChannels(const TChannelInfo* channels) { channels_ = channels; }

  void Reset();
  // Cells per row and column, kept within 2..5; a change lays the page out again.
  void SetDimension(int32_t n);
  void SetCustomize(bool on) { Customize = on ? 1 : 0; }

  // Cells the mosaic shows: every cell in customised mode, or while the
  // group has at least as many valid channels; otherwise one per channel.
  int CellCount() const;
  // Fills the standard cells row by row from `start`, one valid channel
  // after the other, and notes where the next page starts.
  void BuildStandardLayout(int32_t start);
  // Standard mode only.
  void SetStartChannel(int32_t n);
  void Rebuild();
  void NextPage();

  int32_t Dimension = 3;
  uint8_t Customize = 0;
  int32_t StartChannel = 0;
  int32_t NextStartChannel = 0;
  int32_t Interval = 3;  // seconds the live picture stays in a cell
  // [row 1..5][column 1..5]; index 0 unused. Not stored.
  std::array<std::array<TPreviewLayoutCell, kMaxDimension + 1>, kMaxDimension + 1> Cells{};
  // [column 1..5][row 1..5]; index 0 unused.
  std::array<std::array<TPreviewCell, kMaxDimension + 1>, kMaxDimension + 1> CustomCells{};

 private:
  const TChannelInfo* channels_ = nullptr;
};

}  // namespace orvel
