#pragma once

#include "viewer/engine/graph/Filter.h"

namespace orvel {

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
