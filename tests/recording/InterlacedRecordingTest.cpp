// Fields of interlaced pictures in recordings: coded as fields and declared
// in the field order of the source at full height, deinterlaced (no combs)
// for progressive targets; and the lossless archive format, whose decoded
// pictures must equal the pictures the recorder was given.

#include "RecordingTestSupport.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::InterlacedScene;
using test::Offline;

// Pictures start 3 seconds (3,000,000,000 ns) into the running time, not at zero.
constexpr std::int64_t kFirstTimestampNs = 3000000000LL;

// ffprobe leaves the field order out where the stream has no field flags.
bool DeclaredProgressive(const std::string& fieldOrder) { return fieldOrder.empty() || fieldOrder == "progressive"; }

// Settings as the engine would make them for a capture format, at an explicit frame size and
// source field order, without sound.
EncoderSettings SettingsFor(int captureFormat, FrameSize size, FieldOrder source, Mpeg4Codec codec = kDefaultMpeg4Codec) {
  const CaptureFormatInfo& info = CaptureFormatInfoOf(captureFormat);
  EncoderSettings settings;
  settings.captureFormat = captureFormat;
  settings.kind = RecordingKindOf(false, false, 0, 0, captureFormat);
  settings.frameSize = size;
  // A format without a bit rate preset gets 4000, i.e. 4,000,000 after scaling.
  settings.bitRate = (info.bitRatePreset > 0 ? info.bitRatePreset : 4000) * 1000;
  settings.quality = static_cast<int>(info.qualityPreset);
  // Bottom-first sources (the NTSC cases here) get frame rate code 4, and all others get 3.
  settings.frameRateCode = source == FieldOrder::BottomFirst ? 4 : 3;
  settings.audioSampleRate = MpegAudioSampleRateOf(captureFormat);
  settings.mpeg4Codec = codec;
  settings.sourceFieldOrder = source;
  // Pictures only; the lossless test switches sound back on.
  settings.withAudio = false;
  return settings;
}

// Records `frames` pictures of the scene at the plan's rate.
RecordingResult Record(const RecordingPlan& plan, InterlacedScene& scene, int frames, const std::string& path,
                       const std::function<void(const VideoFrameView&)>& seen = {}) {
  // Sound is declared as 48 kHz stereo, but only pictures are pushed.
  MediaRecorder recorder(plan, {48000, 2}, Offline());
  std::string error;
  if (!recorder.Start(path, &error)) {
    RecordingResult failed;
    failed.error = error;
    return failed;
  }
  // Nanoseconds per picture. At 25 per second this is 40,000,000, so picture 2 is stamped
  // 3,080,000,000.
  const double step = 1e9 / plan.video->rate.PerSecond();
  for (int i = 0; i < frames; ++i) {
    const VideoFrameView picture = scene.Frame(i, kFirstTimestampNs + static_cast<std::int64_t>(i * step));
    // The callback sees each picture before the recorder does, so the lossless test can checksum
    // exactly what was given.
    if (seen) seen(picture);
    recorder.PushVideo(picture);
  }
  return recorder.Stop();
}

// A recording whose declared field order is checked with ffprobe.
struct FieldOrderCase {
  const char* name;
  int captureFormat;
  // The scene is always made at `size`, and `recorded` is the plan's frame size.
  FrameSize size;       // of the source and (but for the half-height case) of the recording
  FrameSize recorded;
  FieldOrder source;
  // "tt" or "bb" for a top-first or bottom-first field order; "progressive" also accepts a stream
  // with no field flags.
  const char* expected;  // ffprobe's field_order
};

