// The real viewer as a process on the virtual card, offscreen, in a
// temporary program folder; the test plays the agent on the transport.
#include "shared/ScheduledUtility.h"
#include "tests/viewer/ViewerEndToEnd.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

namespace orvel::test {
namespace {

// Two lifetimes of the viewer on one folder. The inner block scopes the first ViewerProcess, so
// that process has ended before the settings files are checked and a second viewer starts on the
// same folder. `tuned` lives outside the block so the restart can be checked against the last
// channel chosen.
TEST(ViewerEndToEnd, StartsLiveChangesChannelsByCommandSavesAndRestores) {
  TempProgramFolder folder;
  int tuned = 0;
  {
    // A fresh TempProgramFolder holds no settings files, so this start is expected to take the
    // first-run path; it is given kStartUpMs because of the channel scan.
    ViewerProcess viewer(folder);
    // The first run scans both channel tables before it is ready.
    ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$"), kStartUpMs).isEmpty()) << viewer.Lines().join('\n').toStdString();
    // Only lines already traced are searched here, without waiting: the first frame must be in the
    // trace by the time " ready" appears.
    EXPECT_FALSE(viewer.Lines().filter(QRegularExpression(QStringLiteral(" first-frame$"))).isEmpty());
    const QString firstRun = viewer.Lines().filter(QStringLiteral("first-run")).value(0);
    ASSERT_FALSE(firstRun.isEmpty());
    // The first-run line ends in the channel number. section(-1) takes its last space-separated
    // word, and toInt yields 0 for a non-number, which the ASSERT_GT below rejects.
    const int first = firstRun.section(QLatin1Char(' '), -1).toInt();
    ASSERT_GT(first, 0) << firstRun.toStdString();

    // The test's own endpoint on the transport; each send addresses the viewer by its window class
    // kViewer.
    MessageTransport link(QStringLiteral("E2E_PEER"));
    link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::NextChannel), 0});
    // ChannelOf reads the third space-separated word, so for a line such as "0.81 channel 7 ..."
    // it returns 7. That only works when one word precedes "channel" in the trace line.
    const QString up = viewer.WaitFor(QStringLiteral(" channel \\d+"));
    ASSERT_FALSE(up.isEmpty());
    // NextChannel is expected to move to a higher channel number than the one the first run
    // settled on.
    EXPECT_GT(ChannelOf(up), first);
    EXPECT_FALSE(viewer.WaitFor(QStringLiteral(" channel-frame$")).isEmpty());
    // A frame of the new station itself, told from the old one by its picture.
    const QString station = viewer.WaitFor(QStringLiteral(" station-frame"));
    // The station-frame line must carry two numbers and then a '#' value, which is what tells the
    // new station's picture apart from the old one's.
    EXPECT_TRUE(station.contains(QRegularExpression(QStringLiteral(" station-frame \\d+ \\d+ #"))))
        << station.toStdString();
    link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::PreviousChannel), 0});
    // The trailing space in the pattern keeps, for example, channel 1 from matching a line about
    // channel 12.
    const QString down = viewer.WaitFor(QStringLiteral(" channel %1 ").arg(first));
    EXPECT_FALSE(down.isEmpty());
    link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::NextChannel), 0});
    // Tuning up once more leaves the viewer off the first channel, so the check after the restart
    // cannot pass merely by landing on the first channel again.
    tuned = ChannelOf(viewer.WaitFor(QStringLiteral(" channel \\d+")));

    // A second start hands over to this one and ends at once.
    QProcess second;
    // The second program gets no arguments and the test's own environment. It must end within
    // kGenerousMs with exit code 0. The Exit sent below still reaching the first viewer shows that
    // the first viewer kept running.
    second.start(QStringLiteral(ORVEL_VIEWER_PROGRAM), {});
    ASSERT_TRUE(second.waitForFinished(kGenerousMs));
    EXPECT_EQ(second.exitCode(), 0);

    // Exit asks the viewer to close itself; Finished then waits for the process to end before its
    // exit code is read.
    link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Exit), 0});
    ASSERT_TRUE(viewer.Finished());
    EXPECT_EQ(viewer.ExitCode(), 0);
  }
  // Both settings files must exist once the first viewer has closed; the first run started from a
  // folder that had neither.
  EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("QelMIRA.cfg"))));
  EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("QelMIRA2.cfg"))));

  // A second start on the same folder must skip the first run and come up on the channel that was
  // tuned last.
  ViewerProcess again(folder);
  ASSERT_FALSE(again.WaitFor(QStringLiteral(" ready$")).isEmpty());
  EXPECT_TRUE(again.Lines().filter(QStringLiteral("first-run")).isEmpty());
  EXPECT_FALSE(again.Lines().filter(QRegularExpression(QStringLiteral(" channel %1 ").arg(tuned))).isEmpty())
      << again.Lines().join('\n').toStdString();
}

