// The reading of a marked recording: a few seconds of pictures carrying the
// virtual card's frame marks and sound pausing at every whole second, the
// pauses put a known distance from the pictures (or moving away from them),
// recorded and read back; the offsets read are the ones put in.

#include "tests/recording/MarkedRecording.h"

#include "RecordingTestSupport.h"
#include "viewer/engine/devices/VirtualCardMarks.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace orvel {
namespace {

constexpr AudioSourceFormat kMarkedSound{48000, 2};
constexpr int kMarkedBlock = 1024;
constexpr int kMarkedSeconds = 4;
constexpr int kMarkedRate = 25;
constexpr double kPictureSeconds = 1.0 / kMarkedRate;
// Coding moves a pause's edges by a millisecond or two.
constexpr double kOffsetTolerance = kPictureSeconds / 8;

struct MarkedCase {
  const char* name;
  int captureFormat;
  FrameSize source;         // the pictures pushed
  FrameSize recorded;       // the size the settings ask
  double offsetMs;          // sound later than picture at running time 0
  double driftMsPerSecond;  // how much later each second after
  int missingFrom;          // pictures [missingFrom, missingFrom + 10) never pushed; -1: none
};

void PrintTo(const MarkedCase& c, std::ostream* out) { *out << c.name; }

const MarkedCase kMarkedCases[] = {
    {"in_step", 0, {160, 120}, {160, 120}, 0, 0, -1},
    {"sound_later", 0, {160, 120}, {160, 120}, 120, 0, -1},
    {"sound_earlier", 0, {160, 120}, {160, 120}, -200, 0, -1},
    {"sound_drifting_later", 0, {160, 120}, {160, 120}, 0, 25, -1},
    // The pictures count from their marks, not from what reached the file.
    {"pictures_missing", 0, {160, 120}, {160, 120}, 80, 0, 35},
    // The viewer's default: MPEG 2 at 640x480 scaled from a full PAL picture.
    {"mpeg2_scaled", 1, {720, 576}, {640, 480}, 60, 0, -1},
};

// The sound sample `sample`: a tone, silent while the sound's own
// clock, offset and drifting against the picture's, is in a pause.
std::int16_t MarkedSample(const MarkedCase& c, std::int64_t sample) {
  const double seconds = static_cast<double>(sample) / kMarkedSound.sampleRate;
  const double shifted = seconds - (c.offsetMs + c.driftMsPerSecond * seconds) / 1000;
  if (shifted >= 0 && marks::InSoundPause(static_cast<std::int64_t>(std::llround(shifted * 1e9)))) return 0;
  return static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440.0 * seconds));
}

// The offset of the sound at each pause put in that lies wholly inside the
// recording and starts after its first sound sample (a quiet start cannot
// tell where it began).
std::vector<double> OffsetsPutIn(const MarkedCase& c) {
  std::vector<double> offsets;
  for (int second = 0; second <= kMarkedSeconds; ++second) {
    // Where the sound's own clock reaches this second.
    const double at = (second + c.offsetMs / 1000) / (1 - c.driftMsPerSecond / 1000);
    const double pauseSeconds = static_cast<double>(marks::kSoundPauseNs) / marks::kNsPerSecond;
    if (at > 0.001 && at + 1.5 * pauseSeconds < kMarkedSeconds) offsets.push_back(at - second);
  }
  return offsets;
}

