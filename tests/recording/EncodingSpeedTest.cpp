// The speed measurement runs the recorder's own encoders on a card-like clip:
// each video kind encodes the clip's pictures at its frame rate and produces
// packets; a setting without video has nothing to measure.

#include "viewer/engine/recording/EncodingSpeed.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvel {
namespace {

struct SpeedCase {
  const char* name;
  RecordingKind kind;
  int captureFormat;
  FrameSize size;
  int frameRateCode;
};

class EncodingSpeedTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(EncodingSpeedTest, EncodesTheClipAtTheRecordingsRate) {
  const SpeedCase& c = GetParam();
  EncoderSettings settings;
  settings.kind = c.kind;
  settings.captureFormat = c.captureFormat;
  settings.frameSize = c.size;
  settings.frameRateCode = c.frameRateCode;
  settings.quality = int(CaptureQuality::Fastest);
  settings.sourceFieldOrder = AnalogFieldOrder(false, c.size.height);
  std::string error;
  constexpr double kClip = 0.2;
  constexpr double kNoLimit = 1e9;
  const auto speed = MeasureEncodingSpeed(settings, kClip, kNoLimit, &error);
  ASSERT_TRUE(speed) << error;
  const double rate = FrameRateOfCode(c.frameRateCode).PerSecond();
  EXPECT_EQ(speed->pictures, std::lround(kClip * rate));
  EXPECT_NEAR(speed->clipSeconds, speed->pictures / rate, 1e-9);
  EXPECT_GT(speed->bytes, 1000) << "the encoder was drained";
  EXPECT_GT(speed->wallSeconds, 0);
  EXPECT_NEAR(speed->RealTimeFactor(), speed->clipSeconds / speed->wallSeconds, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(VideoKinds, EncodingSpeedTest,
                         ::testing::Values(SpeedCase{"Mpeg1", RecordingKind::Mpeg1, 0, {352, 288}, 3},
                                           SpeedCase{"Mpeg2", RecordingKind::Mpeg2, 1, {720, 576}, 3},
                                           SpeedCase{"Mpeg4", RecordingKind::Mpeg4Avi, 2, {640, 480}, 4},
                                           SpeedCase{"Lossless", RecordingKind::LosslessMkv, 10, {320, 240}, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// A computer too slow for the clip stops at the budget: here none is left
// after the first pictures, so the two the measurement needs are encoded.
TEST(EncodingSpeedBudget, StopsAtTheBudgetAfterTwoPictures) {
  EncoderSettings settings;
  settings.kind = RecordingKind::Mpeg2;
  settings.frameSize = {352, 288};
  std::string error;
  const auto speed = MeasureEncodingSpeed(settings, 10.0, 0.0, &error);
  ASSERT_TRUE(speed) << error;
  EXPECT_EQ(speed->pictures, 2);
  EXPECT_GT(speed->bytes, 0);
}

TEST(EncodingSpeedWithoutVideo, SoundOnlyKindsHaveNothingToMeasure) {
  for (RecordingKind kind : {RecordingKind::Wave, RecordingKind::Mp3}) {
    EncoderSettings settings;
    settings.kind = kind;
    std::string error;
    EXPECT_FALSE(MeasureEncodingSpeed(settings, 0.4, 1.0, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace orvel
