// The real viewer as a process on the virtual card, offscreen, in a
// temporary program folder; the test plays the agent on the transport.
#include "shared/ProtocolMessages.h"
#include "shared/ScheduledUtility.h"
#include "shared/platform/MessageTransport.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

const QString kViewer = QString::fromLatin1(kViewerWindowClass);

class ViewerProcess {
 public:
  explicit ViewerProcess(const TempProgramFolder& folder, QStringList extraEnv = {}, QStringList args = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVEL_TERVO_HOME"), folder.path());
    env.insert(QStringLiteral("ORVEL_TERVO_RUNTIME_DIR"), qEnvironmentVariable("ORVEL_TERVO_RUNTIME_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ORVEL_TERVO_POWER"), QStringLiteral("fake"));
    env.insert(QStringLiteral("ORVEL_TERVO_TRACE"), QStringLiteral("1"));
    for (const QString& e : extraEnv) env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(QStringLiteral(ORVEL_VIEWER_PROGRAM), args);
  }
  ~ViewerProcess() {
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      if (!process_.waitForFinished(10000)) process_.kill();
      process_.waitForFinished(5000);
    }
  }
  // Waits for a trace line, after the last one found, matching the
  // pattern; returns its text.
  QString WaitFor(const QString& pattern, int timeoutMs = 30000) {
    const QRegularExpression re(pattern);
    QString found;
    (void)QTest::qWaitFor(
        [&] {
          while (process_.canReadLine()) lines_ << QString::fromUtf8(process_.readLine()).trimmed();
          for (; next_ < lines_.size() && found.isEmpty(); ++next_)
            if (re.match(lines_[next_]).hasMatch()) found = lines_[next_];
          return !found.isEmpty() || process_.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return found;
  }
  bool Finished(int timeoutMs = 20000) {
    return QTest::qWaitFor([&] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
  }
  int ExitCode() const { return process_.exitCode(); }
  const QStringList& Lines() const { return lines_; }

 private:
  QProcess process_;
  QStringList lines_;
  qsizetype next_ = 0;
};

int ChannelOf(const QString& line) { return line.section(QLatin1Char(' '), 2, 2).toInt(); }

struct AgentPeer {
  AgentPeer() : transport(QString::fromLatin1(kAgentWindowClass)) {
    transport.setHandler(SRM_RESULT, [this](const Message& m) {
      results.push_back(m.wParam);
      return int64_t{0};
    });
    EXPECT_TRUE(transport.listen());
  }
  MessageTransport transport;
  std::vector<int64_t> results;
};

TEST(ViewerEndToEnd, StartsLiveChangesChannelsByCommandSavesAndRestores) {
  TempProgramFolder folder;
  int tuned = 0;
  {
    ViewerProcess viewer(folder);
    ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$")).isEmpty()) << viewer.Lines().join('\n').toStdString();
    ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" first-frame$")).isEmpty());
    const QString firstRun = viewer.Lines().filter(QStringLiteral("first-run")).value(0);
    ASSERT_FALSE(firstRun.isEmpty());
    const int first = firstRun.section(QLatin1Char(' '), -1).toInt();
    ASSERT_GT(first, 0) << firstRun.toStdString();

    MessageTransport link(QStringLiteral("E2E_PEER"));
    link.send(kViewer, Message{SRM_COMMAND, 4001, 0});
    const QString up = viewer.WaitFor(QStringLiteral(" channel \\d+"));
    ASSERT_FALSE(up.isEmpty());
    EXPECT_GT(ChannelOf(up), first);
    EXPECT_FALSE(viewer.WaitFor(QStringLiteral(" channel-frame$")).isEmpty());
    link.send(kViewer, Message{SRM_COMMAND, 4002, 0});
    const QString down = viewer.WaitFor(QStringLiteral(" channel %1 ").arg(first));
    EXPECT_FALSE(down.isEmpty());
    link.send(kViewer, Message{SRM_COMMAND, 4001, 0});
    tuned = ChannelOf(viewer.WaitFor(QStringLiteral(" channel \\d+")));

    // A second start hands over to this one and ends at once.
    QProcess second;
    second.start(QStringLiteral(ORVEL_VIEWER_PROGRAM), {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);

    link.send(kViewer, Message{SRM_COMMAND, 1, 0});
    ASSERT_TRUE(viewer.Finished());
    EXPECT_EQ(viewer.ExitCode(), 0);
  }
  EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("QelMIRA.cfg"))));
  EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("QelMIRA2.cfg"))));

  ViewerProcess again(folder);
  ASSERT_FALSE(again.WaitFor(QStringLiteral(" ready$")).isEmpty());
  EXPECT_TRUE(again.Lines().filter(QStringLiteral("first-run")).isEmpty());
  EXPECT_FALSE(again.Lines().filter(QRegularExpression(QStringLiteral(" channel %1 ").arg(tuned))).isEmpty())
      << again.Lines().join('\n').toStdString();
}

TEST(ViewerEndToEnd, ScheduledRequestsAnsweredWithoutRecording) {
  TempProgramFolder folder;
  AgentPeer agent;
  ViewerProcess viewer(folder);
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$")).isEmpty());

  // A damaged hand-off file: its closing magic is wrong.
  TScheduledItem item;
  item.CaptureSource = 0;
  item.Channel = 4;
  item.Duration = 5;
  ASSERT_TRUE(WriteRelayFile(folder.file(QStringLiteral("Relay.rec")), item));
  QByteArray bytes = folder.read(QStringLiteral("Relay.rec"));
  bytes[324] = 0;
  folder.write(QStringLiteral("Relay.rec"), bytes);
  agent.transport.send(kViewer, Message{SRM_START_RECORDING, 0, 0});
  EXPECT_EQ(agent.results, std::vector<int64_t>({3}));
  // The viewer is still live and answers the next command.
  agent.transport.send(kViewer, Message{SRM_COMMAND, 1, 0});
  ASSERT_TRUE(viewer.Finished());
  EXPECT_EQ(viewer.ExitCode(), 0);
}

TEST(ViewerEndToEnd, TVEntryOnACardWithoutTunerAnswersFour) {
  TempProgramFolder folder;
  AgentPeer agent;
  TScheduledItem item;
  item.CaptureSource = 1;
  item.Channel = 4;
  item.Duration = 5;
  ASSERT_TRUE(WriteRelayFile(folder.file(QStringLiteral("Relay.rec")), item));
  // Started as the agent starts it: the viewer asks itself at the end of its
  // start-up.
  ViewerProcess viewer(folder, {QStringLiteral("ORVEL_TERVO_VIRTUAL_CARD=no-tuner")}, {QStringLiteral("SREC_TV")});
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$")).isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !agent.results.empty(); }, 15000));
  EXPECT_EQ(agent.results, std::vector<int64_t>({4}));
  agent.transport.send(kViewer, Message{SRM_COMMAND, 1, 0});
  ASSERT_TRUE(viewer.Finished());
}

}  // namespace
}  // namespace orvel::test

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
