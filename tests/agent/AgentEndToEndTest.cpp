// The agent as a real process: an entry added from the command line comes
// due, is handed to a stand-in viewer through "Relay.rec" and the messages,
// the viewer's answers are logged and shown as desktop notices (to a fake
// notification service on a private bus), and a quit request ends the agent
// with its files saved. The schedule is edited and listed from the command
// line.
#include "agent/ScheduledInfo.h"
#include "shared/ProtocolMessages.h"
#include "shared/WarningBox.h"
#include "shared/platform/Clock.h"
#include "shared/platform/MessageTransport.h"
#include "tests/support/FakeNotificationService.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel::agent {
namespace {

bool WaitForLine(QProcess& process, const QString& prefix, QString* line, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeoutMs) {
    while (process.canReadLine()) {
      const QString text = QString::fromUtf8(process.readLine()).trimmed();
      if (text.startsWith(prefix)) {
        if (line) *line = text;
        return true;
      }
    }
    process.waitForReadyRead(200);
  }
  return false;
}

// Runs the agent's command line to its end; its exit code and output.
struct CommandRun {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};
CommandRun RunAgentCommand(const QString& agentProgram, const QStringList& arguments) {
  QProcess command;
  command.start(agentProgram, arguments);
  CommandRun run;
  if (!command.waitForFinished(10000)) return run;
  run.exitCode = command.exitCode();
  run.out = command.readAllStandardOutput();
  run.err = command.readAllStandardError();
  return run;
}

// The agent must be running and have read its list before an entry added
// this far ahead is due, or it logs the entry as out of date: room for a
// loaded machine to run the adding command and start the agent.
constexpr int kLeadSeconds = 10;

// Adds an entry through the agent's command line, a few seconds ahead unless
// told otherwise.
void AddEntrySoon(const QString& agentProgram, const QString& source, int secondsAhead = kLeadSeconds) {
  const QString start =
      QDateTime::currentDateTime().addSecs(secondsAhead).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const CommandRun add = RunAgentCommand(
      agentProgram, {QStringLiteral("--add"), QStringLiteral("--start"), start, QStringLiteral("--duration"),
                     QStringLiteral("30"), QStringLiteral("--source"), source, QStringLiteral("--channel"),
                     QStringLiteral("3"), QStringLiteral("--format"), QStringLiteral("1")});
  ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
}

// The desktop's session bus for the agents this test starts, with a fake
// notification service on it.
struct NoticeBoard {
  test::PrivateBus bus;
  std::unique_ptr<test::FakeNotificationService> service;
  NoticeBoard() {
    if (bus.address().isEmpty()) return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    service = std::make_unique<test::FakeNotificationService>(bus.address());
  }
  ~NoticeBoard() { qunsetenv("DBUS_SESSION_BUS_ADDRESS"); }
  bool Ready() const { return service && service->Registered(); }
  QStringList Summaries(int count) const {
    QStringList summaries;
    if (!service->WaitForNotices(count, 10000)) return summaries;
    for (const test::ReceivedNotice& n : service->Received()) summaries << n.summary;
    return summaries;
  }
};

void QuitAgent(QProcess& agent) {
  MessageTransport quitter(QStringLiteral("TEST_QUITTER"));
  quitter.post(QString::fromLatin1(kAgentWindowClass), {SRM_QUIT, 0, 0});
  ASSERT_TRUE(agent.waitForFinished(10000));
  EXPECT_EQ(agent.exitCode(), 0);
}

