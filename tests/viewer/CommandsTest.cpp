#include "tests/viewer/ViewerFixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

TEST(Commands, StopDuringLiveOrFMDoesNothing) {
  ViewerCore v;
  v.StartLive();
  v.commands->ExecuteCommand(1002);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_TRUE(v.live.calls.isEmpty());
  v.states.SwitchState(vsFMRadio);
  v.live.calls.clear();
  v.commands->ExecuteCommand(1002);
  EXPECT_EQ(v.main.State, vsFMRadio);
  EXPECT_TRUE(v.live.calls.isEmpty());
}

TEST(Commands, StopEndsARecordingIntoLiveOrIntoFMWhenTheFMWindowsShow) {
  for (bool fm : {false, true}) {
    ViewerCore v;
    v.StartLive();
    v.commands->ExecuteCommand(1001);
    ASSERT_EQ(v.main.State, vsCapture);
    v.windows.fmVisible = fm;
    v.commands->ExecuteCommand(1002);
    EXPECT_EQ(v.main.State, fm ? vsFMRadio : vsLive);
  }
}

TEST(Commands, TimeShiftIsRefusedOnHardwareEncoderCards) {
  ViewerCore v;
  v.StartLive();
  v.later.timeShiftOk = true;
  v.main.CardFamily = CardFamilyCode::WisEncoder;
  v.commands->ExecuteCommand(2000);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_TRUE(v.live.calls.isEmpty());
  v.main.CardFamily = CardFamilyCode::Philips713x;
  v.commands->ExecuteCommand(2000);
  EXPECT_EQ(v.main.State, vsTimeShifting);
}

TEST(Commands, ChannelKeysMoveThroughValidChannelsOnlyInLiveTuner) {
  ViewerCore v;
  v.StartLive();
  v.commands->ExecuteCommand(4001);
  EXPECT_EQ(v.channels.TVChannel, 3);
  v.commands->ExecuteCommand(4001);
  EXPECT_EQ(v.channels.TVChannel, 5);
  v.commands->ExecuteCommand(4002);
  EXPECT_EQ(v.channels.TVChannel, 3);
  v.commands->ExecuteCommand(4003);  // recall: the previous one
  EXPECT_EQ(v.channels.TVChannel, 5);
  v.channels.InputSource = kInputComposite;
  v.commands->ExecuteCommand(4001);
  EXPECT_EQ(v.channels.TVChannel, 5);
}

TEST(Commands, DigitsSelectAChannelButNotDuringPlaybackWithoutPictureInPicture) {
  ViewerCore v;
  v.StartLive();
  v.commands->ExecuteCommand(10005);
  v.commands->ExecuteCommand(10020);
  EXPECT_EQ(v.channels.TVChannel, 5);
  v.main.State = vsPlayback;
  v.commands->ExecuteCommand(10003);
  EXPECT_TRUE(v.hotkeys.EntryText.isEmpty());
}

TEST(Commands, ChannelTenElevenTwelveTypeTheNumberAndEnter) {
  ViewerCore v;
  v.StartLive();
  v.channels.Antenna[11].Valid = 1;
  v.commands->ExecuteCommand(10011);
  EXPECT_EQ(v.channels.TVChannel, 11);
}

struct VolumeCase {
  int level;
  int code;
  int after;
  const char* text;
};

TEST(Commands, VolumeStepsAndTheirTexts) {
  const VolumeCase cases[] = {
      {62000, 401, 65536, "Volume 100%"}, {3000, 402, 0, "Volume 0%"},     {30000, 401, 36553, "Volume 55%"},
      {30000, 402, 23447, "Volume 35%"},  {65536, 401, 65536, "Volume 100%"}, {0, 402, 0, "Volume 0%"},
  };
  for (const VolumeCase& c : cases) {
    ViewerCore v;
    v.volume.level = c.level;
    v.commands->ExecuteCommand(c.code);
    EXPECT_EQ(v.volume.level, c.after) << c.level << " " << c.code;
    EXPECT_EQ(v.windows.osd.value(0), QString::fromLatin1(c.text));
  }
}

