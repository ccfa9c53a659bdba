/*
 * Tests the helpers that start and find the viewer and agent programs. Each launch test writes a
 * shell script under the program's expected name into a folder whose name holds a space, an
 * apostrophe and double quotes, so arguments must reach the program whole. The script records its
 * argument count and arguments, and the test compares them. The find test checks that a program
 * counts as found only while a MessageTransport under its window class is listening.
 */
#include "shared/OtherProgram.h"
#include "shared/platform/MessageTransport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::kGenerousMs;

// A stand-in program that writes "<argument count>:<arguments>" beside itself.
void WriteStandIn(const QString& folder, const char* name) {
  const QString path = QDir(folder).filePath(QString::fromLatin1(name));
  QFile script(path);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The script writes "$#" and the space-joined "$*", so srec_tv 42 1 is recorded as "3:srec_tv 42
  // 1". It writes to a ".part" file and renames it, so once "arguments" exists it is complete.
  script.write("#!/bin/sh\n"
               "out=\"$(dirname \"$0\")/arguments\"\n"
               "printf '%s:%s' \"$#\" \"$*\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n");
  script.close();
  // Owner read, write and execute. Without the execute bit the launch could not run the script.
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

QByteArray ArgumentsSeen(const QString& folder) {
  const QString path = QDir(folder).filePath(QStringLiteral("arguments"));
  // "not started" comes back when the file never appears within kGenerousMs. A failed launch then
  // shows as a mismatch instead of a hang.
  if (!QTest::qWaitFor([&] { return QFile::exists(path); }, kGenerousMs)) return "not started";
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  const QByteArray seen = file.readAll();
  // Removing the file makes the next call wait for a fresh result instead of reading the previous
  // launch's.
  file.remove();
  return seen;
}

// A folder name that would break a command line built by pasting.
QString AwkwardFolder(const QTemporaryDir& base) {
  const QString folder = base.filePath(QStringLiteral("Orvel Tervo's \"programs\""));
  QDir().mkpath(folder);
  return folder;
}

TEST(LaunchViewer, StartsTheViewerWithTheArgumentOfTheSource) {
  QTemporaryDir base;
  const QString folder = AwkwardFolder(base);
  WriteStandIn(folder, kViewerProgramName);
  struct Case {
    bool withArgument;
    bool isFM;
    QByteArray expected;
  };
  // Without an argument isFM makes no difference, so both of those cases expect "0:".
  for (const Case& c : {Case{true, true, "1:srec_fm"}, Case{true, false, "1:srec_tv"}, Case{false, true, "0:"},
                        Case{false, false, "0:"}}) {
    SCOPED_TRACE(c.expected.constData());
    ASSERT_TRUE(LaunchViewer(c.withArgument, c.isFM, folder));
    EXPECT_EQ(ArgumentsSeen(folder), c.expected);
  }
}

TEST(LaunchAgent, StartsTheAgentWithSrecTv) {
  QTemporaryDir base;
  const QString folder = AwkwardFolder(base);
  WriteStandIn(folder, kAgentProgramName);
  ASSERT_TRUE(LaunchAgent(folder));
  EXPECT_EQ(ArgumentsSeen(folder), QByteArray("1:srec_tv"));
  ASSERT_TRUE(LaunchAgent(folder, 42, 1));  // the viewer on cable channel 42
  EXPECT_EQ(ArgumentsSeen(folder), QByteArray("3:srec_tv 42 1"));
}

TEST(LaunchViewer, MissingProgramsAreNotStarted) {
  QTemporaryDir folder;
  EXPECT_FALSE(LaunchViewer(true, false, folder.path()));
  EXPECT_FALSE(LaunchAgent(folder.path()));
  // The other program's file alone is not enough.
  WriteStandIn(folder.path(), kAgentProgramName);
  EXPECT_FALSE(LaunchViewer(false, false, folder.path()));
}

TEST(FindWindow, FindsAProgramOnlyWhileItListens) {
  test::TempProgramFolder folder;
  EXPECT_FALSE(FindViewerWindow());
  EXPECT_FALSE(FindAgentWindow());
  {
    MessageTransport viewer(QString::fromLatin1(kViewerWindowClass));
    ASSERT_TRUE(viewer.listen());
    EXPECT_TRUE(FindViewerWindow());
    EXPECT_FALSE(FindAgentWindow());
  }
  // The viewer's transport was destroyed at the end of the block, so its window is no longer
  // found.
  EXPECT_FALSE(FindViewerWindow());
  MessageTransport agent(QString::fromLatin1(kAgentWindowClass));
  ASSERT_TRUE(agent.listen());
  EXPECT_TRUE(FindAgentWindow());
}

}  // namespace
}  // namespace orvel
