#pragma once

// Holds a recording's video to the bit rate it was given where the encoder's
// own rate control cannot. libavcodec's MPEG encoders quantise no coarser
// than their largest scale: on snow or heavy noise even that scale gives
// pictures two to four times the size the rate allows, and the file would
// carry far more than the setting (and than a disc standard's peak).
//
// The guard steps in only once the encoder has clearly failed: for a quarter
// second every picture it coded came at its coarsest quantiser, together they
// overran the rate by more than a tenth, and the picture is noise from pixel
// to pixel. From then on the pictures are smoothed before they are coded
// (SnowSmoother), harder while the video is ahead of its budget and softer
// while it is behind, so the file comes back to its rate and stays there. The
// guard steps out when the pictures calm down to half the detail they had
// when it stepped in (the station is back). A picture the encoder can hold,
// grain and all, never brings the guard in: its rate control keeps it at the
// rate with a finer quantiser, and no picture is smoothed.

#include "shared/recording/RecordingFormats.h"

#include <cstdint>
#include <deque>
#include <set>

namespace orvel {

class BitRateGuard {
 public:
  // bitRate: the average the video must keep, in bit/s, at `rate` pictures
  // per second; coarsestQuality: the encoder's largest quantiser in the
  // quality units (lambda) its packets report.
  BitRateGuard(std::int64_t bitRate, FrameRate rate, int coarsestQuality);

  // A video packet of `bytes` for the picture at `slot` was written, coded
  // at `quality` (lambda; 0 when the encoder does not say).
  void Spent(std::int64_t bytes, int quality, std::int64_t slot);
  // The picture for `slot` repeats the one before (a gap in the source): its
  // packet says nothing about what the encoder can do, and is left out.
  void Repeated(std::int64_t slot) { repeated_.insert(slot); }
  // The picture for `slot` was coded; `detail` is how busy it was
  // (PictureDetail, before any smoothing).
  void Coded(std::int64_t slot, double detail);

  // What the next picture is smoothed by: 1 for not at all, else the size
  // in pixels of the finest detail kept (SnowSmoother).
  int Shrink() const;
  // Stepped in: the guard holds the rate now. An encoder held to a minimum
  // rate (constant rate, VCD) pads every picture up to it and so could never
  // pay an overrun back: it is let off its minimum meanwhile.
  bool Holding() const { return level_ >= 0; }

 private:
  struct Judged {
    std::int64_t bits = 0;
    bool coarse = false;  // at (nearly) the coarsest quantiser
  };
  void Judge(const Judged& picture);
  bool EncoderFailed() const;
  std::int64_t BudgetBits(std::int64_t pictures) const;

  static constexpr std::int64_t kBitsPerByte = 8;
  // The smoothing keeps the video between its budget and a fifth of a
  // second's share under it: below its rate and its standard's peak, and
  // close to the rate all the same.
  static constexpr std::int64_t kLeewayDivisor = 5;
  // A second over its budget by more than this share is a failure of the
  // encoder's rate control, not a passing peak it pays back itself.
  static constexpr double kFailedOverrun = 0.10;
  // The encoder is judged on the last quarter second: each picture of snow
  // let through as it is costs three to five pictures' share of the rate,
  // which the smoothed pictures after it have to pay back.
  static constexpr double kWindowsPerSecond = 4;
  // Pictures at this share of the coarsest quantiser or above count as
  // coded at it (the rate control rounds and blurs its choice).
  static constexpr double kCoarseShare = 0.75;
  // Noise from pixel to pixel: neighbours differ by this much on average.
  // Snow comes near 85; broadcast pictures, grain included, far below 20.
  static constexpr double kNoiseDetail = 30;
  // Pictures with less than this share of the detail the guard stepped in
  // on are what the encoder can code again.
  static constexpr double kCalmerShare = 0.5;

  std::int64_t bitRate_;
  FrameRate rate_;
  int coarseQuality_;
  std::int64_t leewayBits_;
  std::size_t window_;                // pictures the encoder is judged on
  std::int64_t spentBits_ = 0;        // since the start, savings dropped when stepping in
  std::int64_t budgetBits_ = 0;       // of the pictures up to the last one coded
  std::deque<Judged> last_;           // the window's coded pictures, repeats left out
  std::int64_t lastBits_ = 0;
  int lastFine_ = 0;                  // pictures of last_ below the coarsest quantiser
  std::set<std::int64_t> repeated_;   // repeated slots whose packets are still to come
  double detail_ = 0;                 // of the last picture coded
  double engagedDetail_ = 0;          // of the picture the guard stepped in on
  int level_ = -1;                    // in kShrinks while stepped in; -1: out
};

}  // namespace orvel
