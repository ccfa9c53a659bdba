/*
 * Tests for how the viewer carries out a scheduled recording handed over in "Relay.rec". Each test
 * writes an entry to that file, calls StartRecordingRequested and checks the result. It checks the
 * state the viewer reaches, the numbers sent or posted to the agent, the channel and input chosen
 * and the recording request built. A started recording must be finished by a progress report or a
 * Stop command, which brings back live TV and the user's own settings and channel. A refusal sends
 * 2, 3 or 4 to the agent and leaves or restores the previous state.
 */
#include "shared/ScheduledUtility.h"
#include "tests/viewer/ViewerFixture.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

// Builds an entry that records for 120 time units from the given source and channel; the upper
// bytes of CaptureQuality and AudioOption are set so the tests can check that only the low bytes
// reach the request (0x102 gives 2, 0x201 gives 1).
TScheduledItem Entry(int source, int channel = 5) {
  TScheduledItem item;
  item.Duration = 120;
  item.CaptureSource = source;
  item.Channel = channel;
  item.CaptureFormat = 6;
  item.CaptureWidth = 352;
  item.CaptureHeight = 288;
  item.CaptureQuality = 0x102;  // only the low byte counts
  item.BitRate = 1150;
  item.FrameRate = 3;
  item.AudioOption = 0x201;
  item.DateTimeFileName = false;
  item.FileName = QStringLiteral("news");
  return item;
}

struct ScheduledFixture : ::testing::Test {
  // StartRecordingRequested reads the entry from this file in the viewer's folder, so every test
  // calls this before making the request.
  void Hand(const TScheduledItem& item) {
    ASSERT_TRUE(WriteRelayFile(v.folder.file(QStringLiteral("Relay.rec")), item));
  }
  ViewerCore v;
};

TEST_F(ScheduledFixture, RecordsTheEntryWithItsSettingsAndPostsFinished) {
  v.StartLive();
  v.recording.settings.BaseFileName = QStringLiteral("mine");
  v.recording.settings.Folder = QStringLiteral("/videos");
  v.recording.settings.Mpeg4Codec = 0;
  Hand(Entry(1, 7));
  // The fake recorder only enters capture when startOk is set; the refusal test sets it false.
  v.recording.startOk = true;
  v.scheduled->StartRecordingRequested();
  ASSERT_EQ(v.main.State, vsScheduledRecording);
  EXPECT_TRUE(v.recording.scheduled);
  ASSERT_TRUE(v.recording.started);
  // The request the fake recorder received at start, kept so the merged settings can be checked.
  const RecordingRequest& during = *v.recording.started;
  // The entry's values over the user's others.
  EXPECT_EQ(during.Folder, QStringLiteral("/videos"));
  EXPECT_EQ(during.Mpeg4Codec, 0);
  EXPECT_EQ(during.CaptureFormat, 6);
  // The audio file format is expected to be 6, the same value as the entry's CaptureFormat.
  EXPECT_EQ(during.AudioFileFormat, 6);
  EXPECT_EQ(during.CaptureQuality, 2);
  EXPECT_EQ(during.AudioOption, 1);
  EXPECT_TRUE(during.TimeLimitEnabled);
  // The entry's Duration of 120 becomes an enabled time limit.
  EXPECT_EQ(during.TimeLimit, 120);
  EXPECT_EQ(during.BaseFileName, QStringLiteral("news"));
  // Source 1 is expected to select the cable group on the tuner input with the entry's channel 7.
  EXPECT_EQ(v.channels.Group, kGroupCable);
  EXPECT_EQ(v.channels.InputSource, kInputTuner);
  EXPECT_EQ(v.channels.TVChannel, 7);
  // Nothing is sent to the agent on success; sent values are the refusal codes 2, 3 and 4, while
  // 100 is posted only when the recording finishes.
  EXPECT_TRUE(v.agent.sent.empty());

  // The engine reports the time limit: the viewer stops and reports.
  v.commands->HandleProgress({120, 5000000, 900000000, true});
  EXPECT_EQ(v.main.State, vsLive);
  // Finishing restores the user's base file name and the antenna channel 2 that live TV had before
  // the entry changed them.
  EXPECT_EQ(v.recording.settings.BaseFileName, QStringLiteral("mine"));
  EXPECT_FALSE(v.recording.scheduled);
  EXPECT_EQ(v.channels.Group, kGroupAntenna);
  EXPECT_EQ(v.channels.TVChannel, 2);
  EXPECT_EQ(v.agent.postedValues, std::vector<int64_t>({100}));
  // The two numbers after the file name match the entry's source and channel (1 and 7).
  EXPECT_EQ(v.activities.recorded, QStringList({"/tmp/capture1.mpg 1 7"}));
}

TEST_F(ScheduledFixture, FinishedIsPostedOnlyOnceTheFileIsComplete) {
  v.StartLive();
  Hand(Entry(1, 7));
  v.recording.startOk = true;
  v.scheduled->StartRecordingRequested();
  ASSERT_EQ(v.main.State, vsScheduledRecording);
  // With finishing set, the fake recorder keeps a completion callback in finished instead of
  // completing at once.
  v.recording.finishing = true;
  v.commands->HandleProgress({120, 5000000, 900000000, true});
  EXPECT_EQ(v.main.State, vsLive);
  // The agent may power off on the report: not while the backlog is written.
  EXPECT_TRUE(v.agent.postedValues.empty());
  ASSERT_EQ(v.recording.finished.size(), 1u);
  // Running the stored callback completes the file, and only then is 100 posted.
  v.recording.finished.front()();
  EXPECT_EQ(v.agent.postedValues, std::vector<int64_t>({100}));
}

