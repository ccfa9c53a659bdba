// The running agent's files follow every change of its list and its log, so
// that what a crash leaves on disk is what the agent held.
#include "agent/ScheduleFileWriter.h"
#include "agent/ScheduledInfo.h"

#include "shared/ScheduledUtility.h"
#include "shared/platform/Clock.h"
#include "tests/support/TestSupport.h"

#include <functional>

#include <gtest/gtest.h>

namespace orvel::agent {
namespace {
// Names of their own: the unity build joins this file with other schedule tests.

// 2026-01-05 is a Monday.
const QDate kWriterMonday(2026, 1, 5);

// Every time falls on the fixed Monday, so a Monday rule applies to the same day.
QDateTime WriterAt(int h, int m, int s = 0) { return QDateTime(kWriterMonday, QTime(h, m, s)); }

// Only the start, length and rule vary, so entries differ in timing alone. The end is always the
// start plus the seconds.
TScheduledItem WriterEntry(const QDateTime& start, int seconds, int rule) {
  TScheduledItem item;
  item.StartTime = ToTimeStamp(start);
  item.EndTime = ToTimeStamp(start.addSecs(seconds));
  item.Duration = seconds;
  item.RecordingRule = rule;
  item.Channel = 4;
  item.CaptureFormat = 1;
  item.FileName = QStringLiteral("/videos/evening");
  return item;
}

// The weekday bit of the fixed Monday, which makes the 15:00 entry recur each Monday.
const int kMondays = WeekdayBit(DayOfWeek(ToTimeStamp(WriterAt(0, 0))));

// One change to the schedule: make applies it, and the other fields give the counts expected
// afterwards.
struct Change {
  const char* name;
  std::function<void(TScheduledInfo&, ManualClock&)> make;
  int entriesAfter;
  int logLinesAfter;
  // The list's size each time it was announced: a change made of steps is
  // announced (and written) once, never half-way.
  std::vector<int> announcedSizes;
};

class ScheduleFileWriterTest : public ::testing::TestWithParam<Change> {};

// Each case starts from two entries at noon: one at 13:00, once only, for 600 s, and one at 15:00
// on Mondays. After the change, a second TScheduledInfo loads the written files and must match the
// live one entry by entry and line by line.
TEST_P(ScheduleFileWriterTest, TheFilesHoldWhatTheRunningScheduleHolds) {
  const Change& change = GetParam();
  test::TempProgramFolder folder;
  ManualClock clock(WriterAt(12, 0));
  TScheduledInfo::Dependencies deps;
  deps.clock = &clock;
  deps.programFolder = folder.path();
  TScheduledInfo schedule(deps);
  const QString settingsPath = folder.file(QStringLiteral("QelAgent.cfg"));
  const QString logPath = folder.file(QStringLiteral("slog.txt"));
  std::vector<int> announced;
  schedule.OnListIsChanged = [&] { announced.push_back(schedule.ItemCount()); };
  ScheduleFileWriter writer(schedule, settingsPath, logPath);
  writer.Bind();
  ASSERT_TRUE(schedule.AddItem(WriterEntry(WriterAt(13, 0), 600, 0)));
  ASSERT_TRUE(schedule.AddItem(WriterEntry(WriterAt(15, 0), 600, kMondays)));
  // Drops the announcements made while setting up, so only the case's own change is counted.
  announced.clear();

  change.make(schedule, clock);

  EXPECT_EQ(announced, change.announcedSizes);
  ASSERT_EQ(schedule.ItemCount(), change.entriesAfter);
  // Log lines are compared too, since a purge adds one and a recording result adds one without
  // changing the list.
  ASSERT_EQ(schedule.LogLines().size(), change.logLinesAfter);
  TScheduledInfo stored(deps);
  ASSERT_TRUE(stored.LoadSettings(settingsPath));
  ASSERT_EQ(stored.ItemCount(), schedule.ItemCount());
  for (int i = 0; i < schedule.ItemCount(); ++i) {
    TScheduledItem live;
    TScheduledItem onDisk;
    ASSERT_TRUE(schedule.GetItem(i, &live));
    ASSERT_TRUE(stored.GetItem(i, &onDisk));
    EXPECT_TRUE(live == onDisk) << "entry " << i;
  }
  // The load result is not checked here; the comparison of lines below shows whether it worked.
  stored.LoadLog(logPath);
  EXPECT_EQ(stored.LogLines(), schedule.LogLines());
}

INSTANTIATE_TEST_SUITE_P(
    EveryChange, ScheduleFileWriterTest,
    ::testing::Values(
        Change{"Insert", [](TScheduledInfo& s, ManualClock&) { ASSERT_TRUE(s.AddItem(WriterEntry(WriterAt(14, 0), 600, 0))); },
               3, 0, {3}},
        Change{"Delete", [](TScheduledInfo& s, ManualClock&) { ASSERT_TRUE(s.DeleteItem(0)); }, 1, 0, {1}},
        Change{"Edit", [](TScheduledInfo& s, ManualClock&) { ASSERT_TRUE(s.ReplaceItem(0, WriterEntry(WriterAt(13, 30), 60, 0))); },
               2, 0, {2}},
        Change{"RefusedEdit",
               [](TScheduledInfo& s, ManualClock&) { ASSERT_FALSE(s.ReplaceItem(0, WriterEntry(WriterAt(15, 5), 60, 0))); }, 2, 0,
               {2}},
        Change{"DeleteAll", [](TScheduledInfo& s, ManualClock&) { ASSERT_TRUE(s.DeleteAllItems()); }, 0, 0, {0}},
        Change{"PurgeOfAPassedEntry",
               [](TScheduledInfo& s, ManualClock& clock) {
                 // By 13:30 the 13:00 entry, which ends at 13:10, has passed, so the refresh
                 // removes it and adds one log line.
                 clock.set(WriterAt(13, 30));
                 s.RefreshAllItems();
               },
               1, 1, {1}},
        Change{"HandOver",
               [](TScheduledInfo& s, ManualClock& clock) {
                 // At exactly the 13:00 start the tick hands the entry over, which removes it from
                 // the list without a log line.
                 clock.set(WriterAt(13, 0));
                 s.TimerTick();
               },
               1, 0, {1}},
        Change{"RecordingResult", [](TScheduledInfo& s, ManualClock&) { s.AddLog(lkPVRFailed); }, 2, 1, {}}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvel::agent
