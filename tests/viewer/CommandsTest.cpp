/*
 * Tests the viewer's command handling on a ViewerCore fixture whose parts (live, activities,
 * windows, channels, volume, tuner, agent) record the calls they get and expose flags that steer
 * their answers. Each test builds a fresh ViewerCore, usually calls StartLive first, sets those
 * flags, then drives v.commands through ExecuteCommand (a CommandCode) or RemoteCommand (a raw
 * number). It then checks main.State, the recorded calls and the OSD texts. Since every ViewerCore
 * is new, no test depends on another's state.
 */
#include "tests/viewer/ViewerFixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

// Stop has nothing to end in live TV or FM: the state stays put and live.calls staying empty shows
// the picture is not restarted either.
TEST(Commands, StopDuringLiveOrFMDoesNothing) {
  ViewerCore v;
  v.StartLive();
  v.commands->ExecuteCommand(CommandCode::Stop);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_TRUE(v.live.calls.isEmpty());
  v.states.SwitchState(vsFMRadio);
  // Drops whatever the switch to FM recorded, so only Stop's own calls are checked.
  v.live.calls.clear();
  v.commands->ExecuteCommand(CommandCode::Stop);
  EXPECT_EQ(v.main.State, vsFMRadio);
  EXPECT_TRUE(v.live.calls.isEmpty());
}

TEST(Commands, StopEndsARecordingIntoLiveOrIntoFMWhenTheFMWindowsShow) {
  // windows.fmVisible alone decides whether a stopped recording falls back to FM radio or to live
  // TV.
  for (bool fm : {false, true}) {
    ViewerCore v;
    v.StartLive();
    v.commands->ExecuteCommand(CommandCode::Capture);
    ASSERT_EQ(v.main.State, vsCapture);
    v.windows.fmVisible = fm;
    v.commands->ExecuteCommand(CommandCode::Stop);
    EXPECT_EQ(v.main.State, fm ? vsFMRadio : vsLive);
  }
}

TEST(Commands, TimeShiftIsRefusedOnHardwareEncoderCards) {
  ViewerCore v;
  v.StartLive();
  // The fake is told time shifting would succeed, so the refusal can only come from the card
  // family.
  v.activities.timeShiftOk = true;
  v.main.CardFamily = CardFamilyCode::WisEncoder;
  v.commands->ExecuteCommand(CommandCode::TimeShift);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_TRUE(v.live.calls.isEmpty());
  v.main.CardFamily = CardFamilyCode::Philips713x;
  v.commands->ExecuteCommand(CommandCode::TimeShift);
  EXPECT_EQ(v.main.State, vsTimeShifting);
}

TEST(Commands, ChannelKeysMoveThroughValidChannelsOnlyInLiveTuner) {
  ViewerCore v;
  v.StartLive();
  // The fixture starts on channel 2 with 4 not valid, so Next goes 2→3→5, Previous back to 3, and
  // Recall returns to 5, the channel before the last switch.
  v.commands->ExecuteCommand(CommandCode::NextChannel);
  EXPECT_EQ(v.channels.TVChannel, 3);
  v.commands->ExecuteCommand(CommandCode::NextChannel);
  EXPECT_EQ(v.channels.TVChannel, 5);
  v.commands->ExecuteCommand(CommandCode::PreviousChannel);
  EXPECT_EQ(v.channels.TVChannel, 3);
  v.commands->ExecuteCommand(CommandCode::RecallChannel);  // recall: the previous one
  EXPECT_EQ(v.channels.TVChannel, 5);
  v.channels.InputSource = kInputComposite;
  // With composite input the channel keys are ignored and the channel stays 5.
  v.commands->ExecuteCommand(CommandCode::NextChannel);
  EXPECT_EQ(v.channels.TVChannel, 5);
}

TEST(Commands, DigitsSelectAChannelButNotDuringPlaybackWithoutPictureInPicture) {
  ViewerCore v;
  v.StartLive();
  v.commands->ExecuteCommand(DigitCommand(5));
  v.commands->ExecuteCommand(CommandCode::Enter);
  EXPECT_EQ(v.channels.TVChannel, 5);
  v.main.State = vsPlayback;
  v.commands->ExecuteCommand(DigitCommand(3));
  // During playback the digit is not even collected, so no entry text builds up.
  EXPECT_TRUE(v.hotkeys.EntryText.isEmpty());
}