QStringList LogLines(const test::TempProgramFolder& folder) {
  return QString::fromUtf8(folder.read(QStringLiteral("slog.txt"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

TEST(AgentEndToEndTest, ADueEntryIsHandedToTheViewerAndItsAnswersAreLogged) {
  if (!test::PrivateBus::Available()) GTEST_SKIP() << "no dbus-daemon";
  NoticeBoard notices;
  ASSERT_TRUE(notices.Ready());
  test::TempProgramFolder folder;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.file(QStringLiteral("config"))));
  QProcess viewer;
  viewer.start(QStringLiteral(ORVEL_FAKE_VIEWER), {QStringLiteral("3")});  // answers "cannot record"
  ASSERT_TRUE(WaitForLine(viewer, QStringLiteral("ready"), nullptr, 10000));
  AddEntrySoon(QStringLiteral(ORVEL_AGENT_PROGRAM), QStringLiteral("5"));

  QProcess agent;
  agent.start(QStringLiteral(ORVEL_AGENT_PROGRAM), {});
  ASSERT_TRUE(agent.waitForStarted(10000));
  ASSERT_TRUE(QTest::qWaitFor([] { return MessageTransport::IsRunning(QString::fromLatin1(kAgentWindowClass)); },
                              10000));

  // A second start only activates the first and ends with 0.
  QProcess second;
  second.start(QStringLiteral(ORVEL_AGENT_PROGRAM), {});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 0);

  QString handedOver;
  ASSERT_TRUE(WaitForLine(viewer, QStringLiteral("start "), &handedOver, test::kGenerousMs));
  EXPECT_EQ(handedOver, QStringLiteral("start fm=1 relay=1 source=5 channel=3 duration=30"));
  // The answer was sent while the agent waited: it has been handled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return folder.read(QStringLiteral("viewer-events.txt")) == "sent 3\n"; }, 10000));

  // While the agent still runs, its files already say what it holds: the
  // started entry has left the list and the viewer's answer is logged.
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogLines(folder).size() == 1; }, test::kEventWaitMs))
      << LogLines(folder).join(QLatin1Char('|')).toStdString();
  const CommandRun listed =
      RunAgentCommand(QStringLiteral(ORVEL_AGENT_PROGRAM), {QStringLiteral("--list"), QStringLiteral("--json")});
  ASSERT_EQ(listed.exitCode, 0);
  EXPECT_TRUE(QJsonDocument::fromJson(listed.out).object().value(QStringLiteral("entries")).toArray().isEmpty())
      << listed.out.toStdString();

  QuitAgent(agent);
  viewer.kill();
  viewer.waitForFinished();

  const QStringList log = LogLines(folder);
  ASSERT_EQ(log.size(), 1) << log.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(log.first().endsWith(QStringLiteral(" : PVR can not be executed...")));
  EXPECT_EQ(notices.Summaries(2),
            (QStringList{QStringLiteral("Scheduled recording started"), QStringLiteral("Scheduled recording failed")}));
  EXPECT_EQ(notices.service->Received().value(1).body, QStringLiteral("PVR can not be executed..."));

  ManualClock clock;
  TScheduledInfo::Dependencies deps;
  deps.clock = &clock;
  TScheduledInfo saved(deps);
  ASSERT_TRUE(saved.LoadSettings(folder.file(QStringLiteral("QelAgent.cfg"))));
  EXPECT_EQ(saved.ItemCount(), 0);  // the once-only entry left the list when it started
  qunsetenv("XDG_CONFIG_HOME");
}

TEST(AgentEndToEndTest, AViewerThatIsNotRunningIsStartedWithTheRecordingArgument) {
  if (!test::PrivateBus::Available()) GTEST_SKIP() << "no dbus-daemon";
  NoticeBoard notices;
  ASSERT_TRUE(notices.Ready());
  test::TempProgramFolder folder;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.file(QStringLiteral("config"))));
  // A portable install of our own: the agent and, as the viewer, a script
  // that starts the stand-in viewer.
  QDir().mkpath(folder.file(QStringLiteral("bin")));
  const QString agentProgram = folder.file(QStringLiteral("bin/Scheduled"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ORVEL_AGENT_PROGRAM), agentProgram));
  folder.write(QStringLiteral("bin/OrvelTervo"),
               QStringLiteral("#!/bin/sh\nexec \"%1\" \"$@\"\n").arg(QStringLiteral(ORVEL_FAKE_VIEWER)).toUtf8());
  QFile::setPermissions(folder.file(QStringLiteral("bin/OrvelTervo")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  AddEntrySoon(agentProgram, QStringLiteral("1"));  // cable TV
  QProcess agent;
  agent.start(agentProgram, {});
  ASSERT_TRUE(agent.waitForStarted(10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !folder.read(QStringLiteral("viewer-arguments.txt")).isEmpty(); }, test::kGenerousMs));
  EXPECT_EQ(folder.read(QStringLiteral("viewer-arguments.txt")), QByteArray("srec_tv\n"));
  // The started viewer reports the end of its recording, which the log
  // keeps with the entry it came from. The quit request is posted after the viewer's
  // "finished" has gone out, and the agent handles posted messages in the
  // order they reached it, so the result has been handled when it ends.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return folder.read(QStringLiteral("viewer-events.txt")) == "posted 100\n"; }, test::kEventWaitMs));
  QuitAgent(agent);
  ASSERT_EQ(LogLines(folder).size(), 1) << LogLines(folder).join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(LogLines(folder).first().contains(QStringLiteral(" : Recording finished: TV Tuner (Cable) ")))
      << LogLines(folder).first().toStdString();
  EXPECT_EQ(notices.Summaries(2), (QStringList{QStringLiteral("Scheduled recording started"),
                                               QStringLiteral("Scheduled recording finished")}));
  MessageTransport closer(QStringLiteral("TEST_CLOSER"));
  closer.send(QString::fromLatin1(kViewerWindowClass), {SRM_COMMAND, kCloseViewerCommand, 0});
  qunsetenv("XDG_CONFIG_HOME");
}

