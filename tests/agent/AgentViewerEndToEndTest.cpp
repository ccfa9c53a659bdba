// The real agent and the real viewer together: the viewer's Schedule command
// opens the agent's Insert dialog, entries made in that dialog (through its
// model, as a user's clicks would) are handed to the viewer on the virtual
// card, the recording's file plays, and a recording the viewer cannot make
// ends up in the agent's log. The agent runs in this process, as its
// program does; the viewer is build/bin/OrvelTervo in a temporary program
// folder.
#include "agent/SetScheduledRecordForm.h"
#include "apps/agent/AgentProgram.h"
#include "shared/ProtocolMessages.h"
#include "shared/platform/MessageTransport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewerProcess.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel::agent {
namespace {

const QString kViewer = QString::fromLatin1(kViewerWindowClass);
constexpr int64_t kScheduleCommand = 10;
constexpr int64_t kStartRecordingCommand = 1001;
constexpr int64_t kStopRecordingCommand = 1002;

// What the user enters in the Insert dialog.
struct UserEntry {
  int secondsAhead;
  int durationSeconds;
  int channel;
};

// Plays the user on the next Insert dialog that opens: the dialog runs its
// own event loop, so it is filled from a timer inside that loop.
class DialogUser : public QObject {
 public:
  DialogUser(TFormMainWindow& window, UserEntry entry) : window_(window), entry_(entry) {
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &DialogUser::Poll);
    timer_.start();
  }
  bool Done() const { return done_; }

 private:
  void Poll() {
    TFormSetScheduledRecord* form = window_.OpenEntryDialog();
    if (form == nullptr || done_) return;
    TSetScheduledRecordModel& model = form->Model();
    const QDateTime start = QDateTime::currentDateTime().addSecs(entry_.secondsAhead);
    model.SelectSource(0);
    model.SetSpin(EntrySpin::Channel, entry_.channel);
    model.SelectFormat(0);  // MPEG 1
    model.SetDate(start.date().year(), start.date().month(), start.date().day());
    model.SetSpin(EntrySpin::Hour, start.time().hour());
    model.SetSpin(EntrySpin::Minute, start.time().minute());
    model.SetSpin(EntrySpin::Second, start.time().second());
    model.SetSpin(EntrySpin::DurationHour, 0);
    model.SetSpin(EntrySpin::DurationMinute, 0);
    model.SetSpin(EntrySpin::DurationSecond, entry_.durationSeconds);
    form->Sync();
    done_ = true;
    timer_.stop();
    form->OkClicked();
  }

  TFormMainWindow& window_;
  UserEntry entry_;
  QTimer timer_;
  bool done_ = false;
};

// Seconds of media ffprobe finds in the file, and whether ffmpeg decodes
// all of it without an error; -1 when the file does not open.
double PlayableSeconds(const QString& file) {
  QProcess decode;
  decode.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                                          QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
  if (!decode.waitForFinished(60000) || decode.exitCode() != 0 || !decode.readAllStandardError().trimmed().isEmpty())
    return -1;
  QProcess probe;
  probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                          QStringLiteral("format=duration"), QStringLiteral("-of"),
                                          QStringLiteral("csv=p=0"), file});
  if (!probe.waitForFinished(test::kGenerousMs) || probe.exitCode() != 0) return -1;
  return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble();
}

TEST(AgentViewerEndToEndTest, EntriesFromTheInsertDialogAreRecordedByTheViewerAndFailuresLogged) {
  test::TempProgramFolder folder;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.file(QStringLiteral("config"))));
  test::ViewerProcess viewer(folder);
  // A first run: the viewer scans its channel tables before it is ready.
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$"), 180000).isEmpty()) << viewer.Trace().toStdString();
  const QString firstRun = viewer.Trace().split(QLatin1Char('\n')).filter(QStringLiteral("first-run")).value(0);
  const int channel = firstRun.section(QLatin1Char(' '), -1).toInt();
  ASSERT_GT(channel, 0) << viewer.Trace().toStdString();

  MessageTransport transport(QString::fromLatin1(kAgentWindowClass));
  ASSERT_TRUE(transport.listen());
  AgentProgram agent(transport);
  TFormMainWindow& window = agent.Window();
  const QString recordings = folder.file(QStringLiteral("recordings/"));
  window.EditOutputFolder()->setText(recordings);
  window.ApplySetup();
  ASSERT_EQ(agent.Schedule().OutputFolder(), recordings);
  agent.Start(false);

  // The viewer's Schedule command opens the agent's Insert dialog.
  MessageTransport user(QStringLiteral("E2E_USER"));
  DialogUser first(window, {6, 5, channel});
  user.send(kViewer, Message{SRM_COMMAND, kScheduleCommand, 0});
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.Done() && !window.Model().EntryDialogOpen(); }, test::kEventWaitMs));
  ASSERT_EQ(agent.Schedule().ItemCount(), 1);

  const QString recording = viewer.WaitFor(QStringLiteral(" recording "), test::kStepWaitMs);
  ASSERT_FALSE(recording.isEmpty()) << viewer.Trace().toStdString();
  const QString recorded = viewer.WaitFor(QStringLiteral(" recorded "), test::kGenerousMs).section(QLatin1Char(' '), 2);
  ASSERT_FALSE(recorded.isEmpty()) << viewer.Trace().toStdString();
  EXPECT_TRUE(recorded.startsWith(recordings)) << recorded.toStdString();
  EXPECT_TRUE(QFileInfo(recorded).completeBaseName().contains(QRegularExpression(QStringLiteral("^\\d{8}_\\d{6}"))));
  EXPECT_EQ(agent.Schedule().ItemCount(), 0);  // the once-only entry left the list when it started
  // The finished recording is in the log, named by its entry.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !agent.Schedule().LogLines().isEmpty(); }, test::kStepWaitMs));
  EXPECT_TRUE(agent.Schedule().LogLines().first().contains(QStringLiteral(" : Recording finished: ")))
      << agent.Schedule().LogLines().first().toStdString();

  // The second entry comes due while the user records by hand: the viewer
  // cannot take it, and the agent logs that.
  DialogUser second(window, {8, 5, channel});
  user.send(kViewer, Message{SRM_COMMAND, kScheduleCommand, 0});
  ASSERT_TRUE(QTest::qWaitFor([&] { return second.Done() && !window.Model().EntryDialogOpen(); }, test::kEventWaitMs));
  ASSERT_EQ(agent.Schedule().ItemCount(), 1);
  user.send(kViewer, Message{SRM_COMMAND, kStartRecordingCommand, 0});
  ASSERT_TRUE(QTest::qWaitFor([&] { return agent.Schedule().LogLines().size() > 1; }, test::kStepWaitMs));
  user.send(kViewer, Message{SRM_COMMAND, kStopRecordingCommand, 0});

  const QStringList log = agent.Schedule().LogLines();
  ASSERT_EQ(log.size(), 2) << log.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(log.last().endsWith(QStringLiteral(" : PVR can not be executed..."))) << log.last().toStdString();
  EXPECT_EQ(window.MemoLog()->toPlainText(), log.join(QLatin1Char('\n')));

  const double seconds = PlayableSeconds(recorded);
  EXPECT_GT(seconds, 3.5) << recorded.toStdString();
  EXPECT_LT(seconds, 7.0);

  user.send(kViewer, Message{SRM_COMMAND, 1, 0});
  agent.Stop();
  EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("slog.txt"))));
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace orvel::agent

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