// The player commands act only while a player plays (file or time-shift
// playback); play resumes an existing player, and time shifting plays once
// enough is recorded.
TEST(Commands, PlayerCommandsReachThePlayerOnlyDuringPlayback) {
  // The five commands reach the player fake under their lowercase names, as the expected list at
  // the end shows.
  const CommandCode playerCommands[] = {CommandCode::Pause, CommandCode::Forward, CommandCode::Backward,
                                        CommandCode::Faster, CommandCode::Slower};
  ViewerCore v;
  v.StartLive();
  // In live TV there is no player, so none of them is recorded.
  for (CommandCode c : playerCommands) v.commands->ExecuteCommand(c);
  EXPECT_TRUE(v.activities.playerCalls.isEmpty());

  v.activities.timeShiftOk = true;
  v.commands->ExecuteCommand(CommandCode::TimeShift);
  ASSERT_EQ(v.main.State, vsTimeShifting);
  // timeShiftReady is still false, meaning not enough is recorded to play behind.
  v.commands->ExecuteCommand(CommandCode::Play);  // not ready yet: nothing
  EXPECT_EQ(v.main.State, vsTimeShifting);
  v.commands->ExecuteCommand(CommandCode::TimeShiftPicture);
  v.activities.timeShiftReady = true;
  v.commands->ExecuteCommand(CommandCode::Play);
  ASSERT_EQ(v.main.State, vsTimeShiftPlayback);
  // Forgets the calls made while starting playback, so only the commands below are compared.
  v.activities.playerCalls.clear();
  for (CommandCode c : playerCommands) v.commands->ExecuteCommand(c);
  // With a player already open, both Play and PlayLast only resume it, giving the two trailing
  // "resume" entries.
  v.commands->ExecuteCommand(CommandCode::Play);
  v.commands->ExecuteCommand(CommandCode::PlayLast);
  EXPECT_EQ(v.activities.playerCalls,
            QStringList({"pause", "forward", "backward", "faster", "slower", "resume", "resume"}));
  // Stop leaves time-shift playback straight for live TV and ends the time shift as its last
  // player call.
  v.commands->ExecuteCommand(CommandCode::Stop);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_EQ(v.activities.playerCalls.last(), QStringLiteral("timeshift-stop"));
}

// Pause while time shifting pauses live TV: at once, before enough is
// recorded to play behind, the picture of that moment is held; Play goes on
// from it. A player that cannot open leaves time shifting running.
TEST(Commands, PauseWhileTimeShiftingHoldsThePictureAndPlayGoesOnFromIt) {
  ViewerCore v;
  v.StartLive();
  v.activities.timeShiftOk = true;
  v.commands->ExecuteCommand(CommandCode::TimeShift);
  ASSERT_EQ(v.main.State, vsTimeShifting);
  ASSERT_FALSE(v.activities.timeShiftReady);
  // Pause is accepted from the shell even before time shifting is ready, unlike Play above.
  EXPECT_EQ(VerdictOf(v.commands->CheckShellCommand(CommandNumber(CommandCode::Pause), ShellCommandMode::Any)),
            ShellVerdict::Accepted);

  v.activities.playerCalls.clear();
  // The hold both switches to time-shift playback and shows "Pause" on screen; Play then resumes
  // from the held picture.
  v.commands->ExecuteCommand(CommandCode::Pause);
  EXPECT_EQ(v.main.State, vsTimeShiftPlayback);
  EXPECT_EQ(v.activities.playerCalls, QStringList{"timeshift-hold"});
  ASSERT_FALSE(v.windows.osd.isEmpty());
  EXPECT_EQ(v.windows.osd.last(), QStringLiteral("Pause"));
  v.commands->ExecuteCommand(CommandCode::Play);
  EXPECT_EQ(v.activities.playerCalls, QStringList({"timeshift-hold", "resume"}));

  v.commands->ExecuteCommand(CommandCode::Stop);
  ASSERT_EQ(v.main.State, vsLive);
  v.commands->ExecuteCommand(CommandCode::TimeShift);
  ASSERT_EQ(v.main.State, vsTimeShifting);
  // Makes the player fail to open: the hold is still tried (last call) but the state stays
  // vsTimeShifting.
  v.activities.timeShiftOk = false;
  v.commands->ExecuteCommand(CommandCode::Pause);
  EXPECT_EQ(v.main.State, vsTimeShifting);
  EXPECT_EQ(v.activities.playerCalls.last(), QStringLiteral("timeshift-hold"));
}