TEST(AgentEndToEndTest, TheScheduleIsListedAndEditedFromTheCommandLine) {
  test::TempProgramFolder folder;
  const QString agent = QStringLiteral(ORVEL_AGENT_PROGRAM);
  AddEntrySoon(agent, QStringLiteral("1"), 3600);
  AddEntrySoon(agent, QStringLiteral("5"), 7200);

  const CommandRun json = RunAgentCommand(agent, {QStringLiteral("--list"), QStringLiteral("--json")});
  ASSERT_EQ(json.exitCode, 0);
  const QJsonArray entries = QJsonDocument::fromJson(json.out).object().value(QStringLiteral("entries")).toArray();
  ASSERT_EQ(entries.size(), 2) << json.out.toStdString();
  EXPECT_EQ(entries[0].toObject().value(QStringLiteral("source")).toString(), QStringLiteral("cable"));
  EXPECT_EQ(entries[1].toObject().value(QStringLiteral("source")).toString(), QStringLiteral("fm"));

  const CommandRun missing = RunAgentCommand(agent, {QStringLiteral("--remove"), QStringLiteral("3")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.contains("There is no entry 3")) << missing.err.toStdString();

  const CommandRun removed = RunAgentCommand(agent, {QStringLiteral("--remove"), QStringLiteral("1")});
  EXPECT_EQ(removed.exitCode, 0) << removed.err.toStdString();
  EXPECT_TRUE(removed.out.startsWith("Removed: ")) << removed.out.toStdString();
  const CommandRun text = RunAgentCommand(agent, {QStringLiteral("--list")});
  ASSERT_EQ(text.exitCode, 0);
  const QList<QByteArray> lines = text.out.trimmed().split('\n');
  ASSERT_EQ(lines.size(), 1) << text.out.toStdString();
  EXPECT_TRUE(lines[0].startsWith("1: ")) << text.out.toStdString();
  EXPECT_TRUE(lines[0].contains("FM")) << text.out.toStdString();
}

// A start that has passed is refused on the command line as the entry
// dialog refuses it, with the same numbered warning; a recurring entry is
// moved to its next day instead.
struct AddByStart {
  const char* name;
  QString start;  // empty: taken from secondsFromNow
  int secondsFromNow;
  int rule;
  int exitCode;
  int entriesAfter;
};

class AgentAddStartTest : public ::testing::TestWithParam<AddByStart> {};

TEST_P(AgentAddStartTest, APassedOnceOnlyStartIsRefusedWithTheDialogsWarning) {
  const AddByStart& c = GetParam();
  test::TempProgramFolder folder;
  const QString agent = QStringLiteral(ORVEL_AGENT_PROGRAM);
  const QString start = !c.start.isEmpty() ? c.start
                                           : QDateTime::currentDateTime().addSecs(c.secondsFromNow).toString(
                                                 QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const CommandRun add = RunAgentCommand(
      agent, {QStringLiteral("--add"), QStringLiteral("--start"), start, QStringLiteral("--duration"),
              QStringLiteral("60"), QStringLiteral("--rule"), QString::number(c.rule)});
  EXPECT_EQ(add.exitCode, c.exitCode) << add.err.toStdString();
  const QByteArray warning = WarningText(WarningCode::StartTooEarly, nullptr).toUtf8();
  EXPECT_EQ(add.err.contains(warning), c.exitCode != 0) << add.err.toStdString();

  const CommandRun json = RunAgentCommand(agent, {QStringLiteral("--list"), QStringLiteral("--json")});
  ASSERT_EQ(json.exitCode, 0);
  EXPECT_EQ(QJsonDocument::fromJson(json.out).object().value(QStringLiteral("entries")).toArray().size(),
            c.entriesAfter)
      << json.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, AgentAddStartTest,
    ::testing::Values(AddByStart{"OnceOnlyYearsAgo", QStringLiteral("2020-03-01 20:00:00"), 0, 0, 1, 0},
                      AddByStart{"OnceOnlyAMinuteAgo", QString(), -60, 0, 1, 0},
                      AddByStart{"RecurringYearsAgo", QStringLiteral("2020-03-01 20:00:00"), 0, 127, 0, 1},
                      AddByStart{"OnceOnlyAnHourAhead", QString(), 3600, 0, 0, 1}),
    [](const ::testing::TestParamInfo<AddByStart>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvel::agent
