// The player's pictures of interlaced recordings: recordings keep their
// fields, so a player that shows the woven frames shows comb teeth on
// everything that moves. Recorded here by the recording back-end from a
// scene with an upright bar moving right; the player must show one clean
// picture per field, in the stream's field order, and leave progressive
// files exactly as they are.
#include "viewer/playback/PlaybackProject.h"

#include "shared/platform/Clock.h"
#include "tests/playback/PlayerTestSupport.h"
#include "tests/recording/RecordingTestSupport.h"
#include "viewer/engine/recording/EncoderSettings.h"
#include "viewer/engine/recording/RecordingPlan.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orvel::viewer {
namespace {

using test::Headless;
using test::InterlacedScene;

constexpr int kSpeed = 8;       // pixels per field
constexpr int kFrames = 40;
constexpr int kBarLeftSlack = 3;
// Brighter than any part of the scene's ramp, darker than its bar (on the
// RGB scale of the player's pictures).
constexpr int kBarGray = 205;

struct RecordedClip {
  const char* name;
  int captureFormat;
  FrameSize size;
  int frameRateCode;
  FieldOrder declared;  // what the recording says of its pictures
};

EncoderSettings SettingsFor(const RecordedClip& clip) {
  EncoderSettings settings;
  settings.captureFormat = clip.captureFormat;
  settings.kind = RecordingKindOf(false, false, 0, 0, clip.captureFormat);
  settings.frameSize = clip.size;
  settings.bitRate = 8000000;
  settings.frameRateCode = clip.frameRateCode;
  settings.sourceFieldOrder = clip.declared;
  settings.withAudio = false;
  return settings;
}

// Records the scene; every picture is declared with the clip's field order,
// so a progressive clip of the woven scene keeps its combs as picture
// content that a player must not touch.
bool Record(const RecordingPlan& plan, InterlacedScene& scene, FieldOrder declared, const std::string& path,
            std::string* error) {
  MediaRecorder recorder(plan, {48000, 2}, test::Offline());
  if (!recorder.Start(path, error)) return false;
  const double step = 1e9 / plan.video->rate.PerSecond();
  for (int i = 0; i < kFrames; ++i) {
    VideoFrameView picture = scene.Frame(i, static_cast<std::int64_t>(i * step));
    picture.fieldOrder = declared;
    recorder.PushVideo(picture);
  }
  const RecordingResult result = recorder.Stop();
  if (!result.ok) *error = result.error;
  return result.ok;
}

std::vector<std::uint8_t> LumaOf(const QImage& picture) {
  std::vector<std::uint8_t> luma(static_cast<std::size_t>(picture.width()) * picture.height());
  for (int y = 0; y < picture.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x)
      luma[static_cast<std::size_t>(y) * picture.width() + x] = static_cast<std::uint8_t>(qGray(line[x]));
  }
  return luma;
}

// The comb level around the bar's places in the two fields of picture `k`.
double CombAroundBar(const std::vector<std::uint8_t>& luma, int width, int height, const InterlacedScene& scene, int k) {
  const int left = std::max(0, scene.BarLeft(2 * k) - 16);
  const int right = std::min(width, scene.BarLeft(2 * k + 1) + scene.BarWidth() + 16);
  return test::CombLevel(luma.data(), width, left, right, height / 8, height * 7 / 8);
}

// Where the bar starts in a picture: the first column whose middle lines are
// all bright. In a woven picture that is the column where both fields show
// the bar.
int BarLeftIn(const QImage& picture) {
  for (int x = 0; x < picture.width(); ++x) {
    bool bright = true;
    for (int y = picture.height() / 4; y < picture.height() * 3 / 4 && bright; ++y)
      bright = qGray(picture.pixel(x, y)) > kBarGray;
    if (bright) return x;
  }
  return -1;
}

struct DeinterlaceCase {
  RecordedClip clip;
  bool interlaced;  // the player shows one picture per field
};

