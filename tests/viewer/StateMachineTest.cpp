#include "tests/viewer/ViewerFixture.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

TEST(StateMachine, FirstSwitchFromIdleBuildsThePreview) {
  ViewerCore v;
  v.states.SwitchState(vsLive);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_EQ(v.live.calls, QStringList({"start"}));
  EXPECT_EQ(v.stateEvents, std::vector<uint8_t>({vsLive}));
}

TEST(StateMachine, SwitchToTheSameStateDoesNothing) {
  ViewerCore v;
  v.StartLive();
  v.states.SwitchState(vsLive);
  EXPECT_TRUE(v.live.calls.isEmpty());
  EXPECT_TRUE(v.stateEvents.empty());
}

TEST(StateMachine, FailedRecordingStartKeepsLiveTVAndBringsThePictureBack) {
  ViewerCore v;
  v.StartLive();
  v.recording.startOk = false;
  v.states.SwitchState(vsCapture);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_EQ(v.live.calls, QStringList({"stop", "resume"}));
  EXPECT_EQ(v.recording.calls, QStringList({"capture"}));
  EXPECT_TRUE(v.stateEvents.empty());
}

TEST(StateMachine, FailedLeaveKeepsTheStateAndEntersNothing) {
  ViewerCore v;
  v.StartLive();
  v.live.stopOk = false;
  v.states.SwitchState(vsCapture);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_TRUE(v.recording.calls.isEmpty());
}

TEST(StateMachine, LeavingAManualRecordingAddsItAndResumesThePreview) {
  ViewerCore v;
  v.StartLive();
  v.states.SwitchState(vsCapture);
  ASSERT_EQ(v.main.State, vsCapture);
  v.live.calls.clear();
  v.states.SwitchState(vsLive);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_EQ(v.live.calls, QStringList({"resume"}));
  EXPECT_EQ(v.main.GivenFile, QStringLiteral("/tmp/capture1.mpg"));
  EXPECT_EQ(v.activities.recorded, QStringList({"/tmp/capture1.mpg 0 0"}));
}

TEST(StateMachine, FMRadioTakesTheLiveGraphOverAndGivesItBack) {
  ViewerCore v;
  v.StartLive();
  v.states.SwitchState(vsFMRadio);
  EXPECT_EQ(v.main.State, vsFMRadio);
  EXPECT_EQ(v.live.calls, QStringList({"fm-on"}));
  v.states.SwitchState(vsLive);
  // Leaving FM for live stops the graph; FM off brings the picture back.
  EXPECT_EQ(v.live.calls, QStringList({"fm-on", "stop", "fm-off"}));
  EXPECT_TRUE(v.windows.mainShown);
}

TEST(StateMachine, StatesOfUnavailableFeaturesAreNeverEntered) {
  // The mosaic.
  for (uint8_t s : {vsChannelPreview}) {
    ViewerCore v;
    v.StartLive();
    v.states.SwitchState(s);
    EXPECT_EQ(v.main.State, vsLive) << int(s);
    EXPECT_EQ(v.activities.notices.size(), 1) << int(s);  // the user is told
  }
}

// Playback without a given file: a cancelled dialog leaves live TV as it
// is; a queue whose first entry does not play brings the picture back.
TEST(StateMachine, PlaybackDialogCancelledOrQueueFailingKeepsLiveTV) {
  ViewerCore v;
  v.StartLive();
  v.live.calls.clear();
  v.states.SwitchState(vsPlayback);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_TRUE(v.live.calls.isEmpty());
  v.activities.dialogOk = true;
  v.states.SwitchState(vsPlayback);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_EQ(v.live.calls, QStringList({"stop", "run"}));
  EXPECT_EQ(v.activities.playerCalls,
            QStringList({"playback-dialog", "playback-dialog", "play-queue 0", "stop-player"}));
}

// Time shifting: live TV stops for the recording, its playback follows
// without a second stop, and leaving either state stops both once and brings
// the live picture back; a start that fails brings it back at once.
TEST(StateMachine, TimeShiftStartsPlaysBehindAndStopsBackToLive) {
  ViewerCore v;
  v.StartLive();
  v.states.SwitchState(vsTimeShifting);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_EQ(v.live.calls, QStringList({"stop", "resume"}));

  v.live.calls.clear();
  v.activities.timeShiftOk = true;
  v.states.SwitchState(vsTimeShifting);
  EXPECT_EQ(v.main.State, vsTimeShifting);
  v.states.SwitchState(vsTimeShiftPlayback);
  EXPECT_EQ(v.main.State, vsTimeShiftPlayback);
  EXPECT_EQ(v.live.calls, QStringList({"stop"}));
  v.states.SwitchState(vsLive);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_EQ(v.live.calls, QStringList({"stop", "resume"}));
  EXPECT_EQ(v.activities.playerCalls,
            QStringList({"timeshift-start", "timeshift-start", "timeshift-play", "timeshift-stop"}));
  EXPECT_TRUE(v.activities.notices.isEmpty());
}

TEST(StateMachine, ShutdownFromLiveStopsTheGraph) {
  ViewerCore v;
  v.StartLive();
  v.states.SwitchState(vsIdle);
  EXPECT_EQ(v.main.State, vsIdle);
  EXPECT_EQ(v.live.calls, QStringList({"stop"}));
}

}  // namespace
}  // namespace orvel::test