TEST(Commands, VolumeTextShowsEvenWithoutAMixer) {
  ViewerCore v;
  v.volume.available = false;
  v.commands->ExecuteCommand(401);
  EXPECT_EQ(v.volume.level, 30000);
  EXPECT_EQ(v.windows.osd, QStringList({"Volume 55%"}));
}

TEST(Commands, MuteTogglesAndSaysWhatItDid) {
  ViewerCore v;
  v.commands->ExecuteCommand(403);
  EXPECT_TRUE(v.volume.muted);
  v.commands->ExecuteCommand(403);
  EXPECT_FALSE(v.volume.muted);
  EXPECT_EQ(v.windows.osd, QStringList({"Mute ON", "Mute OFF"}));
}

struct SourceCase {
  bool tuner;
  bool camera;
  uint8_t input;
  uint8_t group;
  uint8_t nextInput;
  uint8_t nextGroup;
};

TEST(Commands, SourceCycle) {
  const SourceCase cases[] = {
      {true, false, kInputTuner, kGroupAntenna, kInputTuner, kGroupCable},
      {true, false, kInputTuner, kGroupCable, kInputTuner, kGroupMemory},
      {true, false, kInputTuner, kGroupMemory, kInputComposite, kGroupMemory},
      {true, false, kInputComposite, kGroupAntenna, kInputSVideo, kGroupAntenna},
      {true, false, kInputSVideo, kGroupCable, kInputTuner, kGroupAntenna},
      {true, true, kInputSVideo, kGroupCable, kInputCamera, kGroupCable},
      {true, true, kInputCamera, kGroupCable, kInputTuner, kGroupAntenna},
      {false, false, kInputComposite, kGroupNone, kInputSVideo, kGroupNone},
      {false, false, kInputSVideo, kGroupNone, kInputComposite, kGroupNone},
      {false, true, kInputSVideo, kGroupNone, kInputCamera, kGroupNone},
      {false, true, kInputCamera, kGroupNone, kInputComposite, kGroupNone},
  };
  for (const SourceCase& c : cases) {
    ViewerCore v;
    v.StartLive();
    v.live.hasTuner = c.tuner;
    v.live.hasCamera = c.camera;
    v.channels.InputSource = c.input;
    v.channels.Group = c.group;
    v.commands->ExecuteCommand(200);
    EXPECT_EQ(v.channels.InputSource, c.nextInput) << int(c.input) << "/" << int(c.group);
    EXPECT_EQ(v.channels.Group, c.nextGroup) << int(c.input) << "/" << int(c.group);
  }
}

TEST(Commands, CameraSelectsAndRoutesTheAuxiliaryInput) {
  ViewerCore v;
  v.StartLive();
  v.commands->SelectCamera();
  EXPECT_EQ(v.channels.InputSource, kInputCamera);
  EXPECT_TRUE(v.tuner.calls.contains(QStringLiteral("route 3")));
}

TEST(Commands, SourceCommandsNeedLiveWithoutAScan) {
  ViewerCore v;
  v.StartLive();
  v.channels.Scanning = 1;
  v.commands->ExecuteCommand(204);
  EXPECT_EQ(v.channels.InputSource, kInputTuner);
  v.channels.Scanning = 0;
  v.commands->ExecuteCommand(204);
  EXPECT_EQ(v.channels.InputSource, kInputComposite);
  v.commands->ExecuteCommand(206);
  EXPECT_EQ(v.channels.InputSource, kInputTuner);
  EXPECT_EQ(v.channels.Group, kGroupAntenna);
  v.commands->ExecuteCommand(206);
  EXPECT_EQ(v.channels.Group, kGroupCable);
}