TEST(PlayerDeinterlace, InterlacedRecordingsShowCleanFieldsInTheirOrderAndProgressiveOnesPassUntouched) {
  const DeinterlaceCase cases[] = {
      {{"mpeg2-pal-top-first", 1, {720, 576}, 3, FieldOrder::TopFirst}, true},
      {{"dvd-ntsc-bottom-first", 6, {720, 480}, 4, FieldOrder::BottomFirst}, true},
      {{"mpeg2-progressive", 1, {720, 576}, 3, FieldOrder::Progressive}, false},
  };
  QTemporaryDir dir;
  for (const DeinterlaceCase& c : cases) {
    SCOPED_TRACE(c.clip.name);
    const RecordingPlan plan = PlanRecording(SettingsFor(c.clip), {48000, 2});
    ASSERT_TRUE(plan.video.has_value());
    ASSERT_EQ(plan.video->interlacedCoding, c.interlaced);
    const int width = c.clip.size.width;
    const int height = c.clip.size.height;
    // The progressive clip shows the woven scene as its content.
    const FieldOrder woven = c.interlaced ? c.clip.declared : FieldOrder::TopFirst;
    InterlacedScene scene(RawVideoFormat::I420, width, height, woven, kSpeed);
    const std::string path = dir.filePath(QString::fromLatin1(c.clip.name)).toStdString() + ".mpg";
    std::string error;
    ASSERT_TRUE(Record(plan, scene, c.clip.declared, path, &error)) << error;

    // Known clean: the same scene taken progressively; known combed: the
    // woven scene itself.
    InterlacedScene still(RawVideoFormat::I420, width, height, FieldOrder::Progressive, kSpeed);
    ManualClock clock;
    TPlaybackProject player(clock, QString::fromStdString(path), false, Headless());
    ASSERT_TRUE(player.Open()) << player.Pipeline().Error().toStdString();
    const double frameNs = 1e9 / plan.video->rate.PerSecond();
    for (const int k : {10, 21}) {
      SCOPED_TRACE(k);
      const VideoFrameView clean = still.Frame(k, 0);
      const double good = test::CombLevel(clean.planes[0], clean.strides[0], scene.BarLeft(2 * k) - 16,
                                          scene.BarLeft(2 * k + 1) + scene.BarWidth() + 16, height / 8, height * 7 / 8);
      const VideoFrameView source = scene.Frame(k, 0);
      const double combed = test::CombLevel(source.planes[0], source.strides[0], scene.BarLeft(2 * k) - 16,
                                            scene.BarLeft(2 * k + 1) + scene.BarWidth() + 16, height / 8,
                                            height * 7 / 8);
      const double threshold = 3 * good + 1.0;
      ASSERT_GT(combed, threshold) << "the scene shows no combs";

      const auto frameStart = static_cast<std::int64_t>(std::llround(k * frameNs));
      for (const int half : {0, 1}) {
        SCOPED_TRACE(half == 0 ? "first field's time" : "second field's time");
        const auto target = frameStart + static_cast<std::int64_t>(frameNs * (half == 0 ? 0.25 : 0.75));
        ASSERT_TRUE(player.Pipeline().Seek(target));
        const QImage picture = player.Pipeline().LatestPicture();
        ASSERT_EQ(picture.width(), width);
        ASSERT_EQ(picture.height(), height);
        const double shown = CombAroundBar(LumaOf(picture), width, height, scene, k);
        const auto at = player.Pipeline().PicturePosition();
        ASSERT_TRUE(at.has_value());
        std::printf("[ measured ] %-22s picture %d, %s: comb level %.2f (clean %.2f, woven %.2f), bar at %d\n",
                    c.clip.name, k, half == 0 ? "first" : "second", shown, good, combed, BarLeftIn(picture));
        if (c.interlaced) {
          EXPECT_LT(shown, threshold) << "comb teeth on the moving bar";
          // One picture per field, each showing the bar where its field saw it.
          EXPECT_NEAR(BarLeftIn(picture), scene.BarLeft(2 * k + half), kBarLeftSlack);
          EXPECT_NEAR(static_cast<double>(*at), frameStart + half * frameNs / 2, 1e6);
        } else {
          // Untouched: the lines of the picture as recorded, one picture per frame.
          EXPECT_GT(shown, combed * 0.8) << "a progressive picture was deinterlaced";
          EXPECT_NEAR(static_cast<double>(*at), static_cast<double>(frameStart), 1e6);
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvel::viewer
