// The time-shift player on real pipelines: a saved time-shift recording
// (video and sound files) plays and seeks exactly; a growing recording is
// played behind the recording, seeks keep 9 s behind it, and at the live
// edge the player pauses and resumes by itself once the recording has grown.
#include "viewer/playback/TimeShiftPlaybackProject.h"

#include "shared/platform/Clock.h"
#include "tests/playback/FrameCodeClip.h"
#include "tests/playback/PlayerTestSupport.h"
#include "tests/recording/RecordingTestSupport.h"
#include "viewer/engine/recording/EncoderSettings.h"
#include "viewer/engine/recording/MediaRecorder.h"
#include "viewer/engine/snapshot/SnapshotInfo.h"
#include "viewer/playback/PlaybackInfo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace orvel::viewer {
namespace {

using test::Headless;
using test::kFps;
using test::kFrameNs;
using test::RunFor;

int CodeShown(TTimeShiftPlaybackProject& player) {
  return test::FrameCodeOf(player.Pipeline().LatestPicture()).value_or(-1);
}

TEST(TimeShiftPlayer, SavedRecordingPlaysWithSoundAndSeeksExactly) {
  QTemporaryDir dir;
  const QString video = dir.filePath(QStringLiteral("kept.mpv"));
  test::ClipRecipe clip;
  clip.kind = RecordingKind::TimeShift;
  clip.captureFormat = 0;
  clip.seconds = 8;
  std::string error;
  ASSERT_TRUE(test::MakeFrameCodeClip(clip, video.toStdString(), &error)) << error;
  ASSERT_TRUE(QFile::exists(CompanionAudioFile(video)));

  ManualClock clock;
  TTimeShiftPlaybackProject player(clock, true, Headless());
  EXPECT_FALSE(player.LiveSource);
  player.VideoFile = video;
  ASSERT_TRUE(player.Open()) << player.Pipeline().Error().toStdString();
  EXPECT_TRUE(player.HasAudioFile);
  EXPECT_EQ(player.AudioFile, CompanionAudioFile(video));
  EXPECT_EQ(player.PositionPercent(), 0);
  EXPECT_EQ(player.PlayDuration, 8);  // counted pictures, not a bit-rate guess
  for (const std::int64_t target : {5 * kNsPerSecond + 3 * kFrameNs, kNsPerSecond / 3, 7 * kNsPerSecond}) {
    ASSERT_TRUE(player.Pipeline().Seek(target));
    EXPECT_NEAR(CodeShown(player), target / kFrameNs, 1) << "seek to " << target / 1e9;
  }
  player.SeekPercent(50);
  EXPECT_NEAR(CodeShown(player), 100, 1);
  EXPECT_EQ(player.PlayPosition, 4);
  EXPECT_EQ(player.PositionPercent(), 50);
  EXPECT_EQ(player.JumpStep, 33);  // under 10 s: a third of the bar

  TSnapshotInfo snapshots;
  ASSERT_TRUE(player.Snapshot(snapshots));
  EXPECT_EQ(snapshots.Count(), 1);

  // Played to the end: the next tick pauses there.
  std::vector<std::array<int, 3>> progress;
  player.OnProgress = [&](TTimeShiftPlaybackProject&, int p, int pos, int dur) { progress.push_back({p, pos, dur}); };
  player.Pipeline().Seek(7 * kNsPerSecond + 20 * kFrameNs);
  ASSERT_TRUE(player.Play());
  for (int i = 0; i < 200 && !player.Pipeline().AtEnd(); ++i) RunFor(player, 10);
  ASSERT_TRUE(player.Pipeline().AtEnd());
  player.Tick();
  EXPECT_TRUE(player.AtEnd);
  EXPECT_FALSE(player.Playing);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back()[1], progress.back()[2] - 1);
  EXPECT_NEAR(CodeShown(player), 199, 1);  // the last picture stays
}

TEST(TimeShiftPlayer, VideoAloneWhenNoSoundFileExistsYet) {
  QTemporaryDir dir;
  const QString video = dir.filePath(QStringLiteral("ts0.mpv"));
  test::ClipRecipe clip;
  clip.kind = RecordingKind::TimeShift;
  clip.captureFormat = 0;
  clip.seconds = 3;
  std::string error;
  ASSERT_TRUE(test::MakeFrameCodeClip(clip, video.toStdString(), &error)) << error;
  ASSERT_TRUE(QFile::remove(CompanionAudioFile(video)));
  ManualClock clock;
  TTimeShiftPlaybackProject player(clock, false, Headless());
  player.VideoFile = video;
  player.ElapsedSeconds = [] { return 3; };
  ASSERT_TRUE(player.Open());
  EXPECT_FALSE(player.HasAudioFile);
  EXPECT_EQ(CodeShown(player), 0);
}