RecordingResult RecordMarked(const MarkedCase& c, const std::string& path) {
  EncoderSettings settings;
  settings.kind = RecordingKindOf(false, false, 0, 0, c.captureFormat);
  settings.captureFormat = c.captureFormat;
  settings.frameSize = c.recorded;
  settings.bitRate = CaptureFormatInfoOf(c.captureFormat).bitRatePreset * 1000;
  settings.frameRateCode = 3;  // 25 per second
  settings.audioSampleRate = MpegAudioSampleRateOf(c.captureFormat);
  MediaRecorder recorder(PlanRecording(settings, kMarkedSound), kMarkedSound, test::Offline());
  RecordingResult failed;
  if (!recorder.Start(path, &failed.error)) return failed;
  const int width = c.source.width;
  const int height = c.source.height;
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * height * 3 / 2, 128);
  std::vector<std::int16_t> sound(static_cast<std::size_t>(kMarkedBlock) * kMarkedSound.channels);
  std::int64_t sample = 0;
  for (std::int64_t frame = 0; frame < kMarkedSeconds * kMarkedRate; ++frame) {
    const std::int64_t frameNs = frame * marks::kNsPerSecond / kMarkedRate;
    while (sample * marks::kNsPerSecond / kMarkedSound.sampleRate <= frameNs) {
      for (int i = 0; i < kMarkedBlock; ++i)
        sound[2 * i] = sound[2 * i + 1] = MarkedSample(c, sample + i);
      recorder.PushAudio({sound.data(), kMarkedBlock, sample * marks::kNsPerSecond / kMarkedSound.sampleRate});
      sample += kMarkedBlock;
    }
    if (c.missingFrom >= 0 && frame >= c.missingFrom && frame < c.missingFrom + 10) continue;
    std::fill(picture.begin(), picture.begin() + width * height, std::uint8_t{90});
    marks::DrawFrameMark(width, height, frame, [&](int x, int y, bool light) {
      picture[static_cast<std::size_t>(y) * width + x] = light ? marks::kLightLuma : marks::kDarkLuma;
    });
    VideoFrameView view;
    view.width = width;
    view.height = height;
    view.planes = {picture.data(), picture.data() + width * height, picture.data() + width * height * 5 / 4};
    view.strides = {width, width / 2, width / 2};
    view.timestampNs = frameNs;
    recorder.PushVideo(view);
  }
  return recorder.Stop();
}

class MarkedRecordingRead : public ::testing::TestWithParam<MarkedCase> {};

TEST_P(MarkedRecordingRead, FindsTheOffsetPutIn) {
  const MarkedCase& c = GetParam();
  QTemporaryDir dir;
  const std::string path = dir.filePath(QString::fromLatin1(c.name)).toStdString() + ".mpg";
  const RecordingResult result = RecordMarked(c, path);
  ASSERT_TRUE(result.ok) << result.error;

  std::string error;
  const auto read = test::ReadMarkedRecording(path, test::MarkReading{}, &error);
  ASSERT_TRUE(read) << error;
  const int missing = c.missingFrom < 0 ? 0 : 10;
  EXPECT_EQ(read->unreadMarks, 0);
  // Pictures that never came are held: the picture before them fills their
  // time, so the file keeps every picture time.
  EXPECT_EQ(read->marksRepeated, missing);
  EXPECT_EQ(read->marksSkipped, missing);
  EXPECT_EQ(read->picturesDecoded, kMarkedSeconds * kMarkedRate);
  // Every pause found, each where it was put.
  const std::vector<double> putIn = OffsetsPutIn(c);
  ASSERT_EQ(read->offsets.size(), putIn.size());
  EXPECT_EQ(read->pausesFound, static_cast<std::int64_t>(putIn.size()));
  for (std::size_t i = 0; i < putIn.size(); ++i)
    EXPECT_NEAR(read->offsets[i].soundMinusPictureSeconds, putIn[i], kOffsetTolerance) << "pause " << i;
  EXPECT_NEAR(read->OffsetAtStart(), putIn.front(), kOffsetTolerance);
  EXPECT_NEAR(read->OffsetAtEnd(), putIn.back(), kOffsetTolerance);
  EXPECT_NEAR(read->Drift(), putIn.back() - putIn.front(), kOffsetTolerance);
  // Both tracks run the whole recording, whatever stands in them.
  EXPECT_NEAR(read->pictureSeconds, kMarkedSeconds, kPictureSeconds / 2);
  EXPECT_NEAR(read->SoundMinusPictureLength(), 0.0, kPictureSeconds);
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkedRecordingRead, ::testing::ValuesIn(kMarkedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MarkedRecordingRead, SaysWhyAFileCannotBeRead) {
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("absent.mpg")).toStdString();
  std::string error;
  EXPECT_FALSE(test::ReadMarkedRecording(path, test::MarkReading{}, &error));
  EXPECT_NE(error.find("absent.mpg"), std::string::npos) << error;
}

}  // namespace
}  // namespace orvel