TEST(Commands, ChannelTenElevenTwelveTypeTheNumberAndEnter) {
  ViewerCore v;
  v.StartLive();
  // Channel 11 is made valid first so the typed number has a channel to land on.
  v.channels.Antenna[11].Valid = 1;
  v.commands->ExecuteCommand(CommandCode::Channel11);
  EXPECT_EQ(v.channels.TVChannel, 11);
}

// One volume step: the level before, the command, the level expected after and the OSD text.
struct VolumeCase {
  int level;
  CommandCode code;
  int after;
  const char* text;
};

TEST(Commands, VolumeStepsAndTheirTexts) {
  // The cases show a step of 6553 with clamping to 0..65536: 30000+6553=36553, shown as 55% (55.8%
  // truncated); 30000−6553=23447, shown as 35%; 62000 up clamps to 65536 and 3000 down to 0.
  const VolumeCase cases[] = {
      {62000, CommandCode::VolumeUp, 65536, "Volume 100%"},   {3000, CommandCode::VolumeDown, 0, "Volume 0%"},
      {30000, CommandCode::VolumeUp, 36553, "Volume 55%"},    {30000, CommandCode::VolumeDown, 23447, "Volume 35%"},
      {65536, CommandCode::VolumeUp, 65536, "Volume 100%"},   {0, CommandCode::VolumeDown, 0, "Volume 0%"},
  };
  for (const VolumeCase& c : cases) {
    ViewerCore v;
    v.volume.level = c.level;
    v.commands->ExecuteCommand(c.code);
    EXPECT_EQ(v.volume.level, c.after) << c.level << " " << CommandNumber(c.code);
    EXPECT_EQ(v.windows.osd.value(0), QString::fromLatin1(c.text));
  }
}

TEST(Commands, VolumeTextShowsEvenWithoutAMixer) {
  ViewerCore v;
  v.volume.available = false;
  v.commands->ExecuteCommand(CommandCode::VolumeUp);
  // Without a mixer the level stays 30000, yet the text reads 55%, the percentage of the stepped
  // 36553, not of the unchanged level.
  EXPECT_EQ(v.volume.level, 30000);
  EXPECT_EQ(v.windows.osd, QStringList({"Volume 55%"}));
}

TEST(Commands, MuteTogglesAndSaysWhatItDid) {
  ViewerCore v;
  v.commands->ExecuteCommand(CommandCode::Mute);
  EXPECT_TRUE(v.volume.muted);
  v.commands->ExecuteCommand(CommandCode::Mute);
  EXPECT_FALSE(v.volume.muted);
  // Each toggle adds its own text, so two mutes leave both in order.
  EXPECT_EQ(v.windows.osd, QStringList({"Mute ON", "Mute OFF"}));
}

// "ON" and "OFF" are words of the language, as "Mute" is.
TEST(Commands, MuteTextsAreInTheLanguage) {
  ViewerCore v;
  // Loads the shipped language file so the German words come from it.
  v.language.LoadLanguages(test::BuiltProgramFolder() + QStringLiteral("/Language/Lang.cfg"));
  v.language.SelectLanguage(QStringLiteral("German"));
  v.commands->ExecuteCommand(CommandCode::Mute);
  v.commands->ExecuteCommand(CommandCode::Mute);
  EXPECT_EQ(v.windows.osd, QStringList({"Stumm EIN", "Stumm AUS"}));
}

// Starting input and group, whether a tuner and a camera exist, and the input and group NextSource
// should give.
struct SourceCase {
  bool tuner;
  bool camera;
  uint8_t input;
  uint8_t group;
  uint8_t nextInput;
  uint8_t nextGroup;
};

TEST(Commands, SourceCycle) {
  // With a tuner the cycle runs antenna, cable, memory, composite, S-video, camera when there is
  // one, then back to antenna; moves between non-tuner inputs keep the group, and without a tuner
  // it only alternates composite, S-video and camera.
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
    v.commands->ExecuteCommand(CommandCode::NextSource);
    EXPECT_EQ(v.channels.InputSource, c.nextInput) << int(c.input) << "/" << int(c.group);
    EXPECT_EQ(v.channels.Group, c.nextGroup) << int(c.input) << "/" << int(c.group);
  }
}

