/*
 * Converts source time stamps into positions on the recording's own counters: picture slots at the
 * frame rate, and sample positions for sound. Each timeline keeps next_, the first free position,
 * and offsetNs_, the total of clock jumps taken in so far, which is subtracted from every later
 * stamp. ScaleNs turns nanoseconds into units, and FramesToNs turns a jump back into nanoseconds.
 */
#include "viewer/engine/recording/MediaTimeline.h"

#include <algorithm>
#include <cmath>

namespace orvel {
namespace {

// Rounds t × numerator / (denominator × 1e9); long double keeps recordings of
// weeks exact to the frame.
std::int64_t ScaleNs(std::int64_t timeNs, std::int64_t numerator, std::int64_t denominator) {
  const long double value = static_cast<long double>(timeNs) * numerator /
                            (static_cast<long double>(denominator) * kNanosecondsPerSecond);
  return static_cast<std::int64_t>(std::llround(value));
}

// This is the inverse of ScaleNs: frames × denominator × 1e9 / numerator. At 25/1, 2490 frames
// give 99.6 s.
std::int64_t FramesToNs(std::int64_t frames, std::int64_t numerator, std::int64_t denominator) {
  return static_cast<std::int64_t>(std::llround(static_cast<long double>(frames) * denominator *
                                                kNanosecondsPerSecond / numerator));
}

}  // namespace

VideoTimeline::VideoTimeline(FrameRate rate, bool fillGaps) : rate_(rate), fillGaps_(fillGaps) {}

VideoTimeline::Placement VideoTimeline::Place(std::optional<std::int64_t> timeNs) {
  Placement placement;
  if (!timeNs) {
    placement.slot = next_++;
    return placement;
  }
  std::int64_t slot = ScaleNs(*timeNs - offsetNs_, rate_.numerator, rate_.denominator);
  const std::int64_t maxJump = ScaleNs(kMaxTimestampJumpNs, rate_.numerator, rate_.denominator);
  // At 25/1, maxJump is 50 slots. With next_ at 10, a stamp at 100 s gives slot 2500, so 99.6 s
  // join offsetNs_ and the frame lands in slot 10. A stamp at 100.04 s then gives slot 11.
  if (slot > next_ + maxJump || slot < next_ - maxJump) {
    // The source's clock jumped: continue in the next slot from here on.
    offsetNs_ += FramesToNs(slot - next_, rate_.numerator, rate_.denominator);
    slot = next_;
  }
  if (slot < next_) {
    placement.drop = true;
    placement.slot = slot;
    return placement;
  }
  placement.slot = slot;
  // At 25/1 with next_ at 10, a stamp of 0.52 s gives slot 13. That leaves three empty slots to
  // repeat when filling gaps, and next_ becomes 14.
  placement.repeats = fillGaps_ ? slot - next_ : 0;
  next_ = slot + 1;
  return placement;
}

std::int64_t VideoTimeline::HoldUntil(std::int64_t timeNs) {
  const std::int64_t slot = ScaleNs(timeNs - offsetNs_, rate_.numerator, rate_.denominator);
  const std::int64_t maxJump = ScaleNs(kMaxTimestampJumpNs, rate_.numerator, rate_.denominator);
  // Unlike Place, this refuses a jump instead of taking it into offsetNs_, so a later Place still
  // sees the jump.
  if (slot < next_ || slot > next_ + maxJump) return 0;
  const std::int64_t held = slot + 1 - next_;
  next_ = slot + 1;
  return held;
}

AudioTimeline::AudioTimeline(int sampleRate, std::int64_t toleranceNs)
    : sampleRate_(sampleRate), toleranceFrames_(ScaleNs(toleranceNs, sampleRate, 1)) {}

AudioTimeline::Placement AudioTimeline::Place(std::optional<std::int64_t> timeNs, int frames) {
  Placement placement;
  if (timeNs) {
    std::int64_t position = ScaleNs(*timeNs - offsetNs_, sampleRate_, 1);
    const std::int64_t maxJump = ScaleNs(kMaxTimestampJumpNs, sampleRate_, 1);
    if (position > next_ + maxJump || position < next_ - maxJump) {
      offsetNs_ += FramesToNs(position - next_, sampleRate_, 1);
      position = next_;
    }
    const std::int64_t difference = position - next_;
    // At 48000 Hz with a 960-frame tolerance, next_ at 48000 and a stamp at 1.05 s give position
    // 50400, so 2400 frames of silence come first. Within ±960 the stamp is ignored.
    if (difference > toleranceFrames_) placement.silenceBefore = difference;
    if (difference < -toleranceFrames_) placement.skip = std::min<std::int64_t>(-difference, frames);
  }
  // skip is capped at frames, so next_ never moves backwards. A block with no stamp just advances
  // next_ by frames.
  next_ += placement.silenceBefore + frames - placement.skip;
  return placement;
}

}  // namespace orvel
