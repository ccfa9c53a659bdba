#pragma once

// What the recorder does with a picture its encoder cannot hold to the bit
// rate even at the coarsest quantiser (snow between stations, a picture lost
// in noise): the picture is smoothed before it is coded, shrunk by a factor
// and grown back. Snow shrunk to a quarter is a soft grey shimmer the encoder
// codes within its rate, where the grain itself costs it three to four times
// the rate; the factor follows the rate (BitRateGuard). It is used only while
// the guard says the encoder failed, never on a picture the encoder can hold.

#include "viewer/engine/recording/FfmpegHandles.h"

#include <string>

namespace orvel {

class SnowSmoother {
 public:
  // Smooths `picture` in place (a writable frame of the encoder's layout):
  // what is finer than `shrink` pixels goes.
  bool Smooth(AVFrame* picture, int shrink, std::string* error);

 private:
  ff::FramePtr small_;
  ff::SwsPtr shrinker_;
  ff::SwsPtr grower_;
};

// How busy a picture is from pixel to pixel: the mean difference between
// neighbouring luma samples, sampled on some rows. Snow comes near 85; a
// broadcast picture, grain included, stays far below.
double PictureDetail(const AVFrame* picture);

}  // namespace orvel
