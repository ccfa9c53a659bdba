#pragma once

// Less encoder effort for a recording that falls behind, changed between two
// pictures of a running encoder. libavcodec's MPEG-family encoders (MPEG-1,
// MPEG-2, MPEG-4, MS-MPEG-4) take most of their settings once, when they
// open (B-frames, trellis quantisation, macroblock decision), but read their
// motion search again for every picture: the comparison functions, diamond
// size and search range when a picture's motion estimation starts, the
// search method for every macroblock. The one step makes that search the
// cheapest; an encoder opened with it already (the fastest quality, which the
// disc formats use) has no step, nor have other encoders (lossless, raw):
// their cost cannot be lowered between pictures.

#include "viewer/engine/recording/FfmpegHandles.h"

#include <string>
#include <vector>

namespace orvel {

class EffortLadder {
 public:
  explicit EffortLadder(AVCodecContext* encoder);

  // Steps below the effort the encoder was opened with; 0 is that effort.
  int Step() const { return step_; }
  int LowestStep() const { return static_cast<int>(steps_.size()) - 1; }
  // False when there is no step further in that direction.
  bool StepDown();
  bool StepUp();

 private:
  struct Search {
    int compare = 0;         // me_cmp, me_sub_cmp and mb_cmp
    int subCompare = 0;
    int macroblockCompare = 0;
    int diamondSize = 0;
    int range = 0;
    int lastPredictors = 0;
  };
  Search Current() const;
  void Apply(const Search& search);

  AVCodecContext* encoder_;
  std::vector<Search> steps_;  // [0] as opened, then each cheaper than the one before
  int step_ = 0;
};

// Watches the queue of pictures waiting for the encoder and says when the
// encoder should work less (the queue passed its high mark) or may work more
// again (the queue stayed low for a while). After each change it waits a few
// pictures, so the queue can answer before the next one.
class EffortGovernor {
 public:
  enum class Advice { Keep, Lower, Raise };
  explicit EffortGovernor(int queueLimit);
  // Asked before each picture, with the pictures queued behind it and the
  // encoder's step below its full effort.
  Advice Advise(int queued, int step);

 private:
  int highMark_;
  int lowMark_;
  int settle_ = 0;  // pictures before the next change may be advised
  int calm_ = 0;    // pictures in a row with the queue at or under the low mark
};

}  // namespace orvel
