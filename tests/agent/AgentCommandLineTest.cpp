#include "agent/AgentCommandLine.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Action = AgentCommandLine::Action;

TEST(AgentCommandLineTest, PlainArgumentsOpenTheInsertWindow) {
  EXPECT_FALSE(ParseAgentCommandLine({}, QString()).openInsert);
  const AgentCommandLine fromViewer = ParseAgentCommandLine({QStringLiteral("srec_tv")}, QString());
  EXPECT_EQ(fromViewer.action, Action::Run);
  EXPECT_TRUE(fromViewer.openInsert);
}

TEST(AgentCommandLineTest, AddBuildsACompleteEntry) {
  const AgentCommandLine c = ParseAgentCommandLine(
      {QStringLiteral("--add"), QStringLiteral("--start"), QStringLiteral("2026-12-24 20:15:00"),
       QStringLiteral("--duration"), QStringLiteral("5400"), QStringLiteral("--channel"), QStringLiteral("12"),
       QStringLiteral("--rule"), QStringLiteral("62")},
      QStringLiteral("/videos/"));
  ASSERT_EQ(c.action, Action::Add) << c.error.toStdString();
  EXPECT_EQ(FromTimeStamp(c.item.StartTime), QDateTime(QDate(2026, 12, 24), QTime(20, 15)));
  EXPECT_EQ(FromTimeStamp(c.item.EndTime), QDateTime(QDate(2026, 12, 24), QTime(21, 45)));
  EXPECT_EQ(c.item.Duration, 5400);
  EXPECT_EQ(c.item.Channel, 12);
  EXPECT_EQ(c.item.RecordingRule, 62);
  EXPECT_EQ(c.item.CaptureSource, 0);
  EXPECT_EQ(c.item.FileName, QStringLiteral("/videos/20261224_201500"));
  EXPECT_TRUE(c.item.DateTimeFileName);
}

TEST(AgentCommandLineTest, BadAddArgumentsAreErrors) {
  const QStringList cases[] = {
      {QStringLiteral("--add"), QStringLiteral("--duration"), QStringLiteral("60")},  // no start
      {QStringLiteral("--add"), QStringLiteral("--start"), QStringLiteral("2026-12-24 20:15:00")},  // no duration
      {QStringLiteral("--add"), QStringLiteral("--start"), QStringLiteral("yesterday"), QStringLiteral("--duration"),
       QStringLiteral("60")},
      {QStringLiteral("--add"), QStringLiteral("--start"), QStringLiteral("2026-12-24 20:15:00"),
       QStringLiteral("--duration"), QStringLiteral("86400")},
      {QStringLiteral("--add"), QStringLiteral("--start"), QStringLiteral("2026-12-24 20:15:00"),
       QStringLiteral("--duration"), QStringLiteral("60"), QStringLiteral("--source"), QStringLiteral("x")},
      {QStringLiteral("--bogus")},
  };
  for (const QStringList& arguments : cases) {
    const AgentCommandLine c = ParseAgentCommandLine(arguments, QString());
    EXPECT_EQ(c.action, Action::Error) << arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(c.error.isEmpty());
  }
}

}  // namespace
}  // namespace orvel
