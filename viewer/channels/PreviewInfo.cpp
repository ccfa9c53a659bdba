/*
 * Holds the mosaic settings and builds the standard-mode page from consecutive channels of the
 * bound store. NextPage moves the start to the channel after the last one placed.
 */
#include "viewer/channels/PreviewInfo.h"

#include "viewer/channels/ChannelInfo.h"

#include <algorithm>

namespace orvel {

void TPreviewInfo::Reset() {
  for (auto& column : CustomCells) column.fill(TPreviewCell{});
  for (auto& row : Cells) row.fill(TPreviewLayoutCell{});
  Dimension = 3;
  Interval = 3;
  Customize = 0;
}

void TPreviewInfo::SetDimension(int32_t n) {
  if (n == Dimension) return;
  // The early return compares the unclamped value, so asking for 7 while at 5 still rebuilds.
  Dimension = std::clamp(n, 2, kMaxDimension);
  BuildStandardLayout(StartChannel);
}

int TPreviewInfo::CellCount() const {
  const int all = Dimension * Dimension;
  if (Customize) return all;
  const int valid = channels_ ? channels_->ValidCount() : 0;
  // With d = 3, 5 valid channels give 5 cells and 20 give 9.
  return std::min(valid, all);
}

void TPreviewInfo::BuildStandardLayout(int32_t start) {
  const int total = CellCount();
  int32_t ch = start;
  int k = 0;
  for (int row = 1; row <= Dimension && k < total; ++row)
    for (int column = 1; column <= Dimension && k < total; ++column) {
      Cells[std::size_t(row)][std::size_t(column)] = TPreviewLayoutCell{1, ch};
      // Customised mode counts every cell, with or without a store.
      if (channels_) ch = channels_->NextValid(ch);
      ++k;
    }
  // Cells past total keep their earlier contents; CellCount limits which ones are read.
  NextStartChannel = ch;
}

void TPreviewInfo::SetStartChannel(int32_t n) {
  if (Customize || n == StartChannel) return;
  StartChannel = n;
}

void TPreviewInfo::Rebuild() {
  if (!Customize) BuildStandardLayout(StartChannel);
}

void TPreviewInfo::NextPage() {
  SetStartChannel(NextStartChannel);
  Rebuild();
}

}  // namespace orvel