// The card goes away while the viewer runs (the virtual card is unplugged
// two seconds into its picture, its stream stopping as a real card's
// does): the viewer closes normally with settings saved, telling the user
// of no fault. Real cards are unplugged in the vivid tests.
TEST(ViewerEndToEnd, CardRemovalClosesTheViewerWithSettingsSaved) {
  TempProgramFolder folder;
  // Configure copies the shared first-run settings into this folder; it fails only when that one
  // first run failed.
  ASSERT_TRUE(Configure(folder));
  // Settings written during the run are newer than this.
  const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
  const QStringList settings = {QStringLiteral("QelMIRA.cfg"), QStringLiteral("QelMIRA2.cfg")};
  // QFileDevice::setFileTime works only on an open file, which is why each file is opened
  // read-write before its time is set back by an hour.
  for (const QString& name : settings) {
    QFile file(folder.file(name));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime));
  }
  // 100 pictures (fields): about two seconds of PAL.
  ViewerProcess viewer(folder, {QStringLiteral("ORVEL_TERVO_VIRTUAL_CARD=unplug-after=100")});
  // kStartUpMs covers the cold start as well as the hundred fields that play before the card goes
  // away.
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" device-removed$"), kStartUpMs).isEmpty())
      << viewer.Lines().join('\n').toStdString();
  // The settings must be saved on this path too, not only when the viewer is closed by Exit.
  EXPECT_FALSE(viewer.WaitFor(QStringLiteral(" settings-saved$")).isEmpty());
  ASSERT_TRUE(viewer.Finished());
  EXPECT_EQ(viewer.ExitCode(), 0);
  // No stream-error line may be traced: removing the card has to read as a normal close.
  EXPECT_TRUE(viewer.Lines().filter(QStringLiteral(" stream-error")).isEmpty()) << "a removal is no fault";
  // The threshold is old plus 60 s, that is 59 minutes before now. A file rewritten during the run
  // passes, while a file still carrying the backdated time fails.
  for (const QString& name : settings)
    EXPECT_GT(QFileInfo(folder.file(name)).lastModified(), old.addSecs(60)) << name.toStdString();
}

TEST(ViewerEndToEnd, ScheduledRequestsAnsweredWithoutRecording) {
  TempProgramFolder folder;
  ASSERT_TRUE(Configure(folder));
  // The agent peer is made before the viewer, so its transport already listens under the agent's
  // window class when the viewer starts.
  AgentPeer agent;
  ViewerProcess viewer(folder);
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$")).isEmpty());

  // A damaged hand-off file: its closing magic is wrong.
  TScheduledItem item;
  item.CaptureSource = 0;
  item.Channel = 4;
  item.Duration = 5;
  // WriteRelayFile writes a valid hand-off entry; the read-modify-write below then changes a
  // single byte of it.
  ASSERT_TRUE(WriteRelayFile(folder.file(QStringLiteral("Relay.rec")), item));
  QByteArray bytes = folder.read(QStringLiteral("Relay.rec"));
  bytes[324] = 0;
  folder.write(QStringLiteral("Relay.rec"), bytes);
  // The answer is checked right after send with no wait, so the test relies on the SRM_RESULT
  // reply having been handled by the time send returns.
  agent.transport.send(kViewer, Message{SRM_START_RECORDING, 0, 0});
  // Exactly one answer, and it is 3; the same value comes back for a request made during a manual
  // recording.
  EXPECT_EQ(agent.results, std::vector<int64_t>({3}));
  // The viewer is still live and answers the next command.
  agent.transport.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Exit), 0});
  ASSERT_TRUE(viewer.Finished());
  EXPECT_EQ(viewer.ExitCode(), 0);
}

