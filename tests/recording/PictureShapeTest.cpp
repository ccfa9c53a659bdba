// Every format recorded from an analog picture shows at 4:3 in a player:
// the files are written, then read back with ffprobe, which decodes them and
// reports the display aspect from the bitstream or the container.

#include "RecordingTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace orvel::shape_test {
namespace {

using test::Offline;
using test::Probe;
using test::SyntheticPictures;

// MPEG-1 has no free ratio: it codes the nearest of its fourteen pel aspect
// codes, which come within half a percent of 4:3 at the VCD sizes.
constexpr double kMpeg1PelCodeTolerance = 0.005;
constexpr double kExact = 0;

struct ShapeCase {
  std::string name;
  RecordingKind kind;
  int captureFormat;
  Mpeg4Codec mpeg4Codec;
  FrameSize size;   // the settings' size (the disc formats have their own)
  int lines;        // of the source's standard
  double tolerance; // relative, of the display aspect
};

constexpr auto kMpeg1 = static_cast<int>(CaptureFormatIndex::Mpeg1);
constexpr auto kMpeg2 = static_cast<int>(CaptureFormatIndex::Mpeg2);
constexpr auto kMpeg4 = static_cast<int>(CaptureFormatIndex::Mpeg4);
constexpr auto kAvi = static_cast<int>(CaptureFormatIndex::Avi);
constexpr auto kLossless = static_cast<int>(CaptureFormatIndex::LosslessArchive);
constexpr auto kAnyCodec = kDefaultMpeg4Codec;

const ShapeCase kCases[] = {
    {"mpeg2-720x576", RecordingKind::Mpeg2, kMpeg2, kAnyCodec, {720, 576}, kLines625, kExact},
    {"mpeg2-720x480", RecordingKind::Mpeg2, kMpeg2, kAnyCodec, {720, 480}, kLines525, kExact},
    {"dvd-pal", RecordingKind::Mpeg2, static_cast<int>(CaptureFormatIndex::DvdPal), kAnyCodec, {}, kLines625, kExact},
    {"dvd-ntsc", RecordingKind::Mpeg2, static_cast<int>(CaptureFormatIndex::DvdNtsc), kAnyCodec, {}, kLines525,
     kExact},
    {"svcd-pal", RecordingKind::Mpeg2, static_cast<int>(CaptureFormatIndex::SvcdPal), kAnyCodec, {}, kLines625,
     kExact},
    {"svcd-ntsc", RecordingKind::Mpeg2, static_cast<int>(CaptureFormatIndex::SvcdNtsc), kAnyCodec, {}, kLines525,
     kExact},
    {"vcd-pal", RecordingKind::Mpeg1, static_cast<int>(CaptureFormatIndex::VcdPal), kAnyCodec, {}, kLines625,
     kMpeg1PelCodeTolerance},
    {"vcd-ntsc", RecordingKind::Mpeg1, static_cast<int>(CaptureFormatIndex::VcdNtsc), kAnyCodec, {}, kLines525,
     kMpeg1PelCodeTolerance},
    {"mpeg1-352x288", RecordingKind::Mpeg1, kMpeg1, kAnyCodec, {352, 288}, kLines625, kMpeg1PelCodeTolerance},
    // Half height, one field's lines: still the whole 4:3 screen.
    {"mpeg1-352x240", RecordingKind::Mpeg1, kMpeg1, kAnyCodec, {352, 240}, kLines525, kMpeg1PelCodeTolerance},
    // DivX codes the ratio in its bitstream and AVI holds it too; the
    // Microsoft codecs have only the container's.
    {"mpeg4-divx-720x576", RecordingKind::Mpeg4Avi, kMpeg4, Mpeg4Codec::Divx, {720, 576}, kLines625, kExact},
    {"mpeg4-ms-v2-720x480", RecordingKind::Mpeg4Avi, kMpeg4, Mpeg4Codec::MicrosoftV2, {720, 480}, kLines525, kExact},
    {"avi-720x480", RecordingKind::UncompressedAvi, kAvi, kAnyCodec, {720, 480}, kLines525, kExact},
    {"lossless-720x576", RecordingKind::LosslessMkv, kLossless, kAnyCodec, {720, 576}, kLines625, kExact},
    {"lossless-720x480", RecordingKind::LosslessMkv, kLossless, kAnyCodec, {720, 480}, kLines525, kExact},
    // The time-shift elementary stream, at both of its sizes.
    {"timeshift-352x288", RecordingKind::TimeShift, kMpeg1, kAnyCodec, {352, 288}, kLines625,
     kMpeg1PelCodeTolerance},
    {"timeshift-320x240", RecordingKind::TimeShift, kMpeg1, kAnyCodec, {320, 240}, kLines525,
     kMpeg1PelCodeTolerance},
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

constexpr double kSeconds = 1.5;

bool IsDisc(int captureFormat) {
  return captureFormat >= static_cast<int>(CaptureFormatIndex::VcdNtsc) &&
         captureFormat <= static_cast<int>(CaptureFormatIndex::SvcdPal);
}

EncoderSettings SettingsOf(const ShapeCase& c) {
  const auto& info = CaptureFormatInfoOf(c.captureFormat);
  EncoderSettings settings;
  settings.kind = c.kind;
  settings.captureFormat = c.captureFormat;
  settings.bitRate = std::max(info.bitRatePreset, kMinBitRateKbps) * 1000;
  settings.frameSize = IsDisc(c.captureFormat) ? info.presetSize : c.size;
  settings.frameRateCode = c.lines == kLines525 ? 4 : 3;  // 29.97 or 25
  settings.mpeg4Codec = c.mpeg4Codec;
  settings.withAudio = false;
  settings.sourceLines = c.lines;
  settings.sourceFieldOrder = AnalogFieldOrder(c.lines == kLines525, settings.frameSize.height);
  return settings;
}

// "16:15" as a number; 0 when unknown.
double RatioOf(const std::string& text) {
  int width = 0;
  int height = 0;
  if (std::sscanf(text.c_str(), "%d:%d", &width, &height) != 2 || width <= 0 || height <= 0) return 0;
  return static_cast<double>(width) / height;
}

class PictureShape : public ::testing::TestWithParam<ShapeCase> {
 protected:
  QTemporaryDir dir_;
};

TEST_P(PictureShape, PlayersShowTheAnalogPictureAtFourToThree) {
  const ShapeCase& c = GetParam();
  ASSERT_TRUE(dir_.isValid());
  const std::string path = dir_.filePath(QString::fromStdString(c.name)).toStdString() + "." +
                           std::string(ExtensionOf(c.kind));
  const EncoderSettings settings = SettingsOf(c);
  ASSERT_EQ(SourceRefusal(settings), "");
  const RecordingPlan plan = PlanRecording(settings, AudioSourceFormat{});
  ASSERT_TRUE(plan.video);
  MediaRecorder recorder(plan, AudioSourceFormat{}, Offline());
  std::string error;
  ASSERT_TRUE(recorder.Start(path, &error)) << error;
  // The card delivers the recording's size, as the graph asks it to.
  SyntheticPictures pictures(RawVideoFormat::I420, plan.video->size.width, plan.video->size.height);
  test::Feed(recorder, &pictures, plan.video->rate.PerSecond(), nullptr, 0, kSeconds);
  const RecordingResult result = recorder.Stop();
  ASSERT_TRUE(result.ok) << result.error;

  const auto probed = Probe(path);
  ASSERT_TRUE(probed.ok) << probed.output;
  const auto* video = probed.Stream("video");
  ASSERT_NE(video, nullptr) << probed.output;
  ASSERT_GT(video->framesDecoded, 0) << probed.output;
  const double sample = RatioOf(video->sampleAspect);
  ASSERT_GT(sample, 0) << "no sample aspect in the file: " << probed.output;
  const double display = sample * video->width / video->height;
  std::printf("[ measured ] %-22s %dx%d sample %s display %s (%.4f)\n", c.name.c_str(), video->width, video->height,
              video->sampleAspect.c_str(), video->displayAspect.c_str(), display);
  EXPECT_NEAR(display, kAnalogDisplayAspect.Value(), kAnalogDisplayAspect.Value() * c.tolerance + 1e-9)
      << "sample " << video->sampleAspect << ", display " << video->displayAspect;
  if (c.tolerance == kExact) {
    EXPECT_EQ(video->displayAspect, "4:3");
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, PictureShape, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

}  // namespace
}  // namespace orvel::shape_test
