// A live graph that fails while it runs: the video source of the virtual
// card stops delivering with a read error. The engine reports it once,
// through the event loop; the reaction stops the running recording (whose
// file plays), brings the live picture back once and tells the user.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "EngineFixture.h"
#include "RecordingProbe.h"
#include "tests/support/TestSupport.h"
#include "viewer/engine/StreamFailureReaction.h"

namespace orvel {
namespace {

using test::EngineUnderTest;
using test::WaitForFinishedRecordings;
using test::WaitForFrames;

// The reaction as the viewer binds it, on an engine of a test.
struct Reaction {
  explicit Reaction(TCaptureInfo& engine, Clock& clock) : reaction(clock) {
    reaction.OnQueryRecording = [&engine] { return engine.Capturing; };
    reaction.OnStopRecording = [this, &engine] {
      ++stops;
      engine.StopCapture();
    };
    reaction.OnRestartLive = [this, &engine] {
      ++restarts;
      return engine.StopGraph() && engine.ResumePreview();
    };
    reaction.OnWarning = [this](WarningCode code) { warnings.push_back(code); };
    engine.OnStreamError = [this](const QString& message) {
      errors << message;
      reaction.StreamFailed(message);
    };
  }
  StreamFailureReaction reaction;
  QStringList errors;
  std::vector<WarningCode> warnings;
  int stops = 0;
  int restarts = 0;
};

TEST(StreamFailureTest, AFailedSourceStopsTheRecordingWhichPlaysAndThePictureReturns) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  VirtualCardConfig config;
  config.failVideoAfterFrames = 75;  // three seconds of pictures
  EngineUnderTest t(config);
  TCaptureInfo& e = *t.engine;
  e.ExternalTick = true;
  Reaction r(e, t.clock);
  ASSERT_TRUE(e.SelectDevices() && e.StartPreview() && e.TuneChannelFrequency(48250000));
  RecordingRequest recording;
  recording.Folder = dir.path();
  recording.CaptureFormat = 1;
  recording.CaptureWidth = 320;
  recording.CaptureHeight = 240;
  recording.DateTimeFileName = false;
  recording.BaseFileName = QStringLiteral("failed");
  ASSERT_TRUE(e.StartCapture(recording));

  ASSERT_TRUE(QTest::qWaitFor([&] { return !r.errors.isEmpty(); }, test::kEventWaitMs)) << "the failure was never reported";
  EXPECT_EQ(r.errors.size(), 1);
  EXPECT_EQ(r.stops, 1);
  EXPECT_FALSE(e.Capturing);
  EXPECT_EQ(r.restarts, 1);
  EXPECT_TRUE(r.reaction.Recovered());
  EXPECT_EQ(r.warnings, std::vector<WarningCode>{StreamFailureReaction::kPreviewFailedWarning});
  EXPECT_TRUE(t.warnings.empty());  // nothing else went wrong

  // The live picture is back and stays.
  EXPECT_TRUE(WaitForFrames(t.Slot(), 10));
  QTest::qWait(200);
  EXPECT_EQ(r.errors.size(), 1);

  // What was recorded before the failure plays.
  ASSERT_TRUE(WaitForFinishedRecordings(e));
  const auto file = test::Discover(e.OutputFileName);
  ASSERT_TRUE(file) << e.OutputFileName.toStdString();
  EXPECT_TRUE(file->video);
  EXPECT_GT(file->durationSeconds, 0.5);
  EXPECT_GT(e.LastRecordingResult().stats.videoFramesEncoded, 0);
}

TEST(StreamFailureTest, TheSourceFailsOnceAndTheEngineReportsItOnce) {
  VirtualCardConfig config;
  config.failVideoAfterFrames = 25;
  EngineUnderTest t(config);
  QStringList errors;
  t.engine->OnStreamError = [&](const QString& message) { errors << message; };
  ASSERT_TRUE(t.engine->SelectDevices() && t.engine->StartPreview());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, test::kEventWaitMs));
  EXPECT_FALSE(t.engine->Graph().IsRunning());
  // Nothing arrives until the graph runs again (bar a picture that was on
  // its way); then the card delivers.
  const std::uint64_t frozen = t.Slot().Stats().frames;
  QTest::qWait(400);
  EXPECT_LE(t.Slot().Stats().frames - frozen, 2u);
  ASSERT_TRUE(t.engine->StopGraph() && t.engine->ResumePreview());
  EXPECT_TRUE(WaitForFrames(t.Slot(), 30));  // beyond the count that failed
  EXPECT_EQ(errors.size(), 1);
  EXPECT_TRUE(t.warnings.empty());
}

