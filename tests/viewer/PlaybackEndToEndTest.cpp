// The players and time shifting in the real viewer, as a process on the
// virtual card: the recorded list, playing the last recording, and time
// shifting with pause, play and jumps behind live TV; the Playback dialog
// and the queue window.
#include "tests/viewer/ViewerEndToEnd.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace orvel::test {
namespace {

// The numbers of a player's position report: percent, position, duration
// (seconds) and the picture shown (ms on the recording's time line).
struct PlayerReport {
  int percent = -1, position = -1, duration = -1;
  qint64 pictureMs = -1;
};

PlayerReport ReportOf(const QString& line) {
  const QStringList f = line.split(QLatin1Char(' '));
  if (f.size() < 6) return {};
  return {f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toLongLong()};
}

PlayerReport NextReport(ViewerProcess& viewer) { return ReportOf(viewer.WaitFor(QStringLiteral(" play-progress "))); }

// A manual recording made through the commands (Capture, then Stop after
// three seconds); its trace line names the file. Empty on failure.
QString RecordThreeSeconds(ViewerProcess& viewer, MessageTransport& link) {
  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Capture), 0});
  const QString started = viewer.WaitFor(QStringLiteral(" recording "));
  if (started.isEmpty() || viewer.WaitFor(QStringLiteral(" progress 3 ")).isEmpty()) return {};
  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Stop), 0});
  return FileOf(started);
}

// The Playback dialog, as a user works it: both recorded rows marked with
// Ctrl and a click, Add, OK.
const QString kChooseBothRecordings = QStringLiteral(
    "ORVEL_TERVO_UI_SCRIPT=StringGridDoneList ctrl-click 0; StringGridDoneList ctrl-click 1; BitBtnAdd click; "
    "BitBtnOK click");

// A manual recording made through the commands is listed at once; the
// command that plays the last recording plays it with a moving picture. A
// second recording follows; Play opens the Playback dialog with both, and
// choosing both plays them in turn with the queue window open. The list is
// in "PLAYITEMS.LST" after the viewer closed.
TEST(ViewerEndToEnd, RecordingsAreListedPlayedLastAndChosenInThePlaybackDialog) {
  TempProgramFolder folder;
  ASSERT_TRUE(Configure(folder));
  ViewerProcess viewer(folder, {kChooseBothRecordings});
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$")).isEmpty()) << viewer.Trace().toStdString();
  MessageTransport link(QStringLiteral("E2E_PEER"));
  const QString first = RecordThreeSeconds(viewer, link);
  ASSERT_FALSE(first.isEmpty()) << viewer.Trace().toStdString();
  const QString listed = viewer.WaitFor(QStringLiteral(" recorded-item "));
  EXPECT_TRUE(listed.endsWith(QStringLiteral(" recorded-item 0 %1 %2").arg(Configured().firstChannel).arg(first)))
      << listed.toStdString();
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" state 0$")).isEmpty());

  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::PlayLast), 0});
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" state 4$")).isEmpty()) << viewer.Trace().toStdString();
  // A recording of about three seconds reports twice or three times while
  // it plays: the second report is enough to see the picture move.
  const PlayerReport report = NextReport(viewer);
  const PlayerReport later = NextReport(viewer);
  EXPECT_GE(report.duration, 2);
  EXPECT_GT(later.pictureMs, report.pictureMs) << viewer.Trace().toStdString();
  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Stop), 0});
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" state 0$")).isEmpty());

  const QString second = RecordThreeSeconds(viewer, link);
  ASSERT_FALSE(second.isEmpty()) << viewer.Trace().toStdString();
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" state 0$")).isEmpty());
  const QString firstName = QFileInfo(first).fileName();
  const QString secondName = QFileInfo(second).fileName();

  // Posted: the dialog is modal, and a sent command would wait until it closed.
  link.post(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Play), 0});
  const QString dialog = viewer.WaitFor(QStringLiteral(" playback-dialog "));
  EXPECT_TRUE(dialog.endsWith(QStringLiteral(" playback-dialog 2 %1 %2").arg(secondName, firstName)))
      << dialog.toStdString();
  // The recording played alone is a recent file too.
  const QString recent = viewer.WaitFor(QStringLiteral(" playback-dialog-recent "));
  EXPECT_TRUE(recent.endsWith(QStringLiteral(" playback-dialog-recent 1 %1").arg(first))) << recent.toStdString();
  EXPECT_FALSE(viewer.WaitFor(QStringLiteral(" playback-dialog-closed 1 2$")).isEmpty()) << viewer.Trace().toStdString();
  // Add takes the bottom rows first: the older recording plays first, then
  // the queue window opens and the state is entered.
  EXPECT_TRUE(viewer.WaitFor(QStringLiteral(" queue-entry 0 ")).endsWith(first)) << viewer.Trace().toStdString();
  const QString queueWindow = viewer.WaitFor(QStringLiteral(" queue-window "));
  EXPECT_TRUE(queueWindow.endsWith(QStringLiteral(" queue-window %1 %2").arg(firstName, secondName)))
      << queueWindow.toStdString();
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" state 4$")).isEmpty()) << viewer.Trace().toStdString();
  EXPECT_TRUE(viewer.WaitFor(QStringLiteral(" queue-entry 1 "), 3 * kGenerousMs).endsWith(second))
      << viewer.Trace().toStdString();
  EXPECT_GE(NextReport(viewer).duration, 2);
  // After the last entry the queue starts again.
  EXPECT_TRUE(viewer.WaitFor(QStringLiteral(" queue-entry 0 "), 3 * kGenerousMs).endsWith(first));
  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Stop), 0});
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" state 0$")).isEmpty());

  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Exit), 0});
  ASSERT_TRUE(viewer.Finished());
  const auto items = ReadPlayItems(folder.read(QStringLiteral("PLAYITEMS.LST")));
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 2u);
  EXPECT_EQ(items->at(0).file, second);
  EXPECT_EQ(items->at(1).file, first);
  EXPECT_EQ(items->at(1).channel, Configured().firstChannel);
  EXPECT_FALSE(items->at(1).scheduled);
  EXPECT_TRUE(items->at(1).title.isEmpty());
}

