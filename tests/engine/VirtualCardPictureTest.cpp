// The virtual card's picture and sound as a recording sees them: fields half
// a picture time apart at full height, in the standard's field order; one
// field per picture at half height; frame marks and sound pauses that tell
// time.
#include <gtest/gtest.h>

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <QElapsedTimer>

#include <atomic>
#include <cmath>
#include <vector>

#include "CardPipeline.h"
#include "EngineFixture.h"
#include "viewer/engine/devices/VirtualCardFilters.h"
#include "viewer/engine/devices/VirtualCardMarks.h"

namespace orvel {
namespace {

using test::CardPipeline;

constexpr int kStation = 48250000;  // "Orvel Eins": the moving ball

struct Sample {
  GstVideoInfo info;
  std::int64_t ptsNs = 0;
  std::vector<std::uint8_t> luma;  // width x height
};

std::optional<Sample> PullPicture(CardPipeline& pipeline) {
  GstSample* raw = pipeline.Pull();
  if (!raw) return std::nullopt;
  Sample sample;
  GstBuffer* buffer = gst_sample_get_buffer(raw);
  gst_video_info_from_caps(&sample.info, gst_sample_get_caps(raw));
  sample.ptsNs = static_cast<std::int64_t>(GST_BUFFER_PTS(buffer));
  GstVideoFrame frame;
  if (gst_video_frame_map(&frame, &sample.info, buffer, GST_MAP_READ)) {
    const int width = GST_VIDEO_INFO_WIDTH(&sample.info);
    const int height = GST_VIDEO_INFO_HEIGHT(&sample.info);
    sample.luma.resize(static_cast<std::size_t>(width) * height);
    const auto* data = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_COMP_STRIDE(&frame, 0);
    const int step = GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        sample.luma[static_cast<std::size_t>(y) * width + x] = data[y * stride + x * step];
    gst_video_frame_unmap(&frame);
  }
  gst_sample_unref(raw);
  return sample;
}

// Mean column of the ball (bright pixels away from the texts and marks) on
// the lines of one field.
double BallColumn(const Sample& sample, int field) {
  const int width = GST_VIDEO_INFO_WIDTH(&sample.info);
  const int height = GST_VIDEO_INFO_HEIGHT(&sample.info);
  double sum = 0;
  int count = 0;
  for (int y = height / 5 + field; y < height * 4 / 5; y += 2)
    for (int x = 0; x < width; ++x)
      if (sample.luma[static_cast<std::size_t>(y) * width + x] > 200) {
        sum += x;
        ++count;
      }
  return count > 0 ? sum / count : -1;
}

// The card as the tests that read its frame marks configure it.
VirtualCardConfig MarkedCard() {
  VirtualCardConfig config;
  config.frameMarks = true;
  return config;
}

std::unique_ptr<VirtualVideoCapture> TunedCapture(long standard, int width, int height,
                                                  const VirtualCardConfig& config = MarkedCard()) {
  auto card = std::make_shared<VirtualCard>(config, test::TestLandscape());
  card->SetFrequency(kStation);
  auto capture = std::make_unique<VirtualVideoCapture>(QStringLiteral("Video"), card);
  capture->SetStandard(standard);
  MediaType type = capture->Format();
  type.subtype = QStringLiteral("UYVY");
  type.width = width;
  type.height = height;
  EXPECT_TRUE(capture->SetFormat(type));
  return capture;
}

TEST(VirtualCardPicture, FullHeightPicturesAreInterlacedAndHalfHeightOnesAreNot) {
  const struct {
    const char* name;
    long standard;
    int width;
    int height;
    GstVideoInterlaceMode mode;
    GstVideoFieldOrder order;
    int rate;
  } cases[] = {
      {"pal-full", kPAL_B, 720, 576, GST_VIDEO_INTERLACE_MODE_INTERLEAVED, GST_VIDEO_FIELD_ORDER_TOP_FIELD_FIRST, 25},
      {"ntsc-full", kNTSC_M, 720, 480, GST_VIDEO_INTERLACE_MODE_INTERLEAVED, GST_VIDEO_FIELD_ORDER_BOTTOM_FIELD_FIRST,
       30},
      {"pal-half", kPAL_B, 352, 288, GST_VIDEO_INTERLACE_MODE_PROGRESSIVE, GST_VIDEO_FIELD_ORDER_UNKNOWN, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto capture = TunedCapture(c.standard, c.width, c.height);
    CardPipeline pipeline(*capture, QStringLiteral("Capture"));
    ASSERT_TRUE(pipeline.Linked());
    double largestShift = 0;
    std::optional<std::int64_t> previous;
    for (int i = 0; i < 12; ++i) {
      const auto sample = PullPicture(pipeline);
      ASSERT_TRUE(sample);
      EXPECT_EQ(GST_VIDEO_INFO_INTERLACE_MODE(&sample->info), c.mode);
      if (c.mode == GST_VIDEO_INTERLACE_MODE_INTERLEAVED) {
        EXPECT_EQ(GST_VIDEO_INFO_FIELD_ORDER(&sample->info), c.order);
      }
      EXPECT_EQ(GST_VIDEO_INFO_HEIGHT(&sample->info), c.height);
      EXPECT_NEAR(double(sample->info.fps_n) / sample->info.fps_d, c.rate, 0.1);
      // The frame mark: the picture's own number, one more each picture.
      const auto mark = marks::ReadFrameMark(sample->luma.data(), c.width, c.width, c.height);
      ASSERT_TRUE(mark);
      EXPECT_EQ(*mark, marks::FrameOfTime(sample->ptsNs, sample->info.fps_n, sample->info.fps_d));
      if (previous) {
        EXPECT_EQ(*mark, *previous + 1);
      }
      previous = mark;
      const double top = BallColumn(*sample, 0);
      const double bottom = BallColumn(*sample, 1);
      if (top >= 0 && bottom >= 0) largestShift = std::max(largestShift, std::abs(top - bottom));
    }
    std::printf("[ measured ] %-9s largest ball shift between the fields: %.1f px\n", c.name, largestShift);
    if (c.mode == GST_VIDEO_INTERLACE_MODE_INTERLEAVED) {
      EXPECT_GT(largestShift, 1.5) << "the fields show the ball at the same moment";
    } else {
      EXPECT_LT(largestShift, 1.0) << "the lines of one picture show the ball at two moments";
    }
  }
}

// The frame marks are a bar at the bottom of the picture: drawn for the
// tests that ask for them, never for a user of the card.
TEST(VirtualCardPicture, FrameMarksAreDrawnOnlyWhenAsked) {
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "asked" : "default");
    VirtualCardConfig config;
    config.frameMarks = asked;
    auto capture = TunedCapture(kPAL_B, 720, 576, config);
    CardPipeline pipeline(*capture, QStringLiteral("Capture"));
    ASSERT_TRUE(pipeline.Linked());
    int marked = 0;
    constexpr int kPictures = 5;
    for (int i = 0; i < kPictures; ++i) {
      const auto sample = PullPicture(pipeline);
      ASSERT_TRUE(sample);
      if (marks::ReadFrameMark(sample->luma.data(), 720, 720, 576)) ++marked;
    }
    EXPECT_EQ(marked, asked ? kPictures : 0);
  }
}

TEST(VirtualCardPicture, TheSoundPausesAtTheStartOfEverySecond) {
  auto card = std::make_shared<VirtualCard>(VirtualCardConfig{}, test::TestLandscape());
  card->SetFrequency(kStation);
  VirtualVideoCapture capture(QStringLiteral("Video"), card);
  CardPipeline pipeline(capture, QStringLiteral("Audio"));
  ASSERT_TRUE(pipeline.Linked());
  constexpr int kRate = 48000;
  // Running time of the first sample of each run of silence, and its length.
  std::vector<std::pair<std::int64_t, int>> pauses;
  std::int64_t quietSince = -1;
  int quietSamples = 0;
  std::int64_t heard = 0;
  while (heard < kRate * 7 / 2) {
    GstSample* raw = pipeline.Pull();
    ASSERT_TRUE(raw);
    GstBuffer* buffer = gst_sample_get_buffer(raw);
    const auto pts = static_cast<std::int64_t>(GST_BUFFER_PTS(buffer));
    GstMapInfo map;
    ASSERT_TRUE(gst_buffer_map(buffer, &map, GST_MAP_READ));
    const auto* samples = reinterpret_cast<const std::int16_t*>(map.data);
    const std::int64_t frames = static_cast<std::int64_t>(map.size) / 4;
    for (std::int64_t i = 0; i < frames; ++i) {
      const bool quiet = samples[2 * i] == 0 && samples[2 * i + 1] == 0;
      if (quiet && quietSamples++ == 0) quietSince = pts + i * marks::kNsPerSecond / kRate;
      if (!quiet) {
        // The source starts a little after running time 0: its first pause is cut.
        if (quietSamples > 48 && quietSince >= marks::kNsPerSecond) pauses.emplace_back(quietSince, quietSamples);
        quietSamples = 0;
      }
    }
    heard += frames;
    gst_buffer_unmap(buffer, &map);
    gst_sample_unref(raw);
  }
  ASSERT_GE(pauses.size(), 2u);
  for (const auto& [start, length] : pauses) {
    std::printf("[ measured ] pause at %.6f s, %d samples\n", start / 1e9, length);
    // At a whole second, for 20 ms (a sine may cross zero next to it).
    EXPECT_LT(start % marks::kNsPerSecond, 1000000) << start;
    EXPECT_NEAR(length, kRate / 50, 3);
  }
}

// GStreamer's warnings of the video library (a frame that cannot be mapped
// or copied) while one lives.
class VideoCriticals {
 public:
  VideoCriticals() {
    handler_ = g_log_set_handler("GStreamer-Video", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                                 &VideoCriticals::Count, &count_);
  }
  ~VideoCriticals() { g_log_remove_handler("GStreamer-Video", handler_); }
  int Count() const { return count_; }