// A card unplugged while it runs stops its stream with the same read error;
// the engine reports a lost device instead of a streaming error, and an
// engine whose owner does not listen for that reports the failure as before.
TEST(StreamFailureTest, AnUnpluggedCardIsReportedAsLostNotAsAStreamError) {
  for (const bool listening : {true, false}) {
    SCOPED_TRACE(listening);
    VirtualCardConfig config;
    config.unplugAfterFrames = 10;
    EngineUnderTest t(config);
    QStringList errors;
    int lost = 0;
    t.engine->OnStreamError = [&](const QString& message) { errors << message; };
    if (listening) t.engine->OnDeviceLost = [&] { ++lost; };
    ASSERT_TRUE(t.engine->SelectDevices() && t.engine->StartPreview());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost > 0 || !errors.isEmpty(); }, test::kEventWaitMs));
    // Nothing more comes (bar a picture that was on its way), and nothing
    // is reported twice.
    const std::uint64_t frozen = t.Slot().Stats().frames;
    QTest::qWait(300);
    EXPECT_LE(t.Slot().Stats().frames - frozen, 2u);
    EXPECT_EQ(lost, listening ? 1 : 0);
    EXPECT_EQ(errors.size(), listening ? 0 : 1);
    EXPECT_TRUE(t.warnings.empty());
  }
}

// ---------------------------------------------------------------- the reaction alone

TEST(StreamFailureReactionTest, ASourceThatFailsAgainAtOnceIsNotTriedAgain) {
  struct Case {
    qint64 sinceLastRestartMs;
    bool restartedAgain;
  };
  const Case cases[] = {
      {1000, false},
      {StreamFailureReaction::kRetryWindowMs - 1, false},
      {StreamFailureReaction::kRetryWindowMs, true},
  };
  for (const Case& c : cases) {
    ManualClock clock;
    StreamFailureReaction reaction(clock);
    int restarts = 0;
    bool recording = true;
    int stops = 0;
    std::vector<WarningCode> warnings;
    reaction.OnQueryRecording = [&] { return recording; };
    reaction.OnStopRecording = [&] {
      ++stops;
      recording = false;
    };
    reaction.OnRestartLive = [&] {
      ++restarts;
      return true;
    };
    reaction.OnWarning = [&](WarningCode code) { warnings.push_back(code); };

    reaction.StreamFailed(QStringLiteral("first"));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(reaction.Recovered());
    clock.advance(c.sinceLastRestartMs);
    reaction.StreamFailed(QStringLiteral("again"));
    EXPECT_EQ(stops, 1) << "no recording runs any more";
    EXPECT_EQ(restarts, c.restartedAgain ? 2 : 1) << c.sinceLastRestartMs;
    EXPECT_EQ(reaction.Recovered(), c.restartedAgain);
    EXPECT_EQ(warnings.size(), 2u);  // told both times
    EXPECT_EQ(reaction.LastMessage(), QStringLiteral("again"));
  }
}

TEST(StreamFailureReactionTest, ARestartThatFailsLeavesThePictureLost) {
  ManualClock clock;
  StreamFailureReaction reaction(clock);
  reaction.OnRestartLive = [] { return false; };
  std::vector<WarningCode> warnings;
  reaction.OnWarning = [&](WarningCode code) { warnings.push_back(code); };
  reaction.StreamFailed(QStringLiteral("gone"));
  EXPECT_FALSE(reaction.Recovered());
  EXPECT_EQ(warnings, std::vector<WarningCode>{StreamFailureReaction::kPreviewFailedWarning});
}

}  // namespace
}  // namespace orvel