TEST(InterlacedRecording, FullHeightMpeg2KeepsTheSourcesFieldOrder) {
  const FieldOrderCase cases[] = {
      {"dvd-pal", 7, {720, 576}, {720, 576}, FieldOrder::TopFirst, "tt"},
      {"dvd-ntsc", 6, {720, 480}, {720, 480}, FieldOrder::BottomFirst, "bb"},
      {"svcd-pal", 9, {720, 576}, {480, 576}, FieldOrder::TopFirst, "tt"},
      {"mpeg2-full", 1, {720, 576}, {720, 576}, FieldOrder::TopFirst, "tt"},
      // Progressive targets: half height and MPEG-1.
      {"mpeg2-half", 1, {720, 576}, {352, 288}, FieldOrder::TopFirst, "progressive"},
      {"vcd-pal", 5, {720, 576}, {352, 288}, FieldOrder::TopFirst, "progressive"},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.filePath(QString::fromLatin1(c.name)).toStdString() + ".mpg";
    // The plan is made at the recorded size from the source's field order.
    const RecordingPlan plan = PlanRecording(SettingsFor(c.captureFormat, c.recorded, c.source), {48000, 2});
    InterlacedScene scene(RawVideoFormat::UYVY, c.size.width, c.size.height, c.source, 8);
    // Each case records 12 pictures.
    const RecordingResult result = Record(plan, scene, 12, path);
    ASSERT_TRUE(result.ok) << result.error;
    const auto probed = test::Probe(path);
    const auto* video = probed.Stream("video");
    ASSERT_NE(video, nullptr) << probed.output;
    if (std::string(c.expected) == "progressive") {
      EXPECT_TRUE(DeclaredProgressive(video->fieldOrder)) << video->fieldOrder;
    } else {
      EXPECT_EQ(video->fieldOrder, c.expected);
    }
    // The height check also shows that the half-height and VCD cases were scaled to 288 lines.
    EXPECT_EQ(video->height, c.recorded.height);
  }
}

// A progressive target fed an interlaced source, whose decoded pictures must show no combs.
struct CombCase {
  const char* name;
  int captureFormat;
  Mpeg4Codec codec;
  FrameSize size;
  FieldOrder source;
};

// The comb level of picture `index` of a recording, around the bar's place.
double RecordedCombLevel(const std::string& path, const InterlacedScene& scene, int index) {
  // Stays -1 if the recording has fewer than index + 1 pictures, which the caller's EXPECT_GE
  // catches.
  double level = -1;
  int decoded = 0;
  test::DecodeFrames(path, true, [&](const AVFrame& frame) {
    // Every picture is decoded, but only the one at `index` is measured.
    if (decoded++ != index) return;
    // The window runs from 16 pixels left of the bar in the picture's first field to 16 pixels
    // right of it in the second, clamped to the frame.
    const int left = std::max(0, scene.BarLeft(2 * index) - 16);
    const int right = std::min(frame.width, scene.BarLeft(2 * index + 1) + scene.BarWidth() + 16);
    // Only the middle rows are measured: for 576 lines, rows 72 to 504.
    level = test::CombLevel(frame.data[0], frame.linesize[0], left, right, frame.height / 8, frame.height * 7 / 8);
  });
  return level;
}

