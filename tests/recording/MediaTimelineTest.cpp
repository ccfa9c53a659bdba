/*
 * Tests the two timelines that place captured media on the recording's own clock. VideoTimeline
 * turns a picture's time stamp in nanoseconds into a slot at the recording's picture rate. It
 * drops a picture whose slot is already taken and continues in the next slot after a jump of the
 * source's clock. It reports repeats for empty slots only when built with true. AudioTimeline
 * counts samples at a sample rate and lets a block's stamp wander within a tolerance. Past that
 * tolerance it asks for silence before a late block or skips the samples of an early one.
 */
#include "viewer/engine/recording/MediaTimeline.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// All time stamps are in nanoseconds; this is one millisecond.
constexpr std::int64_t kMs = 1000000;

TEST(VideoTimeline, FramesAtTheRateFillConsecutiveSlots) {
  VideoTimeline timeline({25, 1}, false);
  for (int i = 0; i < 100; ++i) {
    // Capture clocks jitter by a few milliseconds.
    const auto placement = timeline.Place(i * 40 * kMs + (i % 3 - 1) * 5 * kMs);
    EXPECT_FALSE(placement.drop);
    EXPECT_EQ(placement.slot, i);
    EXPECT_EQ(placement.repeats, 0);
  }
}

TEST(VideoTimeline, SlotsForEachSourceRateAgainstTheRecordingRate) {
  struct RateCase {
    FrameRate recording;
    double sourceFps;
    int frames;
    std::int64_t expectedSkipped;
    std::int64_t expectedLastSlot;
  };
  // At 30 per second into 25 for 10 s, 300 pictures meet 250 slots: 50 dropped, last slot 249. At
  // 25 into 24000/1001, 10 s hold about 239.8 slots, so 10 are dropped.
  const RateCase cases[] = {
      {{25, 1}, 30.0, 300, 50, 249},            // 10 s of 30 fps into 25 fps: one in six skipped
      {{30000, 1001}, 30.0, 300, 0, 299},       // 30 into 29.97: no skip in 10 s (0.3 frame of drift)
      {{24000, 1001}, 25.0, 250, 10, 239},      // 25 into 23.976
  };
  for (const auto& c : cases) {
    VideoTimeline timeline(c.recording, false);
    std::int64_t skipped = 0;
    std::int64_t last = -1;
    for (int i = 0; i < c.frames; ++i) {
      const auto p = timeline.Place(static_cast<std::int64_t>(i * 1e9 / c.sourceFps));
      if (p.drop) {
        ++skipped;
      } else {
        EXPECT_GT(p.slot, last);
        last = p.slot;
      }
    }
    // One either way allows for pictures that fall right on a slot boundary.
    EXPECT_NEAR(skipped, c.expectedSkipped, 1) << c.sourceFps;
    EXPECT_NEAR(last, c.expectedLastSlot, 1) << c.sourceFps;
  }
}

TEST(VideoTimeline, GapsAreRepeatedOnlyWhenTheFileHasNoTimeStamps) {
  for (bool fill : {false, true}) {
    VideoTimeline timeline({25, 1}, fill);
    EXPECT_EQ(timeline.Place(0).slot, 0);
    // 200 ms over 40 ms slots is slot 5. With filling on, the four empty slots before it are
    // reported as repeats.
    const auto afterGap = timeline.Place(200 * kMs);  // slots 1..4 empty
    EXPECT_EQ(afterGap.slot, 5);
    EXPECT_EQ(afterGap.repeats, fill ? 4 : 0);
    EXPECT_EQ(timeline.Place(240 * kMs).slot, 6);
  }
  // A first frame late against the start is preceded by repeats of itself.
  VideoTimeline late({25, 1}, true);
  // 120 ms is slot 3, so slots 0 to 2 are filled with this same picture.
  const auto first = late.Place(120 * kMs);
  EXPECT_EQ(first.slot, 3);
  EXPECT_EQ(first.repeats, 3);
}

TEST(VideoTimeline, ClockJumpsContinueInTheNextSlot) {
  VideoTimeline timeline({25, 1}, true);
  timeline.Place(0);
  timeline.Place(40 * kMs);
  // A stamp an hour on is taken as a jump and not as a gap: no repeats, and later stamps count
  // from the new clock.
  const auto forward = timeline.Place(3600LL * 1000 * kMs);  // an hour ahead
  EXPECT_EQ(forward.slot, 2);
  EXPECT_EQ(forward.repeats, 0);
  EXPECT_EQ(timeline.Place(3600LL * 1000 * kMs + 40 * kMs).slot, 3);
  // A stamp going back is not dropped as a duplicate; it takes the next slot.
  const auto backward = timeline.Place(0);  // the clock restarted
  EXPECT_FALSE(backward.drop);
  EXPECT_EQ(backward.slot, 4);
  EXPECT_EQ(timeline.Place(40 * kMs).slot, 5);
}