 private:
  static void Count(const gchar*, GLogLevelFlags, const gchar* message, gpointer count) {
    std::printf("[ critical ] %s\n", message);
    ++*static_cast<std::atomic<int>*>(count);
  }
  guint handler_ = 0;
  std::atomic<int> count_{0};
};

// Tuning while the picture runs (a scan tunes many times a second): the
// source's pattern and colour change between its pictures. The test source
// copies a drawn plain pattern into each picture; a change made from another
// thread while it copies took that copy away under it (criticals, then a
// stream error).
TEST(VirtualCardPicture, TuningWhileThePictureRunsKeepsItRunning) {
  auto card = std::make_shared<VirtualCard>(VirtualCardConfig{}, test::TestLandscape());
  card->SetFrequency(kStation);
  VirtualVideoCapture capture(QStringLiteral("Video"), card);
  VideoCriticals criticals;
  CardPipeline pipeline(capture, QStringLiteral("Capture"));
  ASSERT_TRUE(pipeline.Linked());
  // A ball over a plain colour, colour bars, another plain colour, snow.
  const int stations[] = {kStation, 175250000, 62250000, 100000000};
  int pictures = 0;
  QElapsedTimer timer;
  timer.start();
  for (int tune = 0; timer.elapsed() < 1000; ++tune) {
    card->SetFrequency(stations[tune % 4]);
    if (GstSample* raw = gst_app_sink_try_pull_sample(GST_APP_SINK(pipeline.Sink()), 0)) {
      ++pictures;
      gst_sample_unref(raw);
    }
  }
  EXPECT_GT(pictures, 10);
  EXPECT_EQ(criticals.Count(), 0);
  EXPECT_FALSE(pipeline.Error()) << "the stream failed";
}

}  // namespace
}  // namespace orvel