TEST(ViewerEndToEnd, TVEntryOnACardWithoutTunerAnswersFour) {
  TempProgramFolder folder;
  AgentPeer agent;
  TScheduledItem item;
  // CaptureSource is 1 here, where the other tests use 0; the fake card's no-tuner setting is what
  // makes this entry fail.
  item.CaptureSource = 1;
  item.Channel = 4;
  item.Duration = 5;
  ASSERT_TRUE(WriteRelayFile(folder.file(QStringLiteral("Relay.rec")), item));
  // Started as the agent starts it: the viewer asks itself at the end of its
  // start-up.
  ViewerProcess viewer(folder, {QStringLiteral("ORVEL_TERVO_VIRTUAL_CARD=no-tuner")}, {QStringLiteral("SREC_TV")});
  // The extra start argument SREC_TV makes the viewer read Relay.rec by itself, so no
  // SRM_START_RECORDING is sent in this test.
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$")).isEmpty());
  // qWaitFor keeps the event loop running, so the peer's handler can receive the reply the viewer
  // sends after it is ready.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !agent.results.empty(); }, kGenerousMs));
  EXPECT_EQ(agent.results, std::vector<int64_t>({4}));
  agent.transport.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Exit), 0});
  ASSERT_TRUE(viewer.Finished());
}

TEST(ViewerEndToEnd, ManualRecordingByCommandsWritesAFileThatDecodes) {
  TempProgramFolder folder;
  ASSERT_TRUE(Configure(folder));
  ViewerProcess viewer(folder);
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$")).isEmpty()) << viewer.Lines().join('\n').toStdString();
  MessageTransport link(QStringLiteral("E2E_PEER"));
  // Capture starts a recording with the configured defaults; the file it writes is named at the
  // end of the " recording " line.
  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Capture), 0});
  const QString started = viewer.WaitFor(QStringLiteral(" recording "));
  ASSERT_FALSE(started.isEmpty()) << viewer.Lines().join('\n').toStdString();
  // The test waits for the progress line with 3 before stopping, so the recording has run for a
  // while; the duration check below expects at least 2.0.
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" progress 3 ")).isEmpty());
  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Stop), 0});
  const QString recorded = viewer.WaitFor(QStringLiteral(" recorded "));
  ASSERT_FALSE(recorded.isEmpty());
  // The file reported when the recording ends must be the one announced when it began.
  EXPECT_EQ(FileOf(recorded), FileOf(started));
  EXPECT_FALSE(viewer.WaitFor(QStringLiteral(" state 0$")).isEmpty());

  // ProbeFile returns a Probe with decoded false when ffprobe fails, times out or reports no
  // streams.
  const Probe probe = ProbeFile(FileOf(recorded));
  ASSERT_TRUE(probe.decoded) << FileOf(recorded).toStdString();
  // The default recording: picture and sound, about as long as it ran.
  EXPECT_FALSE(probe.streams.filter(QRegularExpression(QStringLiteral("^video "))).isEmpty()) << probe.streams.join(',').toStdString();
  EXPECT_FALSE(probe.streams.filter(QRegularExpression(QStringLiteral("^audio "))).isEmpty()) << probe.streams.join(',').toStdString();
  EXPECT_GE(probe.duration, 2.0);
  // DecodesCleanly fails on a non-zero exit and on any error text from ffmpeg, even when ffmpeg
  // itself exits with 0.
  EXPECT_TRUE(DecodesCleanly(FileOf(recorded)));

  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Exit), 0});
  ASSERT_TRUE(viewer.Finished());
  EXPECT_EQ(viewer.ExitCode(), 0);
}

TEST(ViewerEndToEnd, SnapshotCommandsFillTheSnapshotList) {
  TempProgramFolder folder;
  ASSERT_TRUE(Configure(folder));
  ViewerProcess viewer(folder);
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$")).isEmpty()) << viewer.Lines().join('\n').toStdString();
  // A snapshot needs a picture.
  if (viewer.Lines().filter(QStringLiteral(" first-frame")).isEmpty()) {
    ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" first-frame$")).isEmpty());
  }
  MessageTransport link(QStringLiteral("E2E_PEER"));
  // Each Snapshot command must trace a line ending in "snapshot 1 <count>", so the last number
  // goes 1 and then 2 as the list fills.
  for (int count = 1; count <= 2; ++count) {
    link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Snapshot), 0});
    EXPECT_TRUE(viewer.WaitFor(QStringLiteral(" snapshot ")).endsWith(QStringLiteral(" snapshot 1 %1").arg(count)))
        << viewer.Lines().join('\n').toStdString();
  }
  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Exit), 0});
  ASSERT_TRUE(viewer.Finished());
  EXPECT_EQ(viewer.ExitCode(), 0);
}