TEST(InterlacedRecording, ProgressiveTargetsShowNoCombsOnMovingParts) {
  const CombCase cases[] = {
      {"mpeg4-full-pal", 2, Mpeg4Codec::MicrosoftV2, {720, 576}, FieldOrder::TopFirst},
      {"divx-full-ntsc", 2, Mpeg4Codec::Divx, {720, 480}, FieldOrder::BottomFirst},
      {"avi-uncompressed", 3, kDefaultMpeg4Codec, {720, 576}, FieldOrder::TopFirst},
  };
  constexpr int kFrames = 8;
  // Picture 5 of 8 has neighbours on both sides.
  constexpr int kLooked = 5;  // a picture with pictures before and after it
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EncoderSettings settings = SettingsFor(c.captureFormat, c.size, c.source, c.codec);
    const RecordingPlan plan = PlanRecording(settings, {48000, 2});
    // Known good: the same scene taken progressively, recorded the same way.
    InterlacedScene progressive(RawVideoFormat::YUY2, c.size.width, c.size.height, FieldOrder::Progressive, 8);
    const std::string goodPath = dir.filePath(QString::fromLatin1(c.name) + "-good.avi").toStdString();
    // The known-good recording uses the same plan, so only the source's interlacing differs
    // between the two.
    ASSERT_TRUE(Record(plan, progressive, kFrames, goodPath).ok);
    const double good = RecordedCombLevel(goodPath, progressive, kLooked);
    // Three times the progressive level plus one. For example, a good level of 0.5 gives a
    // threshold of 2.5.
    const double threshold = 3 * good + 1.0;

    InterlacedScene scene(RawVideoFormat::YUY2, c.size.width, c.size.height, c.source, 8);
    // The woven source itself: what a recording without deinterlacing shows.
    const VideoFrameView woven = scene.Frame(kLooked, 0);
    std::vector<std::uint8_t> luma(static_cast<std::size_t>(c.size.width) * c.size.height);
    // In packed YUY2 the luma samples sit at even bytes, so every second byte of the
    // row-contiguous plane gives the luma picture.
    for (std::size_t i = 0; i < luma.size(); ++i) luma[i] = woven.planes[0][2 * i];
    // The same window as RecordedCombLevel uses, taken straight from the woven source.
    const int left = scene.BarLeft(2 * kLooked) - 16;
    const int right = scene.BarLeft(2 * kLooked + 1) + scene.BarWidth() + 16;
    const double combed = test::CombLevel(luma.data(), c.size.width, left, right, c.size.height / 8,
                                          c.size.height * 7 / 8);

    const std::string path = dir.filePath(QString::fromLatin1(c.name) + ".avi").toStdString();
    const RecordingResult result = Record(plan, scene, kFrames, path);
    ASSERT_TRUE(result.ok) << result.error;
    const double ours = RecordedCombLevel(path, scene, kLooked);
    std::printf("[ measured ] %-16s comb level: progressive source %.2f, woven source %.2f, recorded %.2f\n", c.name,
                good, combed, ours);
    // The source must comb above the threshold, or a low recorded level would prove nothing.
    EXPECT_GT(combed, threshold) << "the scene shows no combs to remove";
    EXPECT_GE(ours, 0) << "picture not decoded";
    EXPECT_LT(ours, threshold);
    const auto probed = test::Probe(path);
    ASSERT_NE(probed.Stream("video"), nullptr) << probed.output;
    // Every picture in its own slot: the deinterlacer neither adds nor stretches time.
    EXPECT_EQ(probed.Stream("video")->framesDecoded, kFrames);
    // The duration must be within 1.5 picture lengths of kFrames pictures. At 25 per second this
    // is 0.32 s ± 0.06.
    EXPECT_NEAR(probed.duration, kFrames / plan.video->rate.PerSecond(), 1.5 / plan.video->rate.PerSecond());
    EXPECT_TRUE(DeclaredProgressive(probed.Stream("video")->fieldOrder)) << probed.Stream("video")->fieldOrder;
  }
}

// The planes of a packed 4:2:2 picture as 4:2:2 planar: the lossless form.
QByteArray PlanarChecksum(const VideoFrameView& picture) {
  // Hashes the luma of every row, then every row's Cb, then every row's Cr, the same order
  // DecodedChecksum hashes a 4:2:2 planar picture.
  QCryptographicHash hash(QCryptographicHash::Md5);
  const bool uyvy = picture.format == RawVideoFormat::UYVY;
  // UYVY is laid out U Y V Y, so luma sits at odd bytes and Cb at byte 0 of each pair. YUY2 is Y U
  // Y V, so luma sits at even bytes and Cb at byte 1. In both layouts Cr lies two bytes after Cb.
  const int lumaAt = uyvy ? 1 : 0;
  const int cbAt = uyvy ? 0 : 1;
  for (int component = 0; component < 3; ++component)
    for (int y = 0; y < picture.height; ++y) {
      const std::uint8_t* row = picture.planes[0] + static_cast<std::ptrdiff_t>(y) * picture.strides[0];
      QByteArray line;
      if (component == 0) {
        for (int x = 0; x < picture.width; ++x) line.append(static_cast<char>(row[2 * x + lumaAt]));
      } else {
        const int at = component == 1 ? cbAt : cbAt + 2;
        // One chroma sample per two pixels, four bytes apart.
        for (int x = 0; x < picture.width / 2; ++x) line.append(static_cast<char>(row[4 * x + at]));
      }
      hash.addData(line);
    }
  return hash.result();
}