TEST(Commands, SoundModeCandidates) {
  EXPECT_EQ(SoundModeCandidates(0, 0), std::vector<int>({1, 3, 4, 0}));
  EXPECT_EQ(SoundModeCandidates(2, 11), std::vector<int>({3, 4, 0, 1}));
  EXPECT_EQ(SoundModeCandidates(4, 1), std::vector<int>({0, 1, 3, 4}));
  EXPECT_EQ(SoundModeCandidates(1, 5), std::vector<int>({2, 3, 4, 0, 1}));
  EXPECT_EQ(SoundModeCandidates(3, 7), std::vector<int>({4, 0, 1, 2, 3}));
  EXPECT_TRUE(SoundModeCandidates(5, 0).empty());
}

TEST(Commands, SoundModeTakesTheFirstAcceptedModeAndStoresIt) {
  ViewerCore v;
  v.StartLive();
  v.channels.AudioMode = 0;
  v.channels.DefaultStandard = 5;  // long list: 1, 2, 3, ...
  v.tuner.acceptAudio = [](int mode) { return mode == 2; };
  v.commands->ExecuteCommand(300);
  EXPECT_EQ(v.channels.AudioMode, 2);
  EXPECT_EQ(v.channels.Antenna[2].AudioMode, 2);
}

TEST(Commands, RemoteCommandsOnlyCloseAnOpenWarning) {
  ViewerCore v;
  v.StartLive();
  // While the box is open a remote channel command arrives.
  v.onWarningShown = [&] {
    v.commands->RemoteCommand(4001);
    EXPECT_EQ(v.channels.TVChannel, 2);
  };
  v.warnings.ShowWarning(1101);
  v.onWarningShown = nullptr;
  v.commands->RemoteCommand(4001);
  EXPECT_EQ(v.channels.TVChannel, 3);
}

TEST(Commands, DuringAScanOnlyTheScanCommandPasses) {
  ViewerCore v;
  v.StartLive();
  v.channels.Scanning = 1;
  v.commands->RemoteCommand(1);
  EXPECT_FALSE(v.windows.closed);
  v.commands->RemoteCommand(4004);
  EXPECT_EQ(v.channels.AbortScan, 1);
  EXPECT_TRUE(v.later.scans.empty());
}

TEST(Commands, ScanCommandScansTheGroupsTableAndComesBack) {
  ViewerCore v;
  v.StartLive();
  v.channels.SetGroup(kGroupCable);
  v.commands->ExecuteCommand(4004);
  EXPECT_EQ(v.later.scans, std::vector<bool>({false}));
}

TEST(Commands, ProgressStopRuleWarnsOrTellsTheAgent) {
  {
    ViewerCore v;
    v.StartLive();
    v.commands->ExecuteCommand(1001);
    v.commands->HandleProgress({10, 1000, 400000, true});
    EXPECT_EQ(v.main.State, vsLive);
    EXPECT_EQ(v.windows.warnings, std::vector<int>({1101}));
    EXPECT_TRUE(v.agent.sent.empty());
  }
  {
    ViewerCore v;
    v.StartLive();
    v.commands->ExecuteCommand(1001);
    v.commands->HandleProgress({10, 1000, 900000000, true});  // the time limit
    EXPECT_EQ(v.main.State, vsLive);
    EXPECT_TRUE(v.windows.warnings.empty());
  }
  {
    ViewerCore v;
    v.StartLive();
    v.commands->HandleProgress({10, 1000, 100, false});  // no stop asked
    EXPECT_TRUE(v.windows.warnings.empty());
  }
}

TEST(Commands, ExitRemembersFMAndAbortsAScan) {
  ViewerCore v;
  v.StartLive();
  v.channels.Scanning = 1;
  v.windows.fmVisible = true;
  v.commands->ExecuteCommand(1);
  EXPECT_TRUE(v.windows.closed);
  EXPECT_TRUE(v.main.ResumeFM);
  EXPECT_EQ(v.channels.AbortScan, 1);
}

TEST(Commands, ScheduleInsertsInTheRunningAgentOrStartsIt) {
  ViewerCore v;
  v.commands->ExecuteCommand(10);
  EXPECT_EQ(v.agent.launches, 1);
  v.agent.running = true;
  v.commands->ExecuteCommand(10);
  EXPECT_EQ(v.agent.posted, std::vector<uint32_t>({SRM_INSERT}));
  EXPECT_EQ(v.agent.launches, 1);
}