TEST(Commands, CameraSelectsAndRoutesTheAuxiliaryInput) {
  ViewerCore v;
  v.StartLive();
  v.commands->SelectCamera();
  EXPECT_EQ(v.channels.InputSource, kInputCamera);
  // Choosing the camera also makes the tuner route its input, recorded as "route 3".
  EXPECT_TRUE(v.tuner.calls.contains(QStringLiteral("route 3")));
}

TEST(Commands, SourceCommandsNeedLiveWithoutAScan) {
  ViewerCore v;
  v.StartLive();
  // While a scan runs, source commands are ignored.
  v.channels.Scanning = 1;
  v.commands->ExecuteCommand(CommandCode::Composite);
  EXPECT_EQ(v.channels.InputSource, kInputTuner);
  v.channels.Scanning = 0;
  v.commands->ExecuteCommand(CommandCode::Composite);
  EXPECT_EQ(v.channels.InputSource, kInputComposite);
  // From composite, AntennaCable returns to the tuner on antenna; a second press toggles to cable.
  v.commands->ExecuteCommand(CommandCode::AntennaCable);
  EXPECT_EQ(v.channels.InputSource, kInputTuner);
  EXPECT_EQ(v.channels.Group, kGroupAntenna);
  v.commands->ExecuteCommand(CommandCode::AntennaCable);
  EXPECT_EQ(v.channels.Group, kGroupCable);
}

TEST(Commands, SoundModeCandidates) {
  // The candidates are modes 0 to 4 taken after the current one, wrapping round and ending on it.
  // For standards 0, 1 and 11, mode 2 never appears, even as the current one ((2,11) ends on 1),
  // while 5 and 7 keep all five; a current mode of 5 gives no candidates.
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
  // With standard 5 the list from mode 0 begins 1, 2, so the tuner refusing 1 makes 2 the first
  // accepted.
  v.channels.DefaultStandard = 5;  // long list: 1, 2, 3, ...
  v.tuner.acceptAudio = [](int mode) { return mode == 2; };
  v.commands->ExecuteCommand(CommandCode::SoundMode);
  EXPECT_EQ(v.channels.AudioMode, 2);
  // The accepted mode is also stored in the record of the current channel, which is 2.
  EXPECT_EQ(v.channels.Antenna[2].AudioMode, 2);
}

TEST(Commands, RemoteCommandsOnlyCloseAnOpenWarning) {
  ViewerCore v;
  v.StartLive();
  // While the box is open a remote channel command arrives.
  v.onWarningShown = [&] {
    v.commands->RemoteCommand(CommandNumber(CommandCode::NextChannel));
    EXPECT_EQ(v.channels.TVChannel, 2);
  };
  v.warnings.ShowWarning(WarningCode::DiskWillBeFull);
  v.onWarningShown = nullptr;
  // With the box gone, the same remote command moves on to channel 3.
  v.commands->RemoteCommand(CommandNumber(CommandCode::NextChannel));
  EXPECT_EQ(v.channels.TVChannel, 3);
}

TEST(Commands, DuringAScanOnlyTheScanCommandPasses) {
  ViewerCore v;
  v.StartLive();
  v.channels.Scanning = 1;
  // During a scan a remote Exit is dropped; only Scan passes, and it aborts the scan instead of
  // starting another.
  v.commands->RemoteCommand(CommandNumber(CommandCode::Exit));
  EXPECT_FALSE(v.windows.closed);
  v.commands->RemoteCommand(CommandNumber(CommandCode::Scan));
  EXPECT_EQ(v.channels.AbortScan, 1);
  EXPECT_TRUE(v.activities.scans.empty());
}

TEST(Commands, ScanCommandScansTheGroupsTableAndComesBack) {
  ViewerCore v;
  v.StartLive();
  v.channels.SetGroup(kGroupCable);
  v.commands->ExecuteCommand(CommandCode::Scan);
  // One scan is started for the cable group, recorded as false.
  EXPECT_EQ(v.activities.scans, std::vector<bool>({false}));
}