TEST(ViewerEndToEnd, ScheduledRecordingRecordsTheEntrysChannelAndFormatForItsDuration) {
  TempProgramFolder folder;
  ASSERT_TRUE(Configure(folder));
  AgentPeer agent;
  ViewerProcess viewer(folder);
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$")).isEmpty()) << viewer.Lines().join('\n').toStdString();
  // Configured() hands back the static made on its first call, so no second first run takes place
  // here.
  const int first = Configured().firstChannel;
  // Another station to record: the next one up; then back to the first.
  agent.transport.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::NextChannel), 0});
  const int other = ChannelOf(viewer.WaitFor(QStringLiteral(" channel \\d+")));
  ASSERT_GT(other, first);
  agent.transport.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::PreviousChannel), 0});
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" channel %1 ").arg(first)).isEmpty());

  // Every field the recording depends on is set explicitly. FileName has no extension, which is
  // why the checks below use startsWith.
  TScheduledItem item;
  item.CaptureSource = 0;  // the antenna table
  item.Channel = other;
  item.Duration = 4;
  item.CaptureFormat = 0;  // MPEG-1
  item.CaptureWidth = 352;
  item.CaptureHeight = 288;
  item.BitRate = 1500;
  item.FrameRate = 5;
  item.AudioOption = 0;
  item.DateTimeFileName = false;
  item.FileName = folder.file(QStringLiteral("evening"));
  ASSERT_TRUE(WriteRelayFile(folder.file(QStringLiteral("Relay.rec")), item));
  agent.transport.send(kViewer, Message{SRM_START_RECORDING, 0, 0});

  const QString started = viewer.WaitFor(QStringLiteral(" recording "));
  ASSERT_FALSE(started.isEmpty()) << viewer.Lines().join('\n').toStdString();
  EXPECT_TRUE(FileOf(started).startsWith(item.FileName)) << started.toStdString();
  // The entry's station is tuned for the recording.
  const qsizetype at = viewer.Lines().indexOf(started);
  const QStringList before = viewer.Lines().mid(0, at);
  EXPECT_EQ(ChannelOf(before.filter(QRegularExpression(QStringLiteral(" channel \\d+ "))).last()), other);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !agent.results.empty(); }, kGenerousMs));
  // A started scheduled recording answers once, with 100.
  EXPECT_EQ(agent.results, std::vector<int64_t>({100}));
  const QString recorded = viewer.WaitFor(QStringLiteral(" recorded "));
  ASSERT_FALSE(recorded.isEmpty());
  EXPECT_EQ(FileOf(recorded), FileOf(started));
  // Listed as a scheduled item of the entry's channel, and saved at once.
  const QString listed = viewer.Lines().filter(QStringLiteral(" recorded-item ")).value(0);
  // The listed line carries 1, then the entry's channel, then the file, in that order.
  EXPECT_TRUE(listed.endsWith(QStringLiteral(" recorded-item 1 %1 %2").arg(other).arg(FileOf(started))))
      << listed.toStdString();
  // ReadPlayItems gives nothing for a missing file or a broken frame, which the ASSERT_TRUE on the
  // optional catches.
  const auto items = ReadPlayItems(folder.read(QStringLiteral("PLAYITEMS.LST")));
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 1u);
  EXPECT_TRUE(items->front().scheduled);
  EXPECT_EQ(items->front().title, QStringLiteral("Scheduled"));
  EXPECT_EQ(items->front().channel, other);
  // Afterwards the viewer is back on live TV and on the channel it showed.
  EXPECT_FALSE(viewer.WaitFor(QStringLiteral(" state 0$")).isEmpty());
  // The lines from the start of the recording up to, but not including, the " recorded " line. For
  // example, with the start at index 40 and " recorded " at 55, mid(40, 15) covers indices 40 to
  // 54.
  const QStringList untilEnd = viewer.Lines().mid(at, viewer.Lines().indexOf(recorded) - at);
  EXPECT_EQ(ChannelOf(untilEnd.filter(QRegularExpression(QStringLiteral(" channel \\d+ "))).value(0)), first)
      << untilEnd.join('\n').toStdString();

  const Probe probe = ProbeFile(FileOf(recorded));
  ASSERT_TRUE(probe.decoded);
  EXPECT_TRUE(probe.format.contains(QStringLiteral("mpeg"))) << probe.format.toStdString();
  // ProbeFile writes streams as "<type> <codec> <width>x<height>", so this exact text matches the
  // codec and size set in the entry.
  EXPECT_TRUE(probe.streams.contains(QStringLiteral("video mpeg1video 352x288"))) << probe.streams.join(',').toStdString();
  EXPECT_FALSE(probe.streams.filter(QRegularExpression(QStringLiteral("^audio "))).isEmpty());
  // The container's own duration must lie within 1.5 s of the entry's four seconds.
  EXPECT_NEAR(probe.duration, item.Duration, 1.5);
  EXPECT_TRUE(DecodesCleanly(FileOf(recorded)));

  agent.transport.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Exit), 0});
  ASSERT_TRUE(viewer.Finished());
}