// Time shifting: the recording starts, is ready to play after 16 s, plays
// behind live; a pause holds the picture while the recording goes on, play
// goes on from there; a jump keeps 9 s behind the recording; the stop
// deletes both time-shift files.
TEST(ViewerEndToEnd, TimeShiftPausesAndResumesBehindLive) {
  TempProgramFolder folder;
  ASSERT_TRUE(Configure(folder));
  ViewerProcess viewer(folder);
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$")).isEmpty()) << viewer.Trace().toStdString();
  MessageTransport link(QStringLiteral("E2E_PEER"));
  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::TimeShift), 0});
  const QString shifting = viewer.WaitFor(QStringLiteral(" timeshift "));
  ASSERT_FALSE(shifting.isEmpty()) << viewer.Trace().toStdString();
  const QString video = FileOf(shifting);
  EXPECT_TRUE(video.endsWith(QStringLiteral("/ts0.mpv"))) << video.toStdString();
  // Play is refused until enough is recorded.
  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Play), 0});
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" timeshift-ready$"), 2 * kGenerousMs).isEmpty());
  const QStringList beforeReady = viewer.Lines();
  EXPECT_TRUE(beforeReady.filter(QStringLiteral(" state 7")).isEmpty());
  EXPECT_GE(beforeReady.filter(QRegularExpression(QStringLiteral(" progress \\d+ "))).size(), 15);

  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Play), 0});
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" state 7$")).isEmpty()) << viewer.Trace().toStdString();
  PlayerReport playing = NextReport(viewer);
  const PlayerReport moved = NextReport(viewer);
  EXPECT_GT(moved.pictureMs, playing.pictureMs);
  EXPECT_GE(moved.duration, 16);

  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Pause), 0});
  const PlayerReport paused = NextReport(viewer);
  PlayerReport stillPaused;
  for (int i = 0; i < 5; ++i) stillPaused = NextReport(viewer);
  EXPECT_NEAR(double(stillPaused.pictureMs), double(paused.pictureMs), 100.0);
  EXPECT_GE(stillPaused.duration, paused.duration + 4);  // the recording went on

  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Play), 0});
  NextReport(viewer);
  const PlayerReport resumed = NextReport(viewer);
  EXPECT_GT(resumed.pictureMs, stillPaused.pictureMs);
  EXPECT_LT(resumed.pictureMs, stillPaused.pictureMs + 3000);  // on from where it paused

  // Jumps forward stop 9 s behind the recording.
  for (int i = 0; i < 5; ++i) link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Forward), 0});
  PlayerReport jumped;
  for (int i = 0; i < 5; ++i) jumped = NextReport(viewer);  // one report per jump
  EXPECT_LE(jumped.position, jumped.duration - 8) << viewer.Trace().toStdString();
  EXPECT_GE(jumped.position, jumped.duration - 11) << viewer.Trace().toStdString();

  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Stop), 0});
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" state 0$")).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(video));
  EXPECT_FALSE(QFileInfo::exists(video.chopped(1) + QLatin1Char('a')));
  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Exit), 0});
  ASSERT_TRUE(viewer.Finished());
}

}  // namespace
}  // namespace orvel::test