TEST(Commands, HelpOpensTheHelpFileElseTheWebAddress) {
  ViewerCore v;
  EXPECT_EQ(v.commands->HelpTarget(), QStringLiteral("https://www.orvel.example/"));
  v.folder.write(QStringLiteral("TERVO.chm"), "help");
  EXPECT_EQ(v.commands->HelpTarget(), v.folder.file(QStringLiteral("TERVO.chm")));
  v.commands->ExecuteCommand(11);
  EXPECT_EQ(v.windows.opened, QStringList({v.folder.file(QStringLiteral("TERVO.chm"))}));
}

TEST(Commands, FMModeAndBack) {
  ViewerCore v;
  v.StartLive();
  v.windows.fullScreen = true;
  v.commands->ExecuteCommand(6000);
  EXPECT_EQ(v.main.State, vsFMRadio);
  EXPECT_TRUE(v.windows.fmVisible);
  EXPECT_FALSE(v.windows.fullScreen);
  EXPECT_FALSE(v.windows.osdEnabled);
  // The views hear the new state twice: from the switch and once more.
  EXPECT_EQ(v.stateEvents, std::vector<uint8_t>({vsFMRadio, vsFMRadio}));
  v.commands->ExecuteCommand(6000);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_FALSE(v.windows.fmVisible);
  EXPECT_TRUE(v.windows.osdEnabled);
}

TEST(Commands, FailedFMModeEnablesTheDisplayAgain) {
  ViewerCore v;
  v.StartLive();
  v.live.fmOnOk = false;
  v.commands->ExecuteCommand(6000);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_TRUE(v.windows.osdEnabled);
  EXPECT_FALSE(v.windows.fmVisible);
}

TEST(Commands, SleepTimerAppliesTheMinutes) {
  ViewerCore v;
  v.StartLive();
  v.main.SleepMinutes = 45;
  v.commands->ExecuteCommand(12);
  EXPECT_EQ(v.windows.sleepMinutes, 45);
  v.main.State = vsCapture;
  v.windows.sleepMinutes = -1;
  v.commands->ExecuteCommand(12);
  EXPECT_EQ(v.windows.sleepMinutes, -1);
}

TEST(Commands, FullScreenIsRefusedInFM) {
  ViewerCore v;
  v.StartLive();
  v.commands->ExecuteCommand(3);
  EXPECT_TRUE(v.windows.fullScreen);
  v.commands->ExecuteCommand(3);
  v.main.State = vsFMRadio;
  v.commands->ExecuteCommand(3);
  EXPECT_FALSE(v.windows.fullScreen);
}

TEST(Commands, SnapshotWarnsOnlyWhenNoPictureIsGrabbedAndNeedsLiveIdle) {
  ViewerCore v;
  v.StartLive();
  v.commands->ExecuteCommand(1000);
  EXPECT_EQ(v.later.snapshots, 1);
  EXPECT_EQ(v.windows.warnings, std::vector<int>({1008}));
  v.later.snapshotOk = true;
  v.commands->ExecuteCommand(1000);
  EXPECT_EQ(v.later.snapshots, 2);
  EXPECT_EQ(v.windows.warnings.size(), 1u);
  v.states.SwitchState(vsFMRadio);
  v.commands->ExecuteCommand(1000);
  EXPECT_EQ(v.later.snapshots, 2);
}

TEST(Commands, UnknownCodesDoNothing) {
  ViewerCore v;
  v.StartLive();
  for (int code : {0, 4, 6, 15, 199, 207, 404, 999, 1008, 2002, 3002, 4006, 7000, 10013, 10022, 99999}) {
    v.commands->ExecuteCommand(code);
    v.commands->RemoteCommand(code);
  }
  v.commands->RemoteCommand(int64_t(1) << 40);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_TRUE(v.live.calls.isEmpty());
  EXPECT_TRUE(v.windows.osd.isEmpty());
  EXPECT_FALSE(v.windows.closed);
}

}  // namespace
}  // namespace orvel::test