TEST(ViewerEndToEnd, RequestDuringAManualRecordingAnswersThreeAndChangesNothing) {
  TempProgramFolder folder;
  ASSERT_TRUE(Configure(folder));
  AgentPeer agent;
  ViewerProcess viewer(folder);
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$")).isEmpty());
  agent.transport.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Capture), 0});
  const QString started = viewer.WaitFor(QStringLiteral(" recording "));
  ASSERT_FALSE(started.isEmpty());

  TScheduledItem item;
  item.CaptureSource = 0;
  item.Channel = 5;
  item.Duration = 2;
  item.FileName = folder.file(QStringLiteral("never"));
  ASSERT_TRUE(WriteRelayFile(folder.file(QStringLiteral("Relay.rec")), item));
  // Only lines traced after this count are examined later, so the manual recording's own start
  // lines are left out.
  const qsizetype linesBefore = viewer.Lines().size();
  agent.transport.send(kViewer, Message{SRM_START_RECORDING, 0, 0});
  EXPECT_EQ(agent.results, std::vector<int64_t>({3}));

  // The manual recording goes on untouched: same state, same channel.
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" progress 2 ")).isEmpty());
  // None of the lines since the request may be a state, channel or recording line; any one of them
  // would mean the request touched the running recording.
  const QStringList since = viewer.Lines().mid(linesBefore);
  EXPECT_TRUE(since.filter(QRegularExpression(QStringLiteral(" (state|channel|recording) "))).isEmpty())
      << since.join('\n').toStdString();
  agent.transport.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Stop), 0});
  const QString recorded = viewer.WaitFor(QStringLiteral(" recorded "));
  EXPECT_EQ(FileOf(recorded), FileOf(started));
  EXPECT_TRUE(ProbeFile(FileOf(recorded)).decoded);
  // No file starting with the entry's name "never" may have been created in the folder.
  EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("never*")}).isEmpty());

  agent.transport.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Exit), 0});
  ASSERT_TRUE(viewer.Finished());
}

// OrvelTervo run with words that open no window (--command, --record): its
// exit code and what it wrote on standard error.
struct CommandRun {
  // -1 stands for a run that did not finish within the timeout or did not exit normally; err then
  // stays empty when the timeout was reached.
  int exitCode = -1;
  QString err;
};
// Starts the program with the folder's viewer environment but without a display, then waits for it
// to end. When the timeout passes, the QProcess is destroyed while still running, which kills the
// process.
CommandRun RunViewerCommand(const TempProgramFolder& folder, const QStringList& args, int timeoutMs = kGenerousMs) {
  QProcess process;
  QProcessEnvironment env = ViewerProcess::Environment(folder);
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));  // these need no display at all
  env.remove(QStringLiteral("DISPLAY"));
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(ORVEL_VIEWER_PROGRAM), args);
  CommandRun run;
  if (!process.waitForFinished(timeoutMs)) return run;
  // A crash counts as -1, so it never passes for exit code 0 or 1.
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

