// The bit rate a recording keeps on the hardest picture there is: the snow a
// card shows off any station, where no picture repeats and every block is
// detail. A few seconds of the virtual card's snow go through the recorder
// in each format; the video stream of the file, read back packet by packet,
// must keep to the bit rate set and to its disc standard's peak.
#include <gtest/gtest.h>

#include <gst/video/video.h>

#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include "CardPipeline.h"
#include "EngineFixture.h"
#include "tests/recording/RecordingTestSupport.h"
#include "viewer/engine/devices/VirtualCardFilters.h"
#include "viewer/engine/recording/MediaRecorder.h"

namespace orvel {
namespace {

constexpr int kSeconds = 6;
// Between stations: the tuner finds nothing there, the card shows snow.
constexpr int kNoStation = 100000000;
constexpr int kBallStation = 48250000;  // "Orvel Eins": the moving ball
// How far a file's average may stray from the rate set.
constexpr double kRateTolerance = 0.10;

struct NoisyCase {
  const char* name;
  CaptureFormatIndex format;
  long standard;
  int bitRateKbps;       // the setting; the format's preset where it fixes one
  int standardMaxKbps;   // the disc standard's peak video rate; 0: none
};

const NoisyCase kCases[] = {
    {"Mpeg1", CaptureFormatIndex::Mpeg1, kNTSC_M, 1350, 0},
    {"Mpeg2", CaptureFormatIndex::Mpeg2, kNTSC_M, 4000, 0},
    {"Mpeg2High", CaptureFormatIndex::Mpeg2, kPAL_B, 8000, 0},
    {"Mpeg4", CaptureFormatIndex::Mpeg4, kNTSC_M, 2000, 0},
    {"VcdPal", CaptureFormatIndex::VcdPal, kPAL_B, 1150, 1150},
    {"SvcdPal", CaptureFormatIndex::SvcdPal, kPAL_B, 2300, 2600},
    {"DvdNtsc", CaptureFormatIndex::DvdNtsc, kNTSC_M, 3950, 9800},
};

// A picture as the card delivered it, copied out of its buffer.
struct CardPicture {
  std::vector<std::uint8_t> bytes;
  int stride = 0;
  std::int64_t ptsNs = 0;
};

// The card tuned to `frequency` at the recording's size, for `seconds`.
std::vector<CardPicture> CardPictures(int frequency, long standard, FrameSize size, double seconds) {
  auto card = std::make_shared<VirtualCard>(VirtualCardConfig{}, test::TestLandscape());
  card->SetFrequency(frequency);
  VirtualVideoCapture capture(QStringLiteral("Video"), card);
  capture.SetStandard(standard);
  MediaType type = capture.Format();
  type.subtype = QStringLiteral("UYVY");
  type.width = size.width;
  type.height = size.height;
  EXPECT_TRUE(capture.SetFormat(type));
  test::CardPipeline pipeline(capture, QStringLiteral("Capture"));
  EXPECT_TRUE(pipeline.Linked());
  std::vector<CardPicture> pictures;
  while (true) {
    GstSample* sample = pipeline.Pull();
    if (!sample) break;
    GstVideoInfo info;
    gst_video_info_from_caps(&info, gst_sample_get_caps(sample));
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    CardPicture picture;
    picture.ptsNs = static_cast<std::int64_t>(GST_BUFFER_PTS(buffer));
    GstVideoFrame frame;
    if (gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
      picture.stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
      const auto* data = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
      picture.bytes.assign(data, data + static_cast<std::size_t>(picture.stride) * GST_VIDEO_INFO_HEIGHT(&info));
      gst_video_frame_unmap(&frame);
    }
    gst_sample_unref(sample);
    const double rate = double(info.fps_n) / info.fps_d;
    if (!pictures.empty() && pictures.size() >= static_cast<std::size_t>(seconds * rate)) break;
    if (!picture.bytes.empty()) pictures.push_back(std::move(picture));
  }
  return pictures;
}

class NoisyPictureBitRate : public ::testing::TestWithParam<NoisyCase> {};

// The settings of a recording in `format` from a card of `standard`.
EncoderSettings SettingsFor(CaptureFormatIndex captureFormat, long standard, int bitRateKbps) {
  const int format = static_cast<int>(captureFormat);
  const CaptureFormatInfo& info = CaptureFormatInfoOf(format);
  const bool line525 = standard == kNTSC_M;
  EncoderSettings settings;
  settings.kind = RecordingKindOf(false, false, 0, 0, format);
  settings.captureFormat = format;
  settings.bitRate = bitRateKbps * 1000;
  settings.quality = static_cast<int>(info.qualityPreset);
  settings.frameSize = info.presetSize;
  settings.frameRateCode = line525 ? 4 : kFrameRateCode25;
  settings.withAudio = false;
  settings.sourceFieldOrder = AnalogFieldOrder(line525, settings.frameSize.height);
  settings.sourceLines = line525 ? kLines525 : kLines625;
  return settings;
}

// Records `pictures` with `plan` into `path`, as the live recorder takes them.
RecordingResult Record(const RecordingPlan& plan, FrameSize size, const std::vector<CardPicture>& pictures,
                       const std::string& path) {
  MediaRecorder recorder(plan, {}, test::Offline());
  std::string error;
  if (!recorder.Start(path, &error)) return RecordingResult{false, false, 0, error, 0, {}};
  for (const CardPicture& p : pictures) {
    VideoFrameView view;
    view.format = RawVideoFormat::UYVY;
    view.width = size.width;
    view.height = size.height;
    view.planes[0] = p.bytes.data();
    view.strides[0] = p.stride;
    view.timestampNs = p.ptsNs;
    if (!recorder.PushVideo(view)) return RecordingResult{false, false, 0, "a picture was refused", 0, {}};
  }
  return recorder.Stop();
}

TEST_P(NoisyPictureBitRate, TheVideoKeepsToTheRateSetAndToItsStandard) {
  const NoisyCase& c = GetParam();
  const EncoderSettings settings = SettingsFor(c.format, c.standard, c.bitRateKbps);
  const RecordingPlan plan = PlanRecording(settings, {});
  ASSERT_TRUE(plan.video);

  const auto pictures = CardPictures(kNoStation, c.standard, settings.frameSize, kSeconds);
  ASSERT_GT(pictures.size(), 0u);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // ORVEL_KEEP_RECORDINGS keeps the files for a look with other tools.
  dir.setAutoRemove(qEnvironmentVariableIsEmpty("ORVEL_KEEP_RECORDINGS"));
  const std::string path = dir.filePath(QStringLiteral("snow.") + QString::fromLatin1(ExtensionOf(settings.kind)))
                               .toStdString();
  const RecordingResult result = Record(plan, settings.frameSize, pictures, path);
  ASSERT_TRUE(result.ok) << result.error;

  const auto totals = test::CountPackets(path);
  ASSERT_TRUE(totals.ok);
  ASSERT_GT(totals.videoPackets, 0);
  const double seconds = totals.videoPackets / plan.video->rate.PerSecond();
  const double kbps = totals.videoBytes * 8.0 / seconds / 1000.0;
  std::printf("[ measured ] %-10s snow: video %.0f kbit/s over %.2f s (setting %d, %lld pictures encoded, %lld of "
              "them smoothed)\n",
              c.name, kbps, seconds, c.bitRateKbps, static_cast<long long>(result.stats.videoFramesEncoded),
              static_cast<long long>(result.stats.videoFramesSmoothedForRate));
  EXPECT_LE(kbps, c.bitRateKbps * (1 + kRateTolerance));
  EXPECT_GE(kbps, c.bitRateKbps * (1 - kRateTolerance));
  if (c.standardMaxKbps > 0) {
    EXPECT_LE(kbps, c.standardMaxKbps);
  }
  // Everything recorded is there: the snow's pictures, not a shorter file.
  EXPECT_NEAR(seconds, kSeconds, 1.0 / plan.video->rate.PerSecond() * 3);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, NoisyPictureBitRate, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A station after the snow is recorded as it is again: the smoothing ends
// with the snow.
TEST(NoisyPictureGuard, AStationAfterSnowIsCodedAsItIs) {
  const EncoderSettings settings = SettingsFor(CaptureFormatIndex::Mpeg2, kNTSC_M, 4000);
  const RecordingPlan plan = PlanRecording(settings, {});
  auto pictures = CardPictures(kNoStation, kNTSC_M, settings.frameSize, 3);
  const std::size_t snow = pictures.size();
  ASSERT_GT(snow, 0u);
  const std::int64_t step = pictures.size() > 1 ? pictures[1].ptsNs - pictures[0].ptsNs : 0;
  const std::int64_t stationStart = pictures.back().ptsNs + step;
  auto station = CardPictures(kBallStation, kNTSC_M, settings.frameSize, 3);
  ASSERT_GT(station.size(), 0u);
  const std::int64_t shift = stationStart - station.front().ptsNs;
  for (CardPicture& p : station) {
    p.ptsNs += shift;
    pictures.push_back(std::move(p));
  }
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("snow-then-station.mpg")).toStdString();
  const RecordingResult result = Record(plan, settings.frameSize, pictures, path);
  ASSERT_TRUE(result.ok) << result.error;
  std::printf("[ measured ] %lld of %zu snow pictures and %zu station pictures smoothed\n",
              static_cast<long long>(result.stats.videoFramesSmoothedForRate), snow, pictures.size() - snow);
  EXPECT_GT(result.stats.videoFramesSmoothedForRate, static_cast<std::int64_t>(snow / 2));
  // The first station picture may still be smoothed: the guard sees how calm
  // a picture is once it has coded it.
  EXPECT_LE(result.stats.videoFramesSmoothedForRate, static_cast<std::int64_t>(snow + 1));
}

// Pictures the encoder can hold are never smoothed, at the lowest rates the
// formats take: the card's station, and the recorder tests' picture with
// grain on every pixel.
TEST(NoisyPictureGuard, PicturesTheEncoderCanHoldAreNeverSmoothed) {
  struct Case {
    CaptureFormatIndex format;
    int bitRateKbps;
  };
  for (const Case c : {Case{CaptureFormatIndex::VcdPal, 1150}, Case{CaptureFormatIndex::Mpeg2, kMinBitRateKbps},
                       Case{CaptureFormatIndex::Mpeg4, kMinBitRateKbps}}) {
    SCOPED_TRACE(CaptureFormatInfoOf(static_cast<int>(c.format)).name);
    const EncoderSettings settings = SettingsFor(c.format, kPAL_B, c.bitRateKbps);
    const RecordingPlan plan = PlanRecording(settings, {});
    QTemporaryDir dir;
    const std::string extension(ExtensionOf(settings.kind));
    const RecordingResult station = Record(plan, settings.frameSize,
                                           CardPictures(kBallStation, kPAL_B, settings.frameSize, 3),
                                           dir.filePath(QString::fromStdString("station." + extension)).toStdString());
    ASSERT_TRUE(station.ok) << station.error;
    EXPECT_EQ(station.stats.videoFramesSmoothedForRate, 0);

    MediaRecorder recorder(plan, {}, test::Offline());
    std::string error;
    ASSERT_TRUE(recorder.Start(dir.filePath(QString::fromStdString("grain." + extension)).toStdString(), &error))
        << error;
    test::SyntheticPictures grain(RawVideoFormat::UYVY, settings.frameSize.width, settings.frameSize.height);
    test::Feed(recorder, &grain, 25, nullptr, 0, 3.0);
    const RecordingResult grainy = recorder.Stop();
    ASSERT_TRUE(grainy.ok) << grainy.error;
    EXPECT_EQ(grainy.stats.videoFramesSmoothedForRate, 0);
  }
}

}  // namespace
}  // namespace orvel