// A time-shift recording that is still being written, fed on demand.
class GrowingRecording {
 public:
  explicit GrowingRecording(const std::string& path) : plan_(Plan()), recorder_(plan_, sound_, Options()) {
    std::string error;
    started_ = recorder_.Start(path, &error);
    path_ = path;
  }
  bool started() const { return started_; }
  // Adds `seconds` and waits until the file holds them.
  bool Grow(double seconds) {
    const int until = frames_ + static_cast<int>(seconds * kFps);
    for (; frames_ < until; ++frames_) recorder_.PushVideo(pictures_.Frame(frames_, frames_ * kFrameNs));
    for (int i = 0; i < 500; ++i) {
      if (test::DecodeAvailable(path_, true) >= until - 2) return true;
      QThread::msleep(20);
    }
    return false;
  }
  int Seconds() const { return frames_ / kFps; }

 private:
  static RecordingPlan Plan() {
    EncoderSettings settings;
    settings.kind = RecordingKind::TimeShift;
    settings.captureFormat = 0;
    settings.frameSize = {352, 288};
    settings.frameRateCode = 3;
    settings.withAudio = false;
    return PlanRecording(settings, AudioSourceFormat{});
  }
  static RecorderOptions Options() {
    RecorderOptions options;
    options.policy = QueuePolicy::WaitWhenFull;
    return options;
  }
  AudioSourceFormat sound_;
  RecordingPlan plan_;
  MediaRecorder recorder_;
  test::FrameCodePictures pictures_{352, 288};
  std::string path_;
  bool started_ = false;
  int frames_ = 0;
};

TEST(TimeShiftPlayer, GrowingRecordingKeepsBehindAndWaitsAtTheLiveEdge) {
  QTemporaryDir dir;
  const QString video = dir.filePath(QStringLiteral("ts0.mpv"));
  GrowingRecording recording(video.toStdString());
  ASSERT_TRUE(recording.started());
  ASSERT_TRUE(recording.Grow(20));

  ManualClock clock;
  TTimeShiftPlaybackProject player(clock, false, Headless());
  EXPECT_TRUE(player.LiveSource);
  player.VideoFile = video;
  player.ElapsedSeconds = [&] { return recording.Seconds(); };
  ASSERT_TRUE(player.Open());

  // A seek to the end lands 9 s behind the recording; one in the middle where asked.
  player.SeekPercent(100);
  EXPECT_EQ(player.PlayPosition, 11);
  EXPECT_NEAR(CodeShown(player), 11 * kFps, 1);
  player.SeekPercent(50);
  EXPECT_NEAR(CodeShown(player), 10 * kFps, 1);
  EXPECT_EQ(player.PositionPercent(), 50);
  EXPECT_EQ(player.JumpStep, 20);
  player.JumpBack();
  EXPECT_NEAR(CodeShown(player), 6 * kFps, 1);

  // Played up to what is written: the reader waits there for more instead
  // of ending, and the player holds its clock while it waits.
  ASSERT_TRUE(player.Pipeline().Seek(19 * kNsPerSecond));
  ASSERT_TRUE(player.Play());
  for (int i = 0; i < 300 && !player.Pipeline().IsWaitingForData(); ++i) RunFor(player, 10);
  ASSERT_TRUE(player.Pipeline().IsWaitingForData());
  RunFor(player, 300);
  EXPECT_FALSE(player.Pipeline().AtEnd());
  // The decoder keeps the last pictures until the next reference picture
  // arrives (no end of stream drains it): a few pictures short of the end.
  const int waitingAt = CodeShown(player);
  EXPECT_GE(waitingAt, 20 * kFps - 6);
  RunFor(player, 300);
  EXPECT_NEAR(CodeShown(player), waitingAt, 1);
  EXPECT_TRUE(player.Playing);

  // The recording grows: playback goes on by itself, without a tick, from
  // the picture where it waited and at its own pace (a clock that ran on
  // during the wait would race through the late pictures).
  ASSERT_TRUE(recording.Grow(5));
  RunFor(player, 800);
  EXPECT_FALSE(player.Pipeline().IsWaitingForData());
  EXPECT_GT(CodeShown(player), waitingAt + 10);
  EXPECT_LT(CodeShown(player), waitingAt + 30);

  // The live edge by the recording's clock: the tick pauses there, and
  // resumes by itself once the recording is longer than the position.
  int elapsed = player.PositionPercent() >= 0 ? player.PlayPosition : 0;
  player.ElapsedSeconds = [&] { return elapsed; };
  player.Tick();
  EXPECT_TRUE(player.AtEnd);
  EXPECT_FALSE(player.Playing);
  RunFor(player, 100);  // a picture already on its way may still arrive
  const int pausedAt = CodeShown(player);
  RunFor(player, 300);
  EXPECT_EQ(CodeShown(player), pausedAt);
  elapsed += 3;
  player.Tick();
  EXPECT_FALSE(player.AtEnd);
  EXPECT_TRUE(player.Playing);
  RunFor(player, 300);
  EXPECT_GT(CodeShown(player), pausedAt);
}