CommandRun ShellCommand(const TempProgramFolder& folder, const QString& words) {
  // The words are split on single spaces, so "channel-up" becomes the arguments "--command
  // channel-up".
  return RunViewerCommand(folder, QStringList{QStringLiteral("--command")} + words.split(QLatin1Char(' ')));
}

TEST(ViewerEndToEnd, TheRunningViewerIsDrivenFromTheShell) {
  TempProgramFolder folder;
  ASSERT_TRUE(Configure(folder));
  ViewerProcess viewer(folder);
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$")).isEmpty()) << viewer.Lines().join('\n').toStdString();
  if (viewer.Lines().filter(QStringLiteral(" first-frame")).isEmpty()) {
    ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" first-frame$")).isEmpty());
  }
  // The command runs while the viewer is live and must exit with 0; its effect is then checked in
  // the viewer's own trace.
  const CommandRun up = ShellCommand(folder, QStringLiteral("channel-up"));
  EXPECT_EQ(up.exitCode, 0) << up.err.toStdString();
  const int tuned = ChannelOf(viewer.WaitFor(QStringLiteral(" channel \\d+")));
  EXPECT_GT(tuned, Configured().firstChannel);

  const CommandRun stop = ShellCommand(folder, QStringLiteral("stop"));
  // A command that cannot run in the current state exits with 1 and names both the command and the
  // state on standard error.
  EXPECT_EQ(stop.exitCode, 1);
  EXPECT_TRUE(stop.err.contains(QStringLiteral("\"stop\" is not possible now: the viewer is in live TV")))
      << stop.err.toStdString();
  const CommandRun snapshot = ShellCommand(folder, QStringLiteral("snapshot"));
  EXPECT_EQ(snapshot.exitCode, 0) << snapshot.err.toStdString();
  // This is the first snapshot of the run, so the line ends in "snapshot 1 1".
  EXPECT_TRUE(viewer.WaitFor(QStringLiteral(" snapshot ")).endsWith(QStringLiteral(" snapshot 1 1")));

  const CommandRun quit = ShellCommand(folder, QStringLiteral("quit"));
  EXPECT_EQ(quit.exitCode, 0) << quit.err.toStdString();
  EXPECT_FALSE(viewer.WaitFor(QStringLiteral(" settings-saved$")).isEmpty());
  ASSERT_TRUE(viewer.Finished());
  EXPECT_EQ(viewer.ExitCode(), 0);
  // The channel chosen from the shell was saved.
  EXPECT_NE(folder.read(QStringLiteral("QelMIRA2.cfg")), Configured().channelSettings);

  // Once the viewer has ended, a command finds no one to send to: it exits with 1 and says so.
  const CommandRun nobody = ShellCommand(folder, QStringLiteral("mute"));
  EXPECT_EQ(nobody.exitCode, 1);
  EXPECT_TRUE(nobody.err.contains(QStringLiteral("no viewer is running"))) << nobody.err.toStdString();
}

