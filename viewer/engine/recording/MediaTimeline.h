#pragma once

// Places pushed pictures and sound on the recording's own time line, which
// starts at 0. Pictures go to frame slots of the recording's frame rate; sound
// is counted in samples and follows its time stamps only when they stray
// further than a tolerance, so jitter never accumulates into drift. Gaps are
// filled (silence; repeated pictures where the file has no time stamps) and
// jumps beyond a limit are taken as a new start of the source's clock.

#include "shared/recording/RecordingFormats.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace orvel {

inline constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
// A time stamp this far from where the stream stands is a discontinuity.
inline constexpr std::int64_t kMaxTimestampJumpNs = 2 * kNanosecondsPerSecond;

class VideoTimeline {
 public:
  struct Placement {
    bool drop = false;        // the slot is already taken (frame too early or late)
    std::int64_t slot = 0;    // presentation time in frames
    std::int64_t repeats = 0; // empty slots before this one to fill with the previous picture
  };

  // fillGaps: an elementary stream carries no time stamps, so every slot from
  // 0 must hold a picture; a program stream or AVI file carries the gap itself.
  VideoTimeline(FrameRate rate, bool fillGaps);

  // timeNs is relative to the recording's start; none places the frame in the
  // next slot.
  Placement Place(std::optional<std::int64_t> timeNs);
  // The picture of timeNs was offered but never placed (the recording fell
  // behind and dropped it): the slots up to and including its slot hold the
  // previous picture. How many slots that is; none for a time already
  // covered or one that would be taken as a jump of the source's clock.
  std::int64_t HoldUntil(std::int64_t timeNs);
  std::int64_t NextSlot() const { return next_; }

 private:
  FrameRate rate_;
  bool fillGaps_;
  std::int64_t next_ = 0;
  std::int64_t offsetNs_ = 0;  // accumulated discontinuities
};

class AudioTimeline {
 public:
  struct Placement {
    std::int64_t silenceBefore = 0;  // frames of silence to write before the block
    std::int64_t skip = 0;           // frames to cut from the block's start (overlap)
  };

  AudioTimeline(int sampleRate, std::int64_t toleranceNs);
  Placement Place(std::optional<std::int64_t> timeNs, int frames);
  // The sound written ends at `sample`: what was placed beyond it is not written.
  void CutAt(std::int64_t sample) { next_ = std::min(next_, sample); }
  std::int64_t NextSample() const { return next_; }

 private:
  int sampleRate_;
  std::int64_t toleranceFrames_;
  std::int64_t next_ = 0;
  std::int64_t offsetNs_ = 0;
};

}  // namespace orvel
