#pragma once

// Holds a recording's video to the bit rate it was given where the encoder's
// own rate control cannot. libavcodec's MPEG encoders quantise no coarser
// than their largest scale: on snow or heavy noise even that scale gives
// pictures two to four times the size the rate allows, and the file would
// carry far more than the setting (and than a disc standard's peak). The
// guard counts the bits the encoder wrote against the rate's share of the
// pictures so far; once the video runs further ahead than its allowance, the
// next picture is the one before again. A repeat costs the encoder almost
// nothing, so the video falls back to its rate, and on pictures the encoder
// can hold (anything but noise) the guard never steps in.

#include "shared/recording/RecordingFormats.h"

#include <cstdint>

namespace orvel {

class BitRateGuard {
 public:
  // bitRate: the average the video must keep, in bit/s, at `rate` pictures
  // per second.
  BitRateGuard(std::int64_t bitRate, FrameRate rate);

  // A video packet of `bytes` was written.
  void Spent(std::int64_t bytes) { spentBits_ += bytes * kBitsPerByte; }
  // Whether the picture for `slot` (pictures from the start) must repeat the
  // one before to keep the rate.
  bool HoldAt(std::int64_t slot) const;

 private:
  static constexpr std::int64_t kBitsPerByte = 8;
  // The video may run ahead of its average by a tenth of a second's share:
  // room for a key picture after a scene change, little enough that a
  // recording of a few seconds keeps within a tenth of its rate.
  static constexpr std::int64_t kAllowanceDivisor = 10;

  std::int64_t bitRate_;
  FrameRate rate_;
  std::int64_t allowanceBits_;
  std::int64_t spentBits_ = 0;
};

}  // namespace orvel