// A recording folder that cannot be written (here a plain file stands where
// the folder was): the shell hears that the recording did not start, the
// warning names the folder and the reason, the live picture goes on through
// channel changes, and once the folder is back a recording starts.
TEST(ViewerEndToEnd, ARecordingThatCannotStartIsReportedAndLeavesLiveTV) {
  TempProgramFolder folder;
  // Configure rewrites the saved recording folder to point at this path, and the folder itself is
  // created after that.
  const QString videos = folder.file(QStringLiteral("videos"));
  ASSERT_TRUE(Configure(folder, videos));
  ASSERT_TRUE(QDir().mkpath(videos));
  ViewerProcess viewer(folder);
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$")).isEmpty()) << viewer.Trace().toStdString();
  // The folder is replaced by a plain file only after " ready", so start-up still sees a folder
  // that can be written.
  ASSERT_TRUE(QDir(videos).removeRecursively());
  folder.write(QStringLiteral("videos"), "not a folder");

  // Both commands must be refused in the same way, and each run must leave the viewer able to
  // change channel afterwards.
  for (const QString& command : {QStringLiteral("record"), QStringLiteral("time-shift")}) {
    const CommandRun run = ShellCommand(folder, command);
    EXPECT_EQ(run.exitCode, 1) << command.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("The viewer showed a warning while it ran \"%1\" and is now in live TV.").arg(command)))
        << run.err.toStdString();
    const QString warning = viewer.WaitFor(QStringLiteral(" warning "));
    // The reason text is built from strerror(ENOTDIR) with the same local conversion, so the
    // expected wording follows the host's C library and locale.
    EXPECT_TRUE(warning.endsWith(QStringLiteral("Cannot set output filename... / Cannot write into the folder %1: %2.")
                                     .arg(videos, QString::fromLocal8Bit(std::strerror(ENOTDIR)))))
        << warning.toStdString();
    // The first command closes the warning, the second changes the channel.
    EXPECT_EQ(ShellCommand(folder, QStringLiteral("channel-up")).exitCode, 1);
    EXPECT_EQ(ShellCommand(folder, QStringLiteral("channel-up")).exitCode, 0);
    // A channel-frame line after the change shows that the live picture is still running after the
    // refusal.
    EXPECT_FALSE(viewer.WaitFor(QStringLiteral(" channel-frame$")).isEmpty()) << "no live picture after the refusal";
  }

  // The plain file is removed and the folder recreated; the same record command must then start a
  // recording inside that folder.
  ASSERT_TRUE(QFile::remove(videos));
  ASSERT_TRUE(QDir().mkpath(videos));
  const CommandRun record = ShellCommand(folder, QStringLiteral("record"));
  EXPECT_EQ(record.exitCode, 0) << record.err.toStdString();
  const QString started = viewer.WaitFor(QStringLiteral(" recording "));
  EXPECT_TRUE(FileOf(started).startsWith(videos + QLatin1Char('/'))) << started.toStdString();
  EXPECT_EQ(ShellCommand(folder, QStringLiteral("stop")).exitCode, 0);
  EXPECT_FALSE(viewer.WaitFor(QStringLiteral(" recorded ")).isEmpty());
  EXPECT_EQ(ShellCommand(folder, QStringLiteral("quit")).exitCode, 0);
  ASSERT_TRUE(viewer.Finished());
}

