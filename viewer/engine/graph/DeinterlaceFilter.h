#pragma once

#include "viewer/engine/graph/Filter.h"

namespace orvel {

// The deinterlacer of every picture the viewer shows (live and played back):
// pictures flagged interlaced become one picture per field, taken in the
// stream's field order; progressive pictures pass through untouched. Null
// when the plugin is missing.
ElementPtr MakeDeinterlaceElement();

// Deinterlacer: one input, one output. Interlaced pictures are woven into
// full frames; progressive pictures pass through untouched.
class DeinterlaceFilter : public Filter {
 public:
  DeinterlaceFilter();
  bool IsUsable() const { return usable_; }

 private:
  bool usable_ = false;
};

}  // namespace orvel