TEST(VideoTimeline, PicturesDroppedAtTheEndAreHeldUpToTheLastOne) {
  struct HoldCase {
    const char* name;
    std::int64_t lastOfferedMs;  // after pictures at 0, 40, 80 ms
    std::int64_t held;
    std::int64_t nextSlot;
  };
  // The pictures at 0, 40 and 80 ms fill slots 0 to 2. A last offer at 200 ms lies in slot 5, so
  // slots 3 to 5 are held and the next slot is 6. 95 ms is still slot 2, so nothing is held, and
  // an hour on is a jump that holds nothing.
  const HoldCase cases[] = {
      {"three more dropped", 200, 3, 6},
      {"the last one placed", 80, 0, 3},
      {"an earlier time", 40, 0, 3},
      {"jitter within its slot", 95, 0, 3},
      {"a jump of the source's clock", 3600LL * 1000, 0, 3},
  };
  for (const HoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    VideoTimeline timeline({25, 1}, true);
    for (int i = 0; i < 3; ++i) timeline.Place(i * 40 * kMs);
    EXPECT_EQ(timeline.HoldUntil(c.lastOfferedMs * kMs), c.held);
    EXPECT_EQ(timeline.NextSlot(), c.nextSlot);
  }
}

TEST(VideoTimeline, UnknownTimeStampsTakeTheNextSlot) {
  VideoTimeline timeline({30, 1}, false);
  EXPECT_EQ(timeline.Place(std::nullopt).slot, 0);
  EXPECT_EQ(timeline.Place(std::nullopt).slot, 1);
  // At 30 per second, 100 ms lies in slot 3, so slot 2 stays empty.
  EXPECT_EQ(timeline.Place(100 * kMs).slot, 3);
}

TEST(AudioTimeline, JitterWithinToleranceNeverAccumulates) {
  AudioTimeline timeline(48000, 40 * kMs);
  const int block = 480;  // 10 ms
  for (int i = 0; i < 60000; ++i) {  // ten minutes
    // Jitter runs from -15 ms to +15 ms, well within the 40 ms tolerance given above.
    const std::int64_t jitter = ((i * 7919) % 61 - 30) * kMs / 2;  // ±15 ms
    const auto p = timeline.Place(i * 10 * kMs + jitter, block);
    ASSERT_EQ(p.silenceBefore, 0) << i;
    ASSERT_EQ(p.skip, 0) << i;
  }
  // With no silence and no skip, the count is exactly 60000 blocks of 480 samples.
  EXPECT_EQ(timeline.NextSample(), 60000LL * block);
}

TEST(AudioTimeline, SlowClockIsCorrectedSoDriftStaysWithinTolerance) {
  // The sound card runs 0.5 % slow against the time stamps: silence is
  // inserted whenever the lag passes the tolerance.
  AudioTimeline timeline(44100, 40 * kMs);
  std::int64_t silence = 0;
  const int block = 441;
  for (int i = 0; i < 12000; ++i) {  // 2 minutes of time stamps
    const auto p = timeline.Place(static_cast<std::int64_t>(i * 10 * kMs * 1.005), block);
    silence += p.silenceBefore;
    const double placedEnd = static_cast<double>(timeline.NextSample()) / 44100.0;
    const double stampedEnd = (i * 10 * 1.005 + 10) / 1000.0;
    ASSERT_LT(std::abs(placedEnd - stampedEnd), 0.045) << i;
  }
  // Over 120 s, stamps 0.5 % apart drift 0.6 s, about 26460 samples of silence.
  EXPECT_NEAR(silence / 44100.0, 120 * 0.005, 0.05);
}

TEST(AudioTimeline, GapsBecomeSilenceAndOverlapsAreCut) {
  AudioTimeline timeline(48000, 40 * kMs);
  EXPECT_EQ(timeline.Place(0, 4800).silenceBefore, 0);        // 0..100 ms
  const auto gap = timeline.Place(300 * kMs, 4800);            // 200 ms missing
  // 4800 samples at 48 kHz are 100 ms. The block at 300 ms follows one that ended at 100 ms, so it
  // needs 9600 samples of silence: 4800 + 9600 + 4800 = 19200.
  EXPECT_EQ(gap.silenceBefore, 9600);
  EXPECT_EQ(timeline.NextSample(), 19200);
  const auto overlap = timeline.Place(300 * kMs, 4800);        // the same 100 ms again
  EXPECT_EQ(overlap.skip, 4800);
  EXPECT_EQ(timeline.NextSample(), 19200);
  const auto partly = timeline.Place(350 * kMs, 4800);         // half of it new
  // The next sample, 21600 before this block, stood at 19200, which is 400 ms. A block at 350 to
  // 450 ms overlaps it by 50 ms, so 2400 samples are skipped and 2400 are kept.
  EXPECT_EQ(partly.skip, 2400);
  EXPECT_EQ(timeline.NextSample(), 21600);
}

TEST(AudioTimeline, LateStartIsSilenceSoSoundAndPictureShareTheStart) {
  AudioTimeline timeline(44100, 40 * kMs);
  // 500 ms at 44100 Hz is 22050 samples of silence.
  EXPECT_EQ(timeline.Place(500 * kMs, 1024).silenceBefore, 22050);
  AudioTimeline early(44100, 40 * kMs);
  // The first 100 ms, 4410 samples, lie before zero and are cut.
  EXPECT_EQ(early.Place(-100 * kMs, 8820).skip, 4410);  // before the picture's start: cut
}

TEST(AudioTimeline, ClockJumpsAreNotFilledWithMinutesOfSilence) {
  AudioTimeline timeline(48000, 40 * kMs);
  timeline.Place(0, 480);
  const auto jump = timeline.Place(600LL * 1000 * kMs, 480);
  EXPECT_EQ(jump.silenceBefore, 0);
  EXPECT_EQ(timeline.Place(600LL * 1000 * kMs + 10 * kMs, 480).silenceBefore, 0);
  // No silence was added for the jump, so three blocks of 480 give 1440.
  EXPECT_EQ(timeline.NextSample(), 1440);
}

}  // namespace
}  // namespace orvel