TEST(ViewerEndToEnd, RecordingFromTheCommandLineWritesADvdFile) {
  TempProgramFolder folder;
  ASSERT_TRUE(Configure(folder));
  const QString file = folder.file(QStringLiteral("clip.mpg"));
  // The timeout is 4 * kGenerousMs because a five-second recording plus start-up has to fit inside
  // it.
  const CommandRun record = RunViewerCommand(
      folder, {QStringLiteral("--record"), QStringLiteral("5"), QStringLiteral("--format"), QStringLiteral("dvd"),
               QStringLiteral("--output"), file}, 4 * kGenerousMs);
  // 3: a busy machine dropped pictures, which the last line then counts.
  ASSERT_TRUE(record.exitCode == 0 || record.exitCode == 3) << record.err.toStdString();
  // Exit code 3 must appear exactly when standard error reports dropped pictures, and never
  // otherwise.
  EXPECT_EQ(record.exitCode == 3, record.err.contains(QStringLiteral(" dropped, "))) << record.err.toStdString();
  // The file's own length, five seconds give or take the one-second tick.
  const QRegularExpression recorded(QStringLiteral("recorded ([0-9.]+) s, [0-9]+ pictures.*: ") +
                                    QRegularExpression::escape(file));
  const QRegularExpressionMatch lastLine = recorded.match(record.err);
  ASSERT_TRUE(lastLine.hasMatch()) << record.err.toStdString();
  EXPECT_NEAR(lastLine.captured(1).toDouble(), 5.0, 1.0) << record.err.toStdString();
  const Probe probe = ProbeFile(file);
  ASSERT_TRUE(probe.decoded);
  // A DVD program stream with its navigation packets, in the standard of the
  // station: 720x576 for PAL, 720x480 for NTSC.
  EXPECT_EQ(probe.format, QStringLiteral("mpeg"));
  // Exactly three streams are expected: navigation data, AC-3 sound and MPEG-2 picture.
  EXPECT_EQ(probe.streams.size(), 3) << probe.streams.join(',').toStdString();
  EXPECT_TRUE(probe.streams.contains(QStringLiteral("data dvd_nav_packet"))) << probe.streams.join(',').toStdString();
  EXPECT_TRUE(probe.streams.contains(QStringLiteral("audio ac3"))) << probe.streams.join(',').toStdString();
  EXPECT_FALSE(probe.streams.filter(QRegularExpression(QStringLiteral("^video mpeg2video 720x(576|480)$"))).isEmpty())
      << probe.streams.join(',').toStdString();
  EXPECT_NEAR(probe.duration, 5.0, 0.6);

  // The disc of the other standard is refused before it starts, and says why.
  const bool pal = probe.streams.contains(QStringLiteral("video mpeg2video 720x576"));
  const QString other = folder.file(QStringLiteral("other.mpg"));
  const CommandRun refused = RunViewerCommand(
      folder, {QStringLiteral("--record"), QStringLiteral("5"), QStringLiteral("--format"),
               pal ? QStringLiteral("dvd-ntsc") : QStringLiteral("dvd-pal"), QStringLiteral("--output"), other},
      4 * kGenerousMs);
  EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
  EXPECT_TRUE(refused.err.contains(pal ? QStringLiteral("DVD (NTSC) needs a 525-line")
                                       : QStringLiteral("DVD (PAL) needs a 625-line")))
      << refused.err.toStdString();
  // The refusal happens before any file is opened, so the output path must not exist.
  EXPECT_FALSE(QFileInfo::exists(other));

  // Ctrl+C ends a recording early with a file that plays; meanwhile the
  // recorder is no viewer to the shell's commands.
  const QString stopped = folder.file(QStringLiteral("stopped.mpg"));
  QProcess early;
  early.setProcessEnvironment(ViewerProcess::Environment(folder));
  // Unlike RunViewerCommand, this run keeps the full viewer environment and runs in the
  // background, so it can be interrupted while it records.
  early.start(QStringLiteral(ORVEL_VIEWER_PROGRAM), {QStringLiteral("--record"), QStringLiteral("60"),
                                                      QStringLiteral("--format"), QStringLiteral("mpeg1"),
                                                      QStringLiteral("--output"), stopped});
  QString said;
  // Standard error is collected on every poll. The wait also ends if the recorder quits early, and
  // the checks that follow then fail with its output attached.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    said += QString::fromUtf8(early.readAllStandardError());
    return said.contains(QStringLiteral("recording 60 s to ")) || early.state() == QProcess::NotRunning;
  }, 4 * kGenerousMs)) << said.toStdString();
  // A shell command sent while the recorder runs must exit with 1.
  EXPECT_EQ(ShellCommand(folder, QStringLiteral("mute")).exitCode, 1);
  // Three seconds of recording before SIGINT is what gives the lower bound of 2.0 s on the stopped
  // file.
  QTest::qWait(3000);
  ::kill(pid_t(early.processId()), SIGINT);
  ASSERT_TRUE(early.waitForFinished(kGenerousMs));
  said += QString::fromUtf8(early.readAllStandardError());
  // The interrupted run may end with 0, or with 3 when pictures were dropped, just as the timed
  // run above.
  EXPECT_TRUE(early.exitCode() == 0 || early.exitCode() == 3) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("stopped after "))) << said.toStdString();
  const Probe stoppedProbe = ProbeFile(stopped);
  ASSERT_TRUE(stoppedProbe.decoded);
  EXPECT_GE(stoppedProbe.duration, 2.0);
  // The upper bound of 30 s, well under the 60 s asked for, shows that SIGINT ended the recording
  // early.
  EXPECT_LE(stoppedProbe.duration, 30.0);
  EXPECT_TRUE(DecodesCleanly(stopped));

  // Never over a file that exists.
  const CommandRun again = RunViewerCommand(
      folder, {QStringLiteral("--record"), QStringLiteral("5"), QStringLiteral("--output"), file}, 4 * kGenerousMs);
  // This run names clip.mpg, which the first run wrote, without a --format; it must refuse and
  // leave that file as it is.
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_TRUE(again.err.contains(QStringLiteral("exists already"))) << again.err.toStdString();
}

}  // namespace
}  // namespace orvel::test

// The application object exists before any test runs, so QProcess, the transports and QTest's
// waits have a Qt application to process their events.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
