#include "viewer/channels/PreviewInfo.h"

#include <algorithm>

namespace orvel {

void TPreviewInfo::Reset() {
  for (auto& column : CustomCells) column.fill(TPreviewCell{});
  Dimension = 3;
  Interval = 3;
  Customize = 0;
}

void TPreviewInfo::SetDimension(int32_t n) {
  if (n == Dimension) return;
  Dimension = std::clamp(n, 2, 5);
}

}  // namespace orvel
