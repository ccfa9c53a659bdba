/*
 * Checks ParseAgentCommandLine, which turns the agent's argument list into an AgentCommandLine: an
 * action (Run, Add, List, Remove or Error) plus the fields that action needs. A plain run can ask
 * for the insert window and pass on a channel and source suggested by the viewer. --add fills a
 * schedule item whose file name can be built from its start time. --list and --remove carry their
 * own options. A missing, unparsable or out-of-range argument gives Action::Error with a non-empty
 * message.
 */
#include "agent/AgentCommandLine.h"

#include <gtest/gtest.h>

#include <utility>

namespace orvel::agent {
namespace {

using Action = AgentCommandLine::Action;

// With no arguments the insert window stays closed. A lone "srec_tv" gives a Run action that opens
// the insert window with channel 0 as its default.
TEST(AgentCommandLineTest, PlainArgumentsOpenTheInsertWindow) {
  EXPECT_FALSE(ParseAgentCommandLine({}).openInsert);
  const AgentCommandLine fromViewer = ParseAgentCommandLine({QStringLiteral("srec_tv")});
  EXPECT_EQ(fromViewer.action, Action::Run);
  EXPECT_TRUE(fromViewer.openInsert);
  EXPECT_EQ(fromViewer.insertChannel, 0);
  // The viewer's channel and source follow when it has one to suggest; words
  // that are no such numbers suggest nothing.
  const AgentCommandLine onCable = ParseAgentCommandLine({QStringLiteral("srec_tv"), QStringLiteral("42"), QStringLiteral("1")});
  EXPECT_TRUE(onCable.openInsert);
  // The two numbers after "srec_tv" are taken in order as channel and source, so "42 1" becomes
  // channel 42 and source 1.
  EXPECT_EQ(std::pair(onCable.insertChannel, onCable.insertSource), std::pair(42, 1));
  // A non-numeric channel still opens the insert window but suggests no channel, so the channel
  // stays 0.
  const AgentCommandLine odd = ParseAgentCommandLine({QStringLiteral("srec_tv"), QStringLiteral("x"), QStringLiteral("1")});
  EXPECT_TRUE(odd.openInsert);
  EXPECT_EQ(odd.insertChannel, 0);
}

// Covers --add with all of its options. Only --start and --duration are required; the others set
// fields of the item.
TEST(AgentCommandLineTest, AddBuildsACompleteEntry) {
  const AgentCommandLine c = ParseAgentCommandLine(
      {QStringLiteral("--add"), QStringLiteral("--start"), QStringLiteral("2026-12-24 20:15:00"),
       QStringLiteral("--duration"), QStringLiteral("5400"), QStringLiteral("--channel"), QStringLiteral("12"),
       QStringLiteral("--rule"), QStringLiteral("62")});
  ASSERT_EQ(c.action, Action::Add) << c.error.toStdString();
  // The start text is read as local date and time, and the end is the start plus the duration:
  // 20:15:00 + 5400 s (90 min) = 21:45:00.
  EXPECT_EQ(FromTimeStamp(c.item.StartTime), QDateTime(QDate(2026, 12, 24), QTime(20, 15)));
  EXPECT_EQ(FromTimeStamp(c.item.EndTime), QDateTime(QDate(2026, 12, 24), QTime(21, 45)));
  EXPECT_EQ(c.item.Duration, 5400);
  EXPECT_EQ(c.item.Channel, 12);
  EXPECT_EQ(c.item.RecordingRule, 62);
  // Without --source, the capture source stays 0.
  EXPECT_EQ(c.item.CaptureSource, 0);
  // Without --file, ItemIn puts the folder in front of a name made from the start time,
  // 20261224_201500 for 2026-12-24 20:15:00.
  EXPECT_EQ(c.ItemIn(QStringLiteral("/videos/")).FileName, QStringLiteral("/videos/20261224_201500"));
  // The flag marks the name as derived from the start time.
  EXPECT_TRUE(c.item.DateTimeFileName);
  // A name given on the command line stays where it points.
  const AgentCommandLine named = ParseAgentCommandLine(
      {QStringLiteral("--add"), QStringLiteral("--start"), QStringLiteral("2026-12-24 20:15:00"),
       QStringLiteral("--duration"), QStringLiteral("60"), QStringLiteral("--file"), QStringLiteral("/tmp/news")});
  ASSERT_EQ(named.action, Action::Add) << named.error.toStdString();
  // A name given with --file is used as it stands, and the folder passed to ItemIn is ignored.
  EXPECT_EQ(named.ItemIn(QStringLiteral("/videos/")).FileName, QStringLiteral("/tmp/news"));
  EXPECT_FALSE(named.item.DateTimeFileName);
}

TEST(AgentCommandLineTest, BadAddArgumentsAreErrors) {
  // In order: no start, no duration, an unparsable start, a duration of 86400 seconds (a full day)
  // that is refused, a non-numeric source, and an unknown option.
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
    const AgentCommandLine c = ParseAgentCommandLine(arguments);
    // The joined arguments name the failing case in the test output.
    EXPECT_EQ(c.action, Action::Error) << arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(c.error.isEmpty());
  }
}

TEST(AgentCommandLineTest, ListAndRemoveActions) {
  const AgentCommandLine plain = ParseAgentCommandLine({QStringLiteral("--list")});
  EXPECT_EQ(plain.action, Action::List);
  EXPECT_FALSE(plain.json);
  const AgentCommandLine json = ParseAgentCommandLine({QStringLiteral("--list"), QStringLiteral("--json")});
  EXPECT_EQ(json.action, Action::List);
  EXPECT_TRUE(json.json);
  const AgentCommandLine remove = ParseAgentCommandLine({QStringLiteral("--remove"), QStringLiteral("3")});
  EXPECT_EQ(remove.action, Action::Remove);
  EXPECT_EQ(remove.removeNumber, 3);
  // Each parse result carries the usage text, even when it is not an error.
  EXPECT_TRUE(remove.usage.startsWith(QStringLiteral("Usage: Scheduled "))) << remove.usage.toStdString();

  // Entry numbers begin at 1, so 0 is refused, as are a non-number and a missing number. --json is
  // only accepted together with --list.
  const QStringList bad[] = {
      {QStringLiteral("--remove"), QStringLiteral("0")},
      {QStringLiteral("--remove"), QStringLiteral("first")},
      {QStringLiteral("--remove")},
      {QStringLiteral("--json")},
  };
  for (const QStringList& arguments : bad) {
    const AgentCommandLine c = ParseAgentCommandLine(arguments);
    EXPECT_EQ(c.action, Action::Error) << arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(c.error.isEmpty());
  }
}

}  // namespace
}  // namespace orvel::agent