TEST(Commands, ProgressStopRuleWarnsOrTellsTheAgent) {
  {
    ViewerCore v;
    v.StartLive();
    v.commands->ExecuteCommand(CommandCode::Capture);
    // A stop request whose third value is 400000 ends the recording with the disk-full warning and
    // tells the agent nothing.
    v.commands->HandleProgress({10, 1000, 400000, true});
    EXPECT_EQ(v.main.State, vsLive);
    EXPECT_EQ(v.windows.warnings, std::vector<WarningCode>({WarningCode::DiskWillBeFull}));
    EXPECT_TRUE(v.agent.sent.empty());
  }
  {
    ViewerCore v;
    v.StartLive();
    v.commands->ExecuteCommand(CommandCode::Capture);
    // The same request with the third value 900000000 ends the recording without any warning.
    v.commands->HandleProgress({10, 1000, 900000000, true});  // the time limit
    EXPECT_EQ(v.main.State, vsLive);
    EXPECT_TRUE(v.windows.warnings.empty());
  }
  {
    ViewerCore v;
    v.StartLive();
    // Without a stop request nothing is warned about.
    v.commands->HandleProgress({10, 1000, 100, false});  // no stop asked
    EXPECT_TRUE(v.windows.warnings.empty());
  }
}

// Dropped pictures are shown while they grow, once per report, and a new
// recording counts afresh.
TEST(Commands, DroppedPicturesAreShownWhileTheyGrow) {
  ViewerCore v;
  v.StartLive();
  v.commands->ExecuteCommand(CommandCode::Capture);
  // elapsed and dropped are the report's first and fifth values; shown is the expected OSD text.
  const struct {
    int64_t elapsed, dropped;
    const char* shown;  // nullptr: nothing shown
  } reports[] = {
      {1, 0, nullptr},
      {2, 3, "3 pictures dropped: recording too slow"},
      {3, 3, nullptr},
      {4, 7, "7 pictures dropped: recording too slow"},
      {1, 2, "2 pictures dropped: recording too slow"},  // the next recording
      {2, 2, nullptr},
  };
  for (const auto& r : reports) {
    // Cleared each time so every report is checked on its own.
    v.windows.osd.clear();
    v.commands->HandleProgress({r.elapsed, 1000, 900000000, false, r.dropped});
    if (r.shown)
      EXPECT_EQ(v.windows.osd, QStringList{QString::fromLatin1(r.shown)}) << r.elapsed << " s";
    else
      EXPECT_TRUE(v.windows.osd.isEmpty()) << r.elapsed << " s";
  }
}

TEST(Commands, ExitRemembersFMAndAbortsAScan) {
  ViewerCore v;
  v.StartLive();
  v.channels.Scanning = 1;
  v.windows.fmVisible = true;
  // Exit closes the windows, notes that FM was showing so it can come back, and aborts the running
  // scan.
  v.commands->ExecuteCommand(CommandCode::Exit);
  EXPECT_TRUE(v.windows.closed);
  EXPECT_TRUE(v.main.ResumeFM);
  EXPECT_EQ(v.channels.AbortScan, 1);
}

TEST(Commands, ScheduleInsertsInTheRunningAgentOrStartsIt) {
  ViewerCore v;
  v.channels.InputSource = kInputTuner;
  v.channels.Group = kGroupCable;
  v.channels.TVChannel = 42;
  // No agent runs, so Schedule launches it once with channel 42 and source code 1 for cable.
  v.commands->ExecuteCommand(CommandCode::Schedule);
  EXPECT_EQ(v.agent.launches, 1);
  EXPECT_EQ(v.agent.launchedOn, std::pair(42, 1));  // its Insert dialog starts there
  // A running agent gets an SRM_INSERT post instead of a second launch.
  v.agent.running = true;
  v.commands->ExecuteCommand(CommandCode::Schedule);
  EXPECT_EQ(v.agent.posted, std::vector<uint32_t>({SRM_INSERT}));
  EXPECT_EQ(v.agent.launches, 1);
}

