// The encoder's effort changes between pictures of a running encoder: proven
// on the decoded files by the motion vectors each picture was coded with
// (the cheapest search looks no further than its short range).

#include "RecordingTestSupport.h"
#include "viewer/engine/recording/EffortLadder.h"
#include "viewer/engine/recording/RecordingSession.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/motion_vector.h>
}

namespace orvel {
namespace {

using test::SyntheticPictures;

constexpr std::int64_t kPictureNs = 40000000;  // 25 per second

struct LadderCase {
  const char* name;
  RecordingKind kind;
  int captureFormat;
  int quality;
  FrameSize size;
  const char* file;
  int steps;  // below the quality asked
};

const LadderCase kLadderCases[] = {
    // Opened with the cheapest search already: nothing to step down.
    {"dvd", RecordingKind::Mpeg2, 7, 0, {720, 576}, "effort.mpg", 0},
    // A costlier search becomes the cheapest one.
    {"mpeg1 high", RecordingKind::Mpeg1, 0, 4, {352, 288}, "effort.mpg", 1},
    {"mpeg4 normal", RecordingKind::Mpeg4Avi, 2, 3, {352, 288}, "effort.avi", 1},
};

// How far the cheapest search reaches, in pixels: half its range, and half a
// pixel of refinement.
constexpr double kCheapReach = 4.5;

EncoderSettings SettingsOf(const LadderCase& c) {
  EncoderSettings settings;
  settings.kind = c.kind;
  settings.captureFormat = c.captureFormat;
  settings.bitRate = 4000000;
  settings.quality = c.quality;
  settings.frameSize = c.size;
  settings.frameRateCode = 3;
  settings.withAudio = false;
  settings.mpeg4Codec = Mpeg4Codec::Divx;
  return settings;
}

// The longest motion vector a picture was coded with, in pixels.
double LongestVector(const AVFrame& picture) {
  const AVFrameSideData* data = av_frame_get_side_data(&picture, AV_FRAME_DATA_MOTION_VECTORS);
  if (!data) return 0;
  const auto* vectors = reinterpret_cast<const AVMotionVector*>(data->data);
  double longest = 0;
  for (std::size_t i = 0; i < data->size / sizeof(AVMotionVector); ++i) {
    const double scale = vectors[i].motion_scale > 0 ? vectors[i].motion_scale : 1;
    longest = std::max({longest, std::abs(vectors[i].motion_x / scale), std::abs(vectors[i].motion_y / scale)});
  }
  return longest;
}

TEST(EffortLadder, StepsChangeTheMotionSearchOfARunningEncoder) {
  // Pictures of each stretch: at full effort, at the lowest, at full again.
  constexpr int kStretch = 30;
  // The encoder codes the pictures it holds back (B-frames) after the next
  // one: those around each change may be coded either way and are left out.
  constexpr int kHeldBack = 3;
  for (const LadderCase& c : kLadderCases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const std::string path = dir.filePath(QString::fromLatin1(c.file)).toStdString();
    const RecordingPlan plan = PlanRecording(SettingsOf(c), {});
    std::string error;
    auto session = RecordingSession::Open(plan, {}, kPictureNs, path, &error);
    ASSERT_TRUE(session) << error;
    SyntheticPictures pictures(RawVideoFormat::I420, c.size.width, c.size.height);
    int picture = 0;
    const auto write = [&](int count) {
      for (int i = 0; i < count; ++i, ++picture)
        ASSERT_TRUE(session->WriteVideo(VideoFrame::CopyOf(pictures.Frame(picture, picture * kPictureNs))));
    };
    write(kStretch);
    int lowered = 0;
    while (session->LowerEffort()) ++lowered;
    EXPECT_EQ(lowered, c.steps);
    EXPECT_EQ(session->Counters().effortStep, c.steps);
    write(kStretch);
    int raised = 0;
    while (session->RaiseEffort()) ++raised;
    EXPECT_EQ(raised, c.steps);
    write(kStretch);
    const RecordingResult result = session->Finish();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.stats.effortLowestStep, c.steps);
    EXPECT_EQ(result.stats.effortStep, 0);

    std::vector<double> longest;
    ASSERT_TRUE(test::DecodeFrames(path, true, [&](const AVFrame& f) { longest.push_back(LongestVector(f)); }, true));
    ASSERT_EQ(longest.size(), static_cast<std::size_t>(3 * kStretch));
    const auto longestIn = [&](int stretch) {
      const auto first = longest.begin() + stretch * kStretch + kHeldBack;
      return *std::max_element(first, longest.begin() + (stretch + 1) * kStretch - kHeldBack);
    };
    if (c.steps == 0) continue;
    EXPECT_GT(longestIn(0), kCheapReach) << "the full effort searches further";
    EXPECT_LE(longestIn(1), kCheapReach) << "the lowest effort searches near";
    EXPECT_GT(longestIn(2), kCheapReach) << "the full effort searches further again";
  }
}

TEST(EffortGovernor, LowersWhenTheQueueFillsAndRaisesOnlyAfterACalmStretch) {
  struct Stretch {
    int pictures;
    int queued;
    int step;  // the encoder's, below its full effort
    int lowers;
    int raises;
  };
  struct GovernorCase {
    const char* name;
    std::vector<Stretch> stretches;
  };
  // A queue of 32: the high mark is 16, the low mark 4.
  const GovernorCase cases[] = {
      {"an empty queue at full effort changes nothing", {{200, 0, 0, 0, 0}}},
      {"under the high mark is not behind", {{200, 15, 0, 0, 0}}},
      {"a full queue lowers once, then again after the settling pictures", {{14, 32, 0, 2, 0}}},
      {"low again: raised after two seconds", {{1, 20, 0, 1, 0}, {49, 2, 1, 0, 0}, {12, 2, 1, 0, 1}}},
      {"a queue in between neither lowers nor raises", {{1, 20, 0, 1, 0}, {200, 8, 1, 0, 0}}},
  };
  for (const GovernorCase& c : cases) {
    SCOPED_TRACE(c.name);
    EffortGovernor governor(32);
    for (const Stretch& s : c.stretches) {
      int lowers = 0;
      int raises = 0;
      for (int i = 0; i < s.pictures; ++i) {
        const auto advice = governor.Advise(s.queued, s.step);
        lowers += advice == EffortGovernor::Advice::Lower;
        raises += advice == EffortGovernor::Advice::Raise;
      }
      EXPECT_EQ(lowers, s.lowers);
      EXPECT_EQ(raises, s.raises);
    }
  }
}

}  // namespace
}  // namespace orvel