TEST_F(ScheduledFixture, DamagedRelayFileAnswersThreeAndResumesLive) {
  v.StartLive();
  // A file of the expected size in which only the first two bytes are set is not read as a valid
  // entry.
  QByteArray bytes(328, '\0');
  bytes[0] = char(0x94);
  bytes[1] = char(0x11);  // 4500 at the start only
  v.folder.write(QStringLiteral("Relay.rec"), bytes);
  v.scheduled->StartRecordingRequested();
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_EQ(v.agent.sent, std::vector<int64_t>({3}));
  // Preview is stopped for the attempt and resumed after the refusal.
  EXPECT_EQ(v.live.calls, QStringList({"stop", "resume"}));
  EXPECT_FALSE(v.recording.scheduled);
}

TEST_F(ScheduledFixture, TunerSourceWithoutTunerAnswersFourAndRestores) {
  v.StartLive();
  v.live.hasTuner = false;
  Hand(Entry(0));
  v.scheduled->StartRecordingRequested();
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_EQ(v.agent.sent, std::vector<int64_t>({4}));
  EXPECT_FALSE(v.recording.scheduled);
  // The recorder is never called when the source cannot be used.
  EXPECT_TRUE(v.recording.calls.isEmpty());
}

TEST_F(ScheduledFixture, CompositeWithoutTunerIsAccepted) {
  v.StartLive();
  v.live.hasTuner = false;
  Hand(Entry(3));
  v.scheduled->StartRecordingRequested();
  EXPECT_EQ(v.main.State, vsScheduledRecording);
  // Source 3 needs no tuner and selects the composite input.
  EXPECT_EQ(v.channels.InputSource, kInputComposite);
}

TEST_F(ScheduledFixture, FMNotAllowedAnswersFour) {
  v.StartLive();
  // An FM entry (source 5) is refused when FM is not allowed.
  v.main.FMAllowed = false;
  Hand(Entry(5, 1));
  v.scheduled->StartRecordingRequested();
  EXPECT_EQ(v.agent.sent, std::vector<int64_t>({4}));
  EXPECT_EQ(v.main.State, vsLive);
}

TEST_F(ScheduledFixture, RequestWhileBusyAnswersThreeAndChangesNothing) {
  v.StartLive();
  v.commands->ExecuteCommand(CommandCode::Capture);
  ASSERT_EQ(v.main.State, vsCapture);
  Hand(Entry(0));
  // The manual capture's own recorder calls are cleared, so only calls caused by the request would
  // show.
  v.recording.calls.clear();
  v.scheduled->StartRecordingRequested();
  EXPECT_EQ(v.main.State, vsCapture);
  EXPECT_EQ(v.agent.sent, std::vector<int64_t>({3}));
  EXPECT_TRUE(v.recording.calls.isEmpty());
}

TEST_F(ScheduledFixture, RecordingThatDoesNotStartAnswersThreeAndRestoresTheChannel) {
  v.StartLive();
  v.recording.startOk = false;
  Hand(Entry(1, 7));
  v.scheduled->StartRecordingRequested();
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_EQ(v.agent.sent, std::vector<int64_t>({3}));
  EXPECT_EQ(v.channels.Group, kGroupAntenna);
  EXPECT_EQ(v.channels.TVChannel, 2);
  EXPECT_FALSE(v.recording.scheduled);
}

TEST_F(ScheduledFixture, FMEntryFromLiveSwitchesModeRecordsAndSwitchesBackAfterwards) {
  v.StartLive();
  Hand(Entry(5, 2));
  v.scheduled->StartRecordingRequested();
  ASSERT_EQ(v.main.State, vsScheduledRecording);
  // From live TV an FM entry switches the viewer into FM mode first and remembers that it did.
  EXPECT_TRUE(v.scheduled->ModeSwitched());
  EXPECT_TRUE(v.windows.fmVisible);
  EXPECT_EQ(v.channels.Group, kGroupFM);
  EXPECT_EQ(v.channels.FMChannel, 2);
  EXPECT_TRUE(v.live.calls.contains(QStringLiteral("fm-on")));

  v.commands->ExecuteCommand(CommandCode::Stop);
  // The stop returns to FM radio (its windows show) and posts 100 ...
  EXPECT_EQ(v.main.State, vsFMRadio);
  EXPECT_EQ(v.agent.postedValues, std::vector<int64_t>({100}));
  // ... and once that is done the viewer goes back to live TV.
  v.RunDeferred();
  EXPECT_EQ(v.main.State, vsLive);
  EXPECT_FALSE(v.windows.fmVisible);
}

TEST_F(ScheduledFixture, ModeSwitchThatDoesNotTakeAnswersFour) {
  v.StartLive();
  v.live.fmOnOk = false;
  Hand(Entry(5, 2));
  v.scheduled->StartRecordingRequested();
  EXPECT_EQ(v.agent.sent, std::vector<int64_t>({4}));
  // A failed switch to FM only has to keep the viewer out of scheduled recording.
  EXPECT_NE(v.main.State, vsScheduledRecording);
}

TEST_F(ScheduledFixture, DiskFullSendsTwoThenFinished) {
  v.StartLive();
  Hand(Entry(0, 3));
  v.scheduled->StartRecordingRequested();
  ASSERT_EQ(v.main.State, vsScheduledRecording);
  // These numbers differ from the time-limit report; the viewer is expected to treat them as a
  // full disk, sending 2 and posting 100 without opening a warning window.
  v.commands->HandleProgress({30, 1000, 200000, true});
  EXPECT_EQ(v.agent.sent, std::vector<int64_t>({2}));
  EXPECT_EQ(v.agent.postedValues, std::vector<int64_t>({100}));
  EXPECT_TRUE(v.windows.warnings.empty());
  EXPECT_EQ(v.main.State, vsLive);
}

}  // namespace
}  // namespace orvel::test
