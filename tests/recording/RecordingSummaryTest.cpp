// The log line of a finished recording: counts, and how far the sound ends
// from the picture.
#include "viewer/engine/recording/RecordingSummary.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

RecordingPlan PlanOf(bool video, bool audio) {
  RecordingPlan plan;
  if (video) {
    plan.video.emplace();
    plan.video->rate = FrameRate{25, 1};
  }
  if (audio) {
    plan.audio.emplace();
    plan.audio->sampleRate = 48000;
  }
  return plan;
}

TEST(RecordingSummary, SoundAgainstPictureMeasuresBothTracksToTheirEnds) {
  RecordingStats stats;
  stats.videoFramesEncoded = 180;
  stats.videoFramesDropped = 70;  // gaps in the track, still picture time
  stats.videoSlotsWritten = 250;  // 10 s
  stats.audioSampleRate = 48000;
  stats.audioSamplesWritten = 48000 * 10 + 4800;  // 10.1 s
  // The plan's sound is MPEG audio at 44.1 kHz: the counter is at the source's 48 kHz all the same.
  RecordingPlan plan = PlanOf(true, true);
  plan.audio->sampleRate = 44100;
  EXPECT_NEAR(*SoundMinusPictureMs(stats, plan), 100.0, 1e-9);
  stats.audioSamplesWritten = 48000 * 9;
  EXPECT_NEAR(*SoundMinusPictureMs(stats, plan), -1000.0, 1e-9);
  EXPECT_FALSE(SoundMinusPictureMs(stats, PlanOf(true, false)));
  EXPECT_FALSE(SoundMinusPictureMs(stats, PlanOf(false, true)));
}

TEST(RecordingSummary, LineNamesWhatTheRecordingWentThrough) {
  RecordingResult result;
  result.ok = true;
  result.durationSeconds = 10;
  result.stats.bytesWritten = 123456;
  result.stats.videoFramesEncoded = 245;
  result.stats.videoFramesRepeated = 5;
  result.stats.videoFramesDropped = 7;
  result.stats.videoSlotsWritten = 250;
  result.stats.audioBlocksDropped = 2;
  result.stats.audioSamplesWritten = 480000;
  result.stats.audioSampleRate = 48000;
  EXPECT_EQ(RecordingSummaryLine("/v/a.mpg", result, PlanOf(true, true)),
            "recorded: 10.0 s, 123456 bytes; pictures 245 encoded, 5 repeated, 7 dropped; sound blocks dropped 2; "
            "sound ends +0 ms from the picture - /v/a.mpg");
  result.ok = false;
  result.error = "disk full";
  EXPECT_EQ(RecordingSummaryLine("/a/b.wav", result, PlanOf(false, true)),
            "recording failed: 10.0 s, 123456 bytes; sound blocks dropped 2 (disk full) - /a/b.wav");
}

}  // namespace
}  // namespace orvel