// The agent's Insert dialog starts on what the viewer shows: the channel in
// wParam, the source as a schedule entry codes it in lParam.
TEST(Commands, ScheduleTellsTheAgentTheChannelShown) {
  // For each source: the channel fields' value and the wParam and lParam the agent should be
  // posted.
  struct Case {
    const char* name;
    uint8_t input, group;
    int32_t channel;
    int64_t wParam, lParam;
  };
  // Source codes run antenna 0, cable 1, memory 2, composite 3, S-video 4, FM 5. Composite and
  // S-video send channel 1 whatever the tuner channel, and no source sends 0, 0.
  const Case cases[] = {
      {"antenna", kInputTuner, kGroupAntenna, 7, 7, 0},   {"cable", kInputTuner, kGroupCable, 42, 42, 1},
      {"memory", kInputTuner, kGroupMemory, 3, 3, 2},     {"composite", kInputComposite, kGroupAntenna, 7, 1, 3},
      {"s-video", kInputSVideo, kGroupAntenna, 7, 1, 4},  {"fm", kInputTuner, kGroupFM, 2, 2, 5},
      {"no source", kInputNone, kGroupNone, 7, 0, 0},
  };
  for (const Case& c : cases) {
    ViewerCore v;
    v.agent.running = true;
    v.channels.InputSource = c.input;
    v.channels.Group = c.group;
    // All three channel fields get the same number, so each case expects it whichever field its
    // source reads.
    v.channels.TVChannel = v.channels.MemoryChannel = v.channels.FMChannel = c.channel;
    v.commands->ExecuteCommand(CommandCode::Schedule);
    ASSERT_EQ(v.agent.posted, std::vector<uint32_t>({SRM_INSERT})) << c.name;
    EXPECT_EQ(v.agent.postedValues.front(), c.wParam) << c.name;
    EXPECT_EQ(v.agent.postedSecondValues.front(), c.lParam) << c.name;
  }
}

TEST(Commands, HelpOpensTheHelpFileElseTheWebAddress) {
  ViewerCore v;
  // Without the help file in the program folder, the target falls back to the web address.
  EXPECT_EQ(v.commands->HelpTarget(), QStringLiteral("https://www.orvel.example/"));
  v.folder.write(QStringLiteral("TERVO.chm"), "help");
  // Once the file exists, it becomes the target, and Help opens exactly that path.
  EXPECT_EQ(v.commands->HelpTarget(), v.folder.file(QStringLiteral("TERVO.chm")));
  v.commands->ExecuteCommand(CommandCode::Help);
  EXPECT_EQ(v.windows.opened, QStringList({v.folder.file(QStringLiteral("TERVO.chm"))}));
}

TEST(Commands, FMModeAndBack) {
  ViewerCore v;
  v.StartLive();
  // Starts in full screen to check that FM mode leaves it.
  v.windows.fullScreen = true;
  v.commands->ExecuteCommand(CommandCode::FMTV);
  EXPECT_EQ(v.main.State, vsFMRadio);
  EXPECT_TRUE(v.windows.fmVisible);
  EXPECT_FALSE(v.windows.fullScreen);
  EXPECT_FALSE(v.windows.osdEnabled);
  // The views hear the new state twice: from the switch and once more.
  EXPECT_EQ(v.stateEvents, std::vector<uint8_t>({vsFMRadio, vsFMRadio}));
  v.commands->ExecuteCommand(CommandCode::FMTV);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_FALSE(v.windows.fmVisible);
  EXPECT_TRUE(v.windows.osdEnabled);
}

// When FM cannot be switched on, the state stays live and the OSD, switched off for the attempt,
// is on again.
TEST(Commands, FailedFMModeEnablesTheDisplayAgain) {
  ViewerCore v;
  v.StartLive();
  v.live.fmOnOk = false;
  v.commands->ExecuteCommand(CommandCode::FMTV);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_TRUE(v.windows.osdEnabled);
  EXPECT_FALSE(v.windows.fmVisible);
}

TEST(Commands, SleepTimerAppliesTheMinutes) {
  ViewerCore v;
  v.StartLive();
  v.main.SleepMinutes = 45;
  v.commands->ExecuteCommand(CommandCode::SleepTimer);
  EXPECT_EQ(v.windows.sleepMinutes, 45);
  v.main.State = vsCapture;
  // -1 marks that nothing was applied: during a recording the timer is not set.
  v.windows.sleepMinutes = -1;
  v.commands->ExecuteCommand(CommandCode::SleepTimer);
  EXPECT_EQ(v.windows.sleepMinutes, -1);
}