QByteArray DecodedChecksum(const AVFrame& frame) {
  QCryptographicHash hash(QCryptographicHash::Md5);
  for (int plane = 0; plane < 3; ++plane) {
    // Chroma planes are half width in 4:2:2. Only `width` bytes of each row are hashed, so
    // linesize padding never reaches the checksum.
    const int width = plane == 0 ? frame.width : frame.width / 2;
    for (int y = 0; y < frame.height; ++y)
      hash.addData(QByteArrayView(reinterpret_cast<const char*>(frame.data[plane] + static_cast<std::ptrdiff_t>(y) *
                                                                                        frame.linesize[plane]),
                                  width));
  }
  return hash.result();
}

TEST(InterlacedRecording, TheLosslessArchiveDecodesToThePicturesItWasGiven) {
  const struct {
    const char* name;
    RawVideoFormat layout;
    FrameSize size;
    FieldOrder source;
    const char* expected;
  } cases[] = {
      {"pal-yuy2", RawVideoFormat::YUY2, {720, 576}, FieldOrder::TopFirst, "tt"},
      {"ntsc-uyvy", RawVideoFormat::UYVY, {720, 480}, FieldOrder::BottomFirst, "bb"},
  };
  constexpr int kFrames = 6;
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The lossless archive format, recorded with sound this time.
    const int archive = static_cast<int>(CaptureFormatIndex::LosslessArchive);
    EncoderSettings settings = SettingsFor(archive, c.size, c.source);
    settings.withAudio = true;
    const RecordingPlan plan = PlanRecording(settings, {48000, 2});
    const std::string path =
        dir.filePath(QString::fromLatin1(c.name) + "." + QString::fromLatin1(ExtensionOf(settings.kind).data()))
            .toStdString();
    InterlacedScene scene(c.layout, c.size.width, c.size.height, c.source, 8);
    std::vector<QByteArray> given;
    const RecordingResult result =
        Record(plan, scene, kFrames, path, [&](const VideoFrameView& picture) { given.push_back(PlanarChecksum(picture)); });
    ASSERT_TRUE(result.ok) << result.error;

    std::vector<QByteArray> decoded;
    ASSERT_TRUE(test::DecodeFrames(path, true, [&](const AVFrame& frame) {
      // Each decoded picture must be 4:2:2 planar, the layout DecodedChecksum reads.
      EXPECT_EQ(frame.format, AV_PIX_FMT_YUV422P);
      decoded.push_back(DecodedChecksum(frame));
    }));
    // Equal only if the count, the order and every byte of every picture match.
    EXPECT_EQ(decoded, given);

    const auto probed = test::Probe(path);
    // The archive must be Matroska holding FFV1 video and 16-bit little-endian PCM sound.
    EXPECT_NE(probed.formatName.find("matroska"), std::string::npos) << probed.formatName;
    const auto* video = probed.Stream("video");
    ASSERT_NE(video, nullptr) << probed.output;
    EXPECT_EQ(video->codec, "ffv1");
    EXPECT_EQ(video->fieldOrder, c.expected);
    const auto* audio = probed.Stream("audio");
    ASSERT_NE(audio, nullptr) << probed.output;
    EXPECT_EQ(audio->codec, "pcm_s16le");
  }
}

}  // namespace
}  // namespace orvel
