// The file player on real pipelines: clips of every recording format, made
// by the recording back-end with the frame number drawn into each picture,
// play with their true length; seeks show the asked picture (read back from
// the picture), also after a rate change; each rate gives its media time
// per wall second; the end of a file is reported.
#include "viewer/playback/PlaybackProject.h"

#include "shared/platform/Clock.h"
#include "tests/playback/FrameCodeClip.h"
#include "tests/playback/PlayerTestSupport.h"
#include "tests/recording/RecordingTestSupport.h"
#include "viewer/engine/snapshot/SnapshotInfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <random>

namespace orvel::viewer {
namespace {

using test::Headless;
using test::kFps;
using test::kFrameNs;
using test::RunFor;

struct FormatCase {
  const char* name;
  RecordingKind kind;
  int captureFormat;
  const char* extension;
  bool video;
};

class FilePlayerFormats : public ::testing::TestWithParam<FormatCase> {
 protected:
  void SetUp() override {
    const FormatCase& c = GetParam();
    path_ = dir_.filePath(QString::fromLatin1(c.name) + QLatin1Char('.') + QLatin1String(c.extension));
    test::ClipRecipe clip;
    clip.kind = c.kind;
    clip.captureFormat = c.captureFormat;
    std::string error;
    ASSERT_TRUE(test::MakeFrameCodeClip(clip, path_.toStdString(), &error)) << error;
  }
  QTemporaryDir dir_;
  QString path_;
  ManualClock clock_;
};

// The frame the picture shown carries, for a seek to `targetNs`.
void ExpectShows(TPlaybackProject& player, std::int64_t targetNs, const char* when) {
  const auto code = test::FrameCodeOf(player.Pipeline().LatestPicture());
  ASSERT_TRUE(code.has_value()) << when << ": no readable picture for " << targetNs;
  const int expected = static_cast<int>(targetNs / kFrameNs);
  EXPECT_NEAR(*code, expected, 1) << when << ": seek to " << targetNs / 1e9 << " s";
}

TEST_P(FilePlayerFormats, PlaysWithTrueLengthAndSeeksToTheAskedPicture) {
  const FormatCase& c = GetParam();
  TPlaybackProject player(clock_, path_, !c.video, Headless());
  std::vector<WarningCode> warnings;
  player.OnWarning = [&](WarningCode w) { warnings.push_back(w); };
  ASSERT_TRUE(player.Open()) << player.Pipeline().Error().toStdString();
  EXPECT_TRUE(warnings.empty());
  const auto probed = test::Probe(path_.toStdString());
  ASSERT_TRUE(probed.ok);
  const auto duration = player.Pipeline().Duration();
  ASSERT_TRUE(duration.has_value());
  EXPECT_NEAR(*duration / 1e9, probed.duration, 0.1) << "length";
  if (!c.video) {
    TSnapshotInfo snapshots;
    EXPECT_FALSE(player.Snapshot(snapshots));
    EXPECT_TRUE(player.Pipeline().LatestPicture().isNull());
    return;
  }
  ExpectShows(player, 0, "opened");

  std::mt19937 random(12);
  const std::int64_t last = *duration - 2 * kFrameNs;
  for (int i = 0; i < 8; ++i) {
    const std::int64_t target = std::uniform_int_distribution<std::int64_t>(0, last)(random);
    ASSERT_TRUE(player.Pipeline().Seek(target));
    ExpectShows(player, target, "paused");
  }
  // Backwards over a key frame, and with the player running.
  ASSERT_TRUE(player.Play());
  for (const std::int64_t target : {last / 2, last / 3, 3 * kFrameNs}) {
    ASSERT_TRUE(player.Pipeline().Seek(target));
    ExpectShows(player, target, "playing");
  }
  ASSERT_TRUE(player.Pause());
  // A rate change shows the picture at once, and seeks stay exact at the new rate.
  const std::int64_t before = player.Pipeline().Position().value_or(0);
  player.SetRate(2);
  ExpectShows(player, before, "after the rate change");
  ASSERT_TRUE(player.Pipeline().Seek(last / 2 + kFrameNs / 2));
  ExpectShows(player, last / 2 + kFrameNs / 2, "at 4x");
  EXPECT_TRUE(warnings.empty());

  TSnapshotInfo snapshots;
  ASSERT_TRUE(player.Snapshot(snapshots));
  ASSERT_EQ(snapshots.Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, FilePlayerFormats,
    ::testing::Values(FormatCase{"Mpeg1", RecordingKind::Mpeg1, 0, "mpg", true},
                      FormatCase{"Mpeg2", RecordingKind::Mpeg2, 1, "mpg", true},
                      FormatCase{"VcdPal", RecordingKind::Mpeg1, 5, "mpg", true},
                      FormatCase{"DvdPal", RecordingKind::Mpeg2, 7, "mpg", true},
                      FormatCase{"SvcdPal", RecordingKind::Mpeg2, 9, "mpg", true},
                      FormatCase{"Mpeg4Avi", RecordingKind::Mpeg4Avi, 2, "avi", true},
                      FormatCase{"Wave", RecordingKind::Wave, 0, "wav", false},
                      FormatCase{"Mp3", RecordingKind::Mp3, 0, "mp3", false}),
    [](const auto& info) { return std::string(info.param.name); });

class FilePlayerRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    test::ClipRecipe clip;
    clip.seconds = 12;
    std::string error;
    ASSERT_TRUE(test::MakeFrameCodeClip(clip, Path().toStdString(), &error)) << error;
  }
  static void TearDownTestSuite() { delete dir_; }
  static QString Path() { return dir_->filePath(QStringLiteral("run.mpg")); }
  static inline QTemporaryDir* dir_ = nullptr;
  ManualClock clock_;
};

TEST_F(FilePlayerRun, EachRateGivesItsMediaTimePerWallSecond) {
  TPlaybackProject player(clock_, Path(), false, Headless());
  ASSERT_TRUE(player.Open());
  ASSERT_TRUE(player.Play());
  // Faster, faster, faster, then slower three times from normal speed: every rate of the table.
  const std::vector<std::pair<std::function<void()>, int>> steps = {
      {[&] { player.Faster(); }, 1}, {[&] { player.Faster(); }, 2}, {[&] { player.Faster(); }, 3},
      {[&] { player.Faster(); }, 0}, {[&] { player.Slower(); }, 4}, {[&] { player.Slower(); }, 5},
      {[&] { player.Slower(); }, 6}};
  for (const auto& [step, code] : steps) {
    step();
    ASSERT_EQ(player.RateCode, code);
    ASSERT_TRUE(player.Pipeline().Seek(kNsPerSecond));  // room for 0.6 s at 8x
    ASSERT_TRUE(player.Play());
    QElapsedTimer wall;
    const std::int64_t from = player.Pipeline().Position().value_or(-1);
    wall.start();
    RunFor(player, 600);
    const std::int64_t to = player.Pipeline().Position().value_or(-1);
    const double mediaPerWall = (to - from) / (wall.nsecsElapsed() * 1.0);
    const double rate = kPlayRates[static_cast<size_t>(code)];
    EXPECT_NEAR(mediaPerWall / rate, 1.0, 0.05) << "rate " << rate;
  }
}

TEST_F(FilePlayerRun, EndIsReportedAndPlayStartsAgainAtOnePercent) {
  TPlaybackProject player(clock_, Path(), false, Headless());
  int ends = 0;
  player.OnEnd = [&](TPlaybackProject&) { ++ends; };
  std::vector<int> percents;
  player.OnProgress = [&](TPlaybackProject&, int percent, int, int) { percents.push_back(percent); };
  ASSERT_TRUE(player.Open());
  player.SeekPercent(96);
  ASSERT_EQ(percents, std::vector<int>{96});
  EXPECT_EQ(player.PlayDuration, player.Pipeline().Duration().value_or(0) / kNsPerSecond);
  EXPECT_EQ(player.JumpStep, 0);  // computed by the first position reading
  // Within the last whole second the bar already shows 100 %, but only the
  // end of the file makes Play start again.
  EXPECT_EQ(player.PositionPercent(), 100);
  ASSERT_TRUE(player.Play());
  EXPECT_GT(test::FrameCodeOf(player.Pipeline().LatestPicture()).value_or(0), 280) << "still near the end";
  for (int i = 0; i < 300 && ends == 0; ++i) RunFor(player, 10);
  ASSERT_EQ(ends, 1);
  EXPECT_EQ(player.PositionPercent(), 100);
  EXPECT_EQ(player.JumpStep, 20);  // about 12 s: a fifth of the bar
  ASSERT_TRUE(player.Play());
  ASSERT_TRUE(player.Pause());
  EXPECT_NEAR(test::FrameCodeOf(player.Pipeline().LatestPicture()).value_or(-1), 3, 3) << "restarted at 1 %";
  const int before = player.PositionPercent();
  player.JumpForward();
  EXPECT_EQ(percents.back(), before + 20);
  const int after = player.PositionPercent();
  player.JumpBack();
  EXPECT_EQ(percents.back(), std::max(0, after - 20));
  ASSERT_TRUE(player.Stop());
  EXPECT_FALSE(player.Playing);
}

TEST(FilePlayer, FileThatCannotBePlayedIsRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("text.avi"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(4096, 'x'));
  file.close();
  ManualClock clock;
  TPlaybackProject player(clock, path, false, Headless());
  EXPECT_FALSE(player.Open());
  EXPECT_FALSE(player.Pipeline().Error().isEmpty());
}

}  // namespace
}  // namespace orvel::viewer