// A pause of the user is the user's: the live edge catching up with it, or
// the recording growing past it, does not start the picture again; Play
// goes on from the picture where it stopped.
TEST(TimeShiftPlayer, APauseOfTheUserHoldsAlsoAtTheLiveEdge) {
  QTemporaryDir dir;
  const QString video = dir.filePath(QStringLiteral("ts0.mpv"));
  GrowingRecording recording(video.toStdString());
  ASSERT_TRUE(recording.started());
  ASSERT_TRUE(recording.Grow(8));

  ManualClock clock;
  TTimeShiftPlaybackProject player(clock, false, Headless());
  player.VideoFile = video;
  int elapsed = recording.Seconds();
  player.ElapsedSeconds = [&] { return elapsed; };
  ASSERT_TRUE(player.Open());
  ASSERT_TRUE(player.Pipeline().Seek(5 * kNsPerSecond));
  ASSERT_TRUE(player.Play());
  RunFor(player, 200);
  ASSERT_TRUE(player.Pause());
  RunFor(player, 100);  // a picture already on its way may still arrive
  const int pausedAt = CodeShown(player);
  ASSERT_GT(pausedAt, 5 * kFps);

  // The recording's clock says the pause is at its live edge, then that it
  // has grown well past it.
  elapsed = player.PositionPercent() >= 0 ? player.PlayPosition : 0;
  player.Tick();
  elapsed += 3;
  player.Tick();
  player.Tick();
  RunFor(player, 300);
  EXPECT_FALSE(player.Playing);
  EXPECT_FALSE(player.AtEnd);
  EXPECT_EQ(CodeShown(player), pausedAt);

  ASSERT_TRUE(player.Play());
  RunFor(player, 400);
  EXPECT_GT(CodeShown(player), pausedAt);
  EXPECT_LT(CodeShown(player), pausedAt + 25);
}

// Live TV paused while time shifting: the player opens held on the picture
// of the moment of the pause (not at the recording's start, not 9 s behind
// it), stays there while the recording goes on, and Play goes on from it.
TEST(TimeShiftPlayer, LiveTVPausedHoldsThePictureOfThatMomentUntilPlay) {
  QTemporaryDir dir;
  const QString video = dir.filePath(QStringLiteral("ts0.mpv"));
  GrowingRecording recording(video.toStdString());
  ASSERT_TRUE(recording.started());
  ASSERT_TRUE(recording.Grow(8));

  ManualClock clock;
  TTimeShiftPlaybackProject player(clock, false, Headless());
  player.VideoFile = video;
  int elapsed = recording.Seconds();
  player.ElapsedSeconds = [&] { return elapsed; };
  std::vector<std::array<int, 2>> progress;
  player.OnProgress = [&](TTimeShiftPlaybackProject&, int, int pos, int dur) { progress.push_back({pos, dur}); };
  ASSERT_TRUE(player.Open());
  const std::int64_t moment = 7 * kNsPerSecond + 10 * kFrameNs;
  ASSERT_TRUE(player.Hold(moment));
  EXPECT_FALSE(player.Playing);
  EXPECT_NEAR(CodeShown(player), moment / kFrameNs, 1);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), (std::array<int, 2>{7, 8}));

  ASSERT_TRUE(recording.Grow(3));
  elapsed = recording.Seconds();
  player.Tick();
  RunFor(player, 300);
  EXPECT_FALSE(player.Playing);
  EXPECT_NEAR(CodeShown(player), moment / kFrameNs, 1);
  EXPECT_EQ(progress.back(), (std::array<int, 2>{7, 11}));

  ASSERT_TRUE(player.Play());
  RunFor(player, 400);
  EXPECT_GT(CodeShown(player), moment / kFrameNs + 1);
  EXPECT_LT(CodeShown(player), moment / kFrameNs + 25);
}

// A recording the player cannot open is refused with the reason, for the
// user: the Play command does not silently stay where it was.
TEST(TimeShiftPlayer, ARecordingThatCannotBePlayedIsRefusedWithAWarning) {
  QTemporaryDir dir;
  const QString video = dir.filePath(QStringLiteral("ts0.mpv"));
  QFile file(video);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(4096, 'x'));
  file.close();
  ManualClock clock;
  TTimeShiftPlaybackProject player(clock, true, Headless());
  player.VideoFile = video;
  QStringList warnings;
  player.OnWarningText = [&](const QString& text) { warnings << text; };
  EXPECT_FALSE(player.Open());
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_EQ(warnings.front(), player.Pipeline().Error());
  EXPECT_FALSE(warnings.front().isEmpty());
}

}  // namespace
}  // namespace orvel::viewer