TEST(Commands, FullScreenIsRefusedInFM) {
  ViewerCore v;
  v.StartLive();
  v.commands->ExecuteCommand(CommandCode::FullScreen);
  EXPECT_TRUE(v.windows.fullScreen);
  v.commands->ExecuteCommand(CommandCode::FullScreen);
  v.main.State = vsFMRadio;
  // In FM, FullScreen is refused, so after the second press switched it off it stays off.
  v.commands->ExecuteCommand(CommandCode::FullScreen);
  EXPECT_FALSE(v.windows.fullScreen);
}

TEST(Commands, SnapshotWarnsOnlyWhenNoPictureIsGrabbedAndNeedsLiveIdle) {
  ViewerCore v;
  v.StartLive();
  // The fake grabs no picture by default, which gives the one CannotSnapshot warning.
  v.commands->ExecuteCommand(CommandCode::Snapshot);
  EXPECT_EQ(v.activities.snapshots, 1);
  EXPECT_EQ(v.windows.warnings, std::vector<WarningCode>({WarningCode::CannotSnapshot}));
  v.activities.snapshotOk = true;
  v.commands->ExecuteCommand(CommandCode::Snapshot);
  EXPECT_EQ(v.activities.snapshots, 2);
  EXPECT_EQ(v.windows.warnings.size(), 1u);
  // Outside live TV no grab is even tried, so the count stays 2.
  v.states.SwitchState(vsFMRadio);
  v.commands->ExecuteCommand(CommandCode::Snapshot);
  EXPECT_EQ(v.activities.snapshots, 2);
}

// A snapshot refused because the list is full says why, not the grab warning.
TEST(Commands, AFullSnapshotListSaysSo) {
  ViewerCore v;
  v.StartLive();
  // A refusal text replaces the grab warning with that text as a message.
  v.activities.refusal = QStringLiteral("full");
  v.commands->ExecuteCommand(CommandCode::Snapshot);
  EXPECT_TRUE(v.windows.warnings.empty());
  EXPECT_EQ(v.windows.messages, QStringList{"full"});
}

// Play opens the Playback dialog; only OK stops the picture and plays the
// queue from its first entry. Cancel keeps live TV or FM as it was.
TEST(Commands, PlayOpensTheDialogAndPlaysTheQueueOnlyOnOK) {
  for (const uint8_t from : {vsLive, vsFMRadio}) {
    SCOPED_TRACE(int(from));
    ViewerCore v;
    v.StartLive();
    if (from == vsFMRadio) v.states.SwitchState(vsFMRadio);
    v.live.calls.clear();
    // The dialog's fake answers Cancel by default: the dialog opens, but the state and live
    // picture are untouched.
    v.commands->ExecuteCommand(CommandCode::Play);
    EXPECT_EQ(v.main.State, from);
    EXPECT_EQ(v.activities.playerCalls, QStringList{"playback-dialog"});
    EXPECT_TRUE(v.live.calls.isEmpty()) << v.live.calls.join(' ').toStdString();

    // With OK and a queue that plays, the live picture stops and the queue plays from entry 0.
    v.activities.dialogOk = true;
    v.activities.playOk = true;
    v.commands->ExecuteCommand(CommandCode::Play);
    EXPECT_EQ(v.main.State, vsPlayback);
    EXPECT_EQ(v.activities.playerCalls, (QStringList{"playback-dialog", "playback-dialog", "play-queue 0"}));
    EXPECT_TRUE(v.live.calls.contains(QStringLiteral("stop")));
  }
}

TEST(Commands, UnknownCodesDoNothing) {
  ViewerCore v;
  v.StartLive();
  // Numbers that name no command, as a skin or a remote message may carry.
  for (int code : {0, 4, 6, 15, 199, 207, 404, 999, 1008, 2002, 3002, 4006, 7000, 10013, 10022, 99999}) {
    v.commands->ExecuteCommand(static_cast<CommandCode>(code));
    v.commands->RemoteCommand(code);
  }
  // A remote number far beyond every code in the list is also ignored.
  v.commands->RemoteCommand(int64_t(1) << 40);
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_TRUE(v.live.calls.isEmpty());
  EXPECT_TRUE(v.windows.osd.isEmpty());
  EXPECT_FALSE(v.windows.closed);
}

}  // namespace
}  // namespace orvel::test
