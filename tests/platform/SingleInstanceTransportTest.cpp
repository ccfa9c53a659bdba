/*
 * Tests single-instance start-up between processes and within one. The parameterized test runs the
 * helper program named by ORVEL_INSTANCE_PROGRAM, as the viewer or as the agent, and reads its
 * output. The first copy prints "ready". A second copy prints "already running" and exits with 0,
 * and the first then prints "activated". The in-process tests check four things: the viewer and
 * the agent have separate locks, a second SingleInstance for one identity gets AlreadyRunning,
 * that second instance delivers the activation message, and a runtime folder others may read gives
 * Unavailable.
 */
#include "shared/ProtocolMessages.h"
#include "shared/platform/MessageTransport.h"
#include "shared/platform/SingleInstance.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::kGenerousMs;

// Output is appended to `seen` on each poll, because text can arrive split over several reads.
// Later waits on the same process search everything received so far.
bool WaitForOutput(QProcess& process, const QByteArray& text, QByteArray& seen) {
  return QTest::qWaitFor(
      [&] {
        seen += process.readAllStandardOutput();
        return seen.contains(text);
      },
      kGenerousMs);
}

class SecondStart : public ::testing::TestWithParam<const char*> {};

TEST_P(SecondStart, ActivatesTheFirstInstanceAndEndsWithZero) {
  test::TempProgramFolder folder;
  // SkipEmptyParts turns "" into no arguments (the viewer) and "agent" into one.
  const QStringList arguments = QString::fromLatin1(GetParam()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const QString program = QStringLiteral(ORVEL_INSTANCE_PROGRAM);

  QProcess first;
  QByteArray firstOutput;
  first.start(program, arguments);
  ASSERT_TRUE(WaitForOutput(first, "ready", firstOutput));

  QProcess second;
  second.start(program, arguments);
  ASSERT_TRUE(second.waitForFinished(kGenerousMs));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(second.readAllStandardOutput().trimmed(), QByteArray("already running"));
  EXPECT_TRUE(WaitForOutput(first, "activated", firstOutput));

  // Killed outright, the first leaves its socket behind but not its lock:
  // the next start takes over.
  first.kill();
  // The test waits for the killed process to end before starting the third, so its lock is gone by
  // then.
  ASSERT_TRUE(first.waitForFinished(kGenerousMs));
  QProcess third;
  QByteArray thirdOutput;
  third.start(program, arguments);
  EXPECT_TRUE(WaitForOutput(third, "ready", thirdOutput));
  third.kill();
  third.waitForFinished(kGenerousMs);
}

INSTANTIATE_TEST_SUITE_P(ViewerAndAgent, SecondStart, ::testing::Values("", "agent"));

TEST(SingleInstance, ProgramsHaveTheirOwnLocksAndActivationMessages) {
  test::TempProgramFolder folder;
  EXPECT_EQ(ViewerInstance().lockName, QStringLiteral("ORVEL_TERVO_MUTEX"));
  EXPECT_EQ(ViewerInstance().windowClass, QStringLiteral("ORVEL_TERVO"));
  EXPECT_EQ(AgentInstance().lockName, QStringLiteral("ORVEL_TERVO_SCHEDULED_MUTEX"));
  EXPECT_EQ(AgentInstance().windowClass, QStringLiteral("ORVEL_SCHEDULED_RECORD"));

  MessageTransport viewerTransport(ViewerInstance().windowClass);
  MessageTransport agentTransport(AgentInstance().windowClass);
  SingleInstance viewer(ViewerInstance(), viewerTransport);
  SingleInstance agent(AgentInstance(), agentTransport);
  EXPECT_EQ(viewer.acquire(), SingleInstance::Outcome::First);
  EXPECT_EQ(agent.acquire(), SingleInstance::Outcome::First);  // one does not block the other

  // A second viewer in this process: the lock belongs to the open file, so it conflicts too.
  std::vector<uint32_t> received;
  // The handler is set and the transport listens before the second acquire. The activation message
  // that acquire sends then has a receiver.
  viewerTransport.setHandler(ORVEL_TERVO_MUTEX_MESSAGE, [&](const Message& m) {
    received.push_back(m.message);
    return int64_t{0};
  });
  ASSERT_TRUE(viewerTransport.listen());
  MessageTransport secondTransport(ViewerInstance().windowClass);
  SingleInstance secondViewer(ViewerInstance(), secondTransport);
  EXPECT_EQ(secondViewer.acquire(), SingleInstance::Outcome::AlreadyRunning);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, kGenerousMs));
  EXPECT_EQ(received, std::vector<uint32_t>{ORVEL_TERVO_MUTEX_MESSAGE});
}

TEST(SingleInstance, WithoutAPrivateFolderItIsUnavailable) {
  test::TempProgramFolder folder;
  qputenv("ORVEL_TERVO_RUNTIME_DIR", QFile::encodeName(folder.path()));
  // This adds read and execute for others. Per the test name, a runtime folder that is not private
  // makes acquire return Unavailable.
  QFile::setPermissions(folder.path(), QFile::permissions(folder.path()) | QFile::ReadOther | QFile::ExeOther);
  MessageTransport transport(ViewerInstance().windowClass);
  SingleInstance instance(ViewerInstance(), transport);
  EXPECT_EQ(instance.acquire(), SingleInstance::Outcome::Unavailable);
}

}  // namespace
}  // namespace orvel
