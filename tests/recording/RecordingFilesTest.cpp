// Every recording format written from synthetic pictures and sound, then
// decoded back (ffprobe and libavformat) and measured.

#include "RecordingTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace orvel {
namespace {

using test::Offline;
using test::Probe;
using test::SineTone;
using test::SyntheticPictures;

// One row per format: the first fields build the settings and the fed source, the rest are what
// ffprobe must report for the file. A case whose source size differs from the recorded size, such
// as 320x240 pictures recorded at 160x120, also tests scaling.
struct FormatCase {
  std::string name;
  RecordingKind kind;
  int captureFormat;
  Mpeg4Codec mpeg4Codec;
  FrameSize settingSize;      // what the settings ask (ignored by VCD/SVCD/DVD)
  int frameRateCode;
  RawVideoFormat sourceLayout;
  FrameSize sourceSize;       // the graph's picture size (scaled when it differs)
  AudioSourceFormat sound;
  // Expected from the decoded file
  std::string container;
  std::string videoCodec;
  std::string tag;
  FrameSize size;
  std::string frameRate;
  std::string audioCodec;
  int audioRate;
  int audioChannels;
  int packSize;               // 0: no pack check
  bool mpeg1Packs;
  double bitRateKbps;         // 0: no bit rate check
};

// The VCD, SVCD and DVD rows expect their format's own size and sound whatever the settings or
// source ask: vcd-ntsc asks 640x480 and expects 352x240, and vcd-pal feeds 48000 Hz mono yet
// expects 44100 Hz stereo.
const FormatCase kCases[] = {
    {"mpeg1", RecordingKind::Mpeg1, 0, kDefaultMpeg4Codec, {352, 288}, 3, RawVideoFormat::I420, {352, 288},
     {48000, 2}, "mpeg", "mpeg1video", "", {352, 288}, "25/1", "mp2", 48000, 2, 0, false, 1350},
    {"mpeg2", RecordingKind::Mpeg2, 1, kDefaultMpeg4Codec, {640, 480}, 4, RawVideoFormat::UYVY, {720, 576},
     {48000, 2}, "mpeg", "mpeg2video", "", {640, 480}, "30000/1001", "mp2", 48000, 2, 0, false, 4000},
    {"mpeg4-divx", RecordingKind::Mpeg4Avi, 2, Mpeg4Codec::Divx, {352, 240}, 5, RawVideoFormat::YUY2, {352, 240},
     {44100, 2}, "avi", "mpeg4", "DX50", {352, 240}, "30/1", "pcm_s16le", 44100, 2, 0, false, 2000},
    {"mpeg4-ms-v3", RecordingKind::Mpeg4Avi, 2, Mpeg4Codec::MicrosoftV3, {352, 240}, 5, RawVideoFormat::I420,
     {352, 240}, {44100, 2}, "avi", "msmpeg4v3", "MP43", {352, 240}, "30/1", "pcm_s16le", 44100, 2, 0, false, 2000},
    {"mpeg4-ms-v2", RecordingKind::Mpeg4Avi, 2, Mpeg4Codec::MicrosoftV2, {352, 288}, 3, RawVideoFormat::I420,
     {352, 288}, {32000, 1}, "avi", "msmpeg4v2", "MP42", {352, 288}, "25/1", "pcm_s16le", 32000, 1, 0, false, 2000},
    {"mpeg4-ms-v1", RecordingKind::Mpeg4Avi, 2, Mpeg4Codec::MicrosoftV1, {160, 120}, 2, RawVideoFormat::I420,
     {320, 240}, {48000, 2}, "avi", "msmpeg4v2", "MP42", {160, 120}, "24/1", "pcm_s16le", 48000, 2, 0, false, 0},
    {"avi-uncompressed", RecordingKind::UncompressedAvi, 3, kDefaultMpeg4Codec, {320, 240}, 1, RawVideoFormat::UYVY,
     {320, 240}, {48000, 2}, "avi", "rawvideo", "YUY2", {320, 240}, "24000/1001", "pcm_s16le", 48000, 2, 0, false, 0},
    {"vcd-ntsc", RecordingKind::Mpeg1, 4, kDefaultMpeg4Codec, {640, 480}, 5, RawVideoFormat::I420, {640, 480},
     {48000, 2}, "mpeg", "mpeg1video", "", {352, 240}, "30000/1001", "mp2", 44100, 2, 2324, true, 1150},
    {"vcd-pal", RecordingKind::Mpeg1, 5, kDefaultMpeg4Codec, {352, 288}, 3, RawVideoFormat::UYVY, {720, 576},
     {48000, 1}, "mpeg", "mpeg1video", "", {352, 288}, "25/1", "mp2", 44100, 2, 2324, true, 1150},
    {"dvd-ntsc", RecordingKind::Mpeg2, 6, kDefaultMpeg4Codec, {720, 480}, 4, RawVideoFormat::I420, {720, 480},
     {48000, 2}, "mpeg", "mpeg2video", "", {720, 480}, "30000/1001", "ac3", 48000, 2, 2048, false, 3950},
    {"dvd-pal", RecordingKind::Mpeg2, 7, kDefaultMpeg4Codec, {720, 576}, 3, RawVideoFormat::UYVY, {720, 576},
     {44100, 2}, "mpeg", "mpeg2video", "", {720, 576}, "25/1", "ac3", 48000, 2, 2048, false, 3950},
    {"svcd-ntsc", RecordingKind::Mpeg2, 8, kDefaultMpeg4Codec, {480, 480}, 4, RawVideoFormat::I420, {640, 480},
     {48000, 2}, "mpeg", "mpeg2video", "", {480, 480}, "30000/1001", "mp2", 44100, 2, 2324, false, 2300},
    {"svcd-pal", RecordingKind::Mpeg2, 9, kDefaultMpeg4Codec, {480, 576}, 3, RawVideoFormat::I420, {720, 576},
     {48000, 2}, "mpeg", "mpeg2video", "", {480, 576}, "25/1", "mp2", 44100, 2, 2324, false, 2300},
};

// Googletest prints a parameter with this in failure messages, so a failing case shows its name
// rather than its bytes.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

// Seconds of pictures and sound fed to each recording; the duration and frame-count checks are
// measured against it.
constexpr double kSeconds = 4.0;

// Bit rate and quality come from the capture format's presets (kbit/s times 1000 gives bit/s), and
// the sound rate from the capture format rather than from the fed source.
EncoderSettings SettingsOf(const FormatCase& c) {
  EncoderSettings settings;
  settings.kind = c.kind;
  settings.captureFormat = c.captureFormat;
  const auto& info = CaptureFormatInfoOf(c.captureFormat);
  settings.bitRate = info.bitRatePreset * 1000;
  settings.quality = static_cast<int>(info.qualityPreset);
  settings.frameSize = c.settingSize;
  settings.frameRateCode = c.frameRateCode;
  settings.audioSampleRate = MpegAudioSampleRateOf(c.captureFormat);
  settings.mpeg4Codec = c.mpeg4Codec;
  return settings;
}

// Each test gets a fresh temporary directory, removed with the fixture, so files of different
// cases never meet.
class RecordingFiles : public ::testing::TestWithParam<FormatCase> {
 protected:
  QTemporaryDir dir_;
};

TEST_P(RecordingFiles, DecodesAsTheFormatNames) {
  const FormatCase& c = GetParam();
  ASSERT_TRUE(dir_.isValid());
  // The case name plus the kind's extension; names are unique in the table, so no two cases share
  // a file.
  const std::string path = dir_.filePath(QString::fromStdString(c.name)).toStdString() + "." +
                           std::string(ExtensionOf(c.kind));
  const RecordingPlan plan = PlanRecording(SettingsOf(c), c.sound);
  MediaRecorder recorder(plan, c.sound, Offline());
  std::string error;
  ASSERT_TRUE(recorder.Start(path, &error)) << error;
  SyntheticPictures pictures(c.sourceLayout, c.sourceSize.width, c.sourceSize.height);
  SineTone tone(c.sound.sampleRate, c.sound.channels);
  // The graph delivers at its own rate; 30 fps here whatever the recording's rate.
  const auto fed = test::Feed(recorder, &pictures, 30.0, &tone, c.sound.sampleRate, kSeconds, 7000000000LL);
  // The recorder runs with offline options, so every pushed picture and block must be taken.
  EXPECT_EQ(fed.videoTaken, fed.videoPushed);
  EXPECT_EQ(fed.audioTaken, fed.audioPushed);
  const RecordingResult result = recorder.Stop();
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_FALSE(result.diskFull);
  EXPECT_EQ(result.stats.videoFramesDropped, 0);
  // The recorder's count of bytes must match the file on disk exactly, so nothing is written past
  // the count or left unflushed.
  EXPECT_EQ(result.stats.bytesWritten, test::FileSize(path));
  EXPECT_NEAR(result.durationSeconds, kSeconds, 0.1);

  const auto probed = Probe(path);
  ASSERT_TRUE(probed.ok) << probed.output;
  EXPECT_NE(probed.formatName.find(c.container), std::string::npos) << probed.formatName;
  const auto* video = probed.Stream("video");
  ASSERT_NE(video, nullptr) << probed.output;
  EXPECT_EQ(video->codec, c.videoCodec);
  if (!c.tag.empty()) {
    EXPECT_EQ(video->tag, c.tag);
  }
  EXPECT_EQ(video->width, c.size.width);
  EXPECT_EQ(video->height, c.size.height);
  EXPECT_EQ(video->frameRate, c.frameRate);
  // Capture formats 4 and up use their preset frame-rate code instead of the case's; at 25 per
  // second, 4 s must decode to 100 pictures, give or take 2.
  const auto rate = FrameRateOfCode(c.captureFormat >= 4 ? CaptureFormatInfoOf(c.captureFormat).frameRateCodePreset
                                                        : c.frameRateCode);
  EXPECT_NEAR(static_cast<double>(video->framesDecoded), kSeconds * rate.PerSecond(), 2.0);
  const auto* audio = probed.Stream("audio");
  ASSERT_NE(audio, nullptr) << probed.output;
  EXPECT_EQ(audio->codec, c.audioCodec);
  EXPECT_EQ(audio->sampleRate, c.audioRate);
  EXPECT_EQ(audio->channels, c.audioChannels);
  EXPECT_GT(audio->framesDecoded, 0);
  EXPECT_NEAR(probed.duration, kSeconds, 0.2) << probed.output;

  // Only rows with a pack size get this check; mpeg1Packs selects the MPEG-1 pack layout, which
  // the VCD rows expect.
  if (c.packSize > 0) {
    std::string why;
    EXPECT_TRUE(test::PacksAreRegular(path, c.packSize, c.mpeg1Packs, &why)) << why;
  }
  if (c.bitRateKbps > 0) {
    const auto totals = test::CountPackets(path);
    ASSERT_TRUE(totals.ok);
    // Video bytes in bits over the playing time, which is the packet count divided by the frame
    // rate: 100 packets at 25 per second with 500000 bytes gives 4000000 bits over 4 s, so 1000
    // kbit/s.
    const double measured = totals.videoBytes * 8.0 / (totals.videoPackets / rate.PerSecond()) / 1000.0;
    std::printf("[ measured ] %-12s video %.0f kbit/s (setting %.0f)\n", c.name.c_str(), measured, c.bitRateKbps);
    // Fifteen percent either way: a 1350 kbit/s setting passes between about 1148 and 1553.
    EXPECT_NEAR(measured, c.bitRateKbps, c.bitRateKbps * 0.15);
  }
}

// Each row becomes its own test named after the case.
INSTANTIATE_TEST_SUITE_P(EveryFormat, RecordingFiles, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // Googletest accepts only letters, digits and underscores in parameter
                           // names, so dashes such as in "mpeg4-divx" become underscores.
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace orvel
