/*
 * Tests the recording schedule in TScheduledInfo. It covers adding entries with overlap checks,
 * refreshing passed and recurring entries, the power-on interval, reading and writing the settings
 * file, and the timer ticks that prepare and start a recording through a fake viewer link. Each
 * test builds its own TScheduledInfo from the fixture's Deps, so every schedule shares one
 * ManualClock, one temporary program folder and one FakeViewer. Time passes only when a test calls
 * clock.set() between calls. The UK English locale set in the fixture constructor is what makes
 * summary dates come out as day/month/year.
 */
#include "agent/ScheduledInfo.h"

#include "shared/FieldIO.h"
#include "shared/ScheduledUtility.h"
#include "shared/platform/Autostart.h"
#include "shared/platform/Clock.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QLocale>

#include <random>

#include <gtest/gtest.h>

namespace orvel::agent {
namespace {

// 2026-01-05 is a Monday.
const QDate kMonday(2026, 1, 5);

// Builds a local date and time; seconds default to zero so most entries start on the minute.
QDateTime At(const QDate& date, int h, int m, int s = 0) { return QDateTime(date, QTime(h, m, s)); }

// StartTime, EndTime and Duration all come from the same start and span, so they always agree.
// rule is the recording-rule bit mask as the tests use it: 0 is once only, 2 is Mondays, 4 is
// Tuesdays, 62 is Monday to Friday and 127 is every day. A source of 5 is what the summary test
// prints as FM. The fixed channel and capture values are the ones the summary test reads back as
// "Channel: 7" and "720 x 576".
TScheduledItem Entry(const QDateTime& start, int seconds, int rule = 0, int source = 0) {
  TScheduledItem item;
  item.StartTime = ToTimeStamp(start);
  item.EndTime = ToTimeStamp(start.addSecs(seconds));
  item.Duration = seconds;
  item.RecordingRule = rule;
  item.CaptureSource = source;
  item.Channel = 7;
  item.CaptureFormat = 1;
  item.CaptureWidth = 720;
  item.CaptureHeight = 576;
  item.CaptureQuality = 3;
  item.BitRate = 6000;
  item.FrameRate = 3;
  item.FileName = QStringLiteral("/videos/news");
  return item;
}

// Uses EXPECT rather than ASSERT because an ASSERT cannot return a value. A bad index therefore
// fails the test but still returns the start of a default item.
QDateTime StartOf(const TScheduledInfo& info, int index) {
  TScheduledItem item;
  EXPECT_TRUE(info.GetItem(index, &item));
  return FromTimeStamp(item.StartTime);
}

// Logs each call as text. The bool goes through arg as a number, so the log reads "send 0",
// "launch 1" and so on. running chooses between sending the start to a running viewer and
// launching one, and launchWorks is what a launch reports.
class FakeViewer : public ViewerLink {
 public:
  bool running = false;
  bool launchWorks = true;
  QStringList calls;
  bool ViewerRunning() override { return running; }
  void SendStartRecording(bool isFM) override { calls << QStringLiteral("send %1").arg(isFM); }
  bool LaunchViewer(bool isFM) override {
    calls << QStringLiteral("launch %1").arg(isFM);
    return launchWorks;
  }
};

class ScheduledInfoTest : public ::testing::Test {
 protected:
  // Every schedule in these tests starts at Monday 12:00 unless a test moves the clock.
  ScheduledInfoTest() : clock(At(kMonday, 12, 0)) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  }
  // The dependencies are raw pointers to fixture members. The fixture outlives every
  // TScheduledInfo a test creates, so they stay valid.
  TScheduledInfo::Dependencies Deps() {
    TScheduledInfo::Dependencies deps;
    deps.clock = &clock;
    deps.programFolder = folder.path();
    deps.viewer = &viewer;
    return deps;
  }
  test::TempProgramFolder folder;
  ManualClock clock;
  FakeViewer viewer;
};

// Overlap includes the boundary second. 20:00 plus 3600 s ends at 21:00:00, so an entry starting
// at 21:00:00 is refused. 21:00:01 plus 1799 s ends at 21:30:00 and fits. The list stays sorted by
// start whatever the insertion order.
TEST_F(ScheduledInfoTest, TouchingOnceOnlyEntriesAreRefusedAndOrderIsByStart) {
  TScheduledInfo info(Deps());
  const QDate day(2026, 1, 9);
  ASSERT_TRUE(info.AddItem(Entry(At(day, 20, 0), 3600)));
  EXPECT_FALSE(info.AddItem(Entry(At(day, 21, 0), 1800)));       // starts in the second the first ends
  EXPECT_FALSE(info.AddItem(Entry(At(day, 19, 0), 3600)));       // ends as the first starts
  EXPECT_FALSE(info.AddItem(Entry(At(day, 19, 30), 3 * 3600)));  // covers it
  ASSERT_TRUE(info.AddItem(Entry(At(day, 21, 0, 1), 1799)));
  ASSERT_TRUE(info.AddItem(Entry(At(day, 8, 0), 600)));
  ASSERT_TRUE(info.AddItem(Entry(At(day.addDays(1), 20, 0), 3600)));  // another date never overlaps
  ASSERT_EQ(info.ItemCount(), 4);
  EXPECT_EQ(StartOf(info, 0), At(day, 8, 0));
  EXPECT_EQ(StartOf(info, 1), At(day, 20, 0));
  EXPECT_EQ(StartOf(info, 2), At(day, 21, 0, 1));
  EXPECT_EQ(StartOf(info, 3), At(day.addDays(1), 20, 0));
}

// A daily entry (127) from 10:00 to 11:00 clashes with a once-only entry at 10:30 ten days later.
// A Monday-only entry (2) lets the Tuesday at the same hour through but refuses the next Monday.
TEST_F(ScheduledInfoTest, RecurringEntriesBlockTheirWeekdaysOnly) {
  TScheduledInfo info(Deps());
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday, 10, 0), 3600, 127)));
  EXPECT_FALSE(info.AddItem(Entry(At(kMonday.addDays(10), 10, 30), 600)));  // daily blocks every date

  TScheduledInfo mondays(Deps());
  ASSERT_TRUE(mondays.AddItem(Entry(At(kMonday, 10, 0), 3600, 2)));  // every Monday
  EXPECT_TRUE(mondays.AddItem(Entry(At(kMonday.addDays(8), 10, 0), 3600)));   // a Tuesday
  EXPECT_FALSE(mondays.AddItem(Entry(At(kMonday.addDays(7), 10, 30), 600)));  // a Monday
}

// At Monday noon only the once-only 09:00 entry is purged, with one log line. The daily 07:00
// entry has passed today but stays because it recurs. After midnight both daily entries move onto
// Tuesday and the list re-sorts to 06:00, 07:00, 23:30. The 23:30 entry keeps its hour, so it ends
// at Wednesday 00:30. refreshed reaches 2 over the two refresh calls.
TEST_F(ScheduledInfoTest, RefreshPurgesPassedEntriesAndMovesRecurringOnesToToday) {
  TScheduledInfo info(Deps());
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday, 9, 0), 600)));             // passed at noon
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday, 23, 30), 3600, 127)));     // daily, late
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday.addDays(1), 6, 0), 600)));  // tomorrow, once
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday, 7, 0), 600, 127)));        // daily, early
  int refreshed = 0;
  info.OnRefreshAllItem = [&] { ++refreshed; };

  info.RefreshAllItems();
  EXPECT_EQ(info.ItemCount(), 3);
  EXPECT_EQ(info.LogLines().size(), 1);
  EXPECT_TRUE(info.LogLines().first().endsWith(QStringLiteral(" : Out of Date, remove this item...")));

  clock.set(At(kMonday.addDays(1), 0, 0, 5));  // after midnight
  info.RefreshAllItems();
  ASSERT_EQ(info.ItemCount(), 3);
  EXPECT_EQ(StartOf(info, 0), At(kMonday.addDays(1), 6, 0));
  EXPECT_EQ(StartOf(info, 1), At(kMonday.addDays(1), 7, 0));
  EXPECT_EQ(StartOf(info, 2), At(kMonday.addDays(1), 23, 30));
  TScheduledItem late;
  ASSERT_TRUE(info.GetItem(2, &late));
  EXPECT_EQ(FromTimeStamp(late.EndTime), At(kMonday.addDays(2), 0, 30));  // ends after midnight
  EXPECT_EQ(refreshed, 2);
}

// At Tuesday 07:00 the once-only Monday 13:00 entry has passed and is purged. The recurring entry
// becomes Tuesday 08:00 to 08:10 and stays beside the 08:05 entry it now overlaps.
TEST_F(ScheduledInfoTest, ARecurringEntryThatOverlapsAfterTheMoveIsKept) {
  TScheduledInfo info(Deps());
  const QDate tuesday = kMonday.addDays(1);
  ASSERT_TRUE(info.AddItem(Entry(At(tuesday, 8, 5), 600)));   // once, Tuesday 08:05
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday, 13, 0), 600)));  // once, Monday 13:00, goes first
  // Mondays and Tuesdays at 08:00: the ordered scan stops at the Monday entry
  // and never compares it with the Tuesday one it will overlap.
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday, 8, 0), 600, 2 | 4)));
  ASSERT_EQ(info.ItemCount(), 3);
  clock.set(At(tuesday, 7, 0));
  info.RefreshAllItems();
  ASSERT_EQ(info.ItemCount(), 2);
  EXPECT_EQ(StartOf(info, 0), At(tuesday, 8, 0));
  EXPECT_EQ(StartOf(info, 1), At(tuesday, 8, 5));
}

// The result is the seconds to the next start minus a 180 s lead, and 0 when the list is empty. At
// 07:00 the 08:00 start is 3600 s away, giving 3420. At 09:00 the next Monday is seven days less
// an hour away. At 07:58 only 120 s remain, which is below the lead, so the result is 0. With a
// once-only Thursday entry added, the nearer Thursday wins.
TEST_F(ScheduledInfoTest, NextPowerOnIntervalCountsToTheNextStartLessThreeMinutes) {
  TScheduledInfo info(Deps());
  EXPECT_EQ(info.NextTimeToPowerOnInterval(), 0u);
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday, 8, 0), 600, 2)));  // every Monday 08:00
  clock.set(At(kMonday, 7, 0));
  EXPECT_EQ(info.NextTimeToPowerOnInterval(), 3420u);
  clock.set(At(kMonday, 9, 0));
  EXPECT_EQ(info.NextTimeToPowerOnInterval(), 7u * 86400 - 3600 - 180);
  clock.set(At(kMonday, 7, 58));
  EXPECT_EQ(info.NextTimeToPowerOnInterval(), 0u);  // closer than three minutes

  TScheduledInfo both(Deps());
  ASSERT_TRUE(both.AddItem(Entry(At(kMonday, 8, 0), 600, 2)));
  ASSERT_TRUE(both.AddItem(Entry(At(kMonday, 8, 0).addDays(3), 600)));  // once, Thursday
  clock.set(At(kMonday, 9, 0));
  EXPECT_EQ(both.NextTimeToPowerOnInterval(), 3u * 86400 - 3600 - 180);
}

// Hand-made bytes of "QelAgent.cfg" with one entry.
QByteArray AgentFileFixture(const TScheduledItem& item, const char* closing = "94 11 00 00") {
  // The layout the tests rely on: bytes 0–3 are the opening marker, 4–7 the auto-start flag, 8–11
  // the folder length, 12–15 the text "/rec", 16–19 the entry count, then one encoded item and
  // four closing bytes. closing lets a test damage the end alone.
  return test::Hex("94 11 00 00"     // magic
                   "01 00 00 00"     // auto-start on
                   "04 00 00 00")    // folder length
         + QByteArray("/rec") + test::Hex("01 00 00 00") + EncodeScheduledItem(item) + test::Hex(closing);
}

// Uses the Monday-to-Friday rule (62). The saved copy must match the hand-made bytes exactly, so
// every field, the entry and both markers are written in the order they were read.
TEST_F(ScheduledInfoTest, SettingsFileReadsFromBytesAndSavesTheSameBytes) {
  const TScheduledItem item = Entry(At(kMonday, 20, 0), 3600, 62);
  folder.write(QStringLiteral("QelAgent.cfg"), AgentFileFixture(item));
  TScheduledInfo info(Deps());
  int warnings = 0;
  info.OnWarning = [&](int) { ++warnings; };
  ASSERT_TRUE(info.LoadSettings(folder.file(QStringLiteral("QelAgent.cfg"))));
  EXPECT_EQ(warnings, 0);
  EXPECT_TRUE(info.AutoExecuteAtStartup());
  EXPECT_EQ(info.OutputFolder(), QStringLiteral("/rec"));
  ASSERT_EQ(info.ItemCount(), 1);
  TScheduledItem read;
  info.GetItem(0, &read);
  EXPECT_EQ(read, item);

  ASSERT_TRUE(info.SaveSettings(folder.file(QStringLiteral("copy.cfg"))));
  EXPECT_EQ(folder.read(QStringLiteral("copy.cfg")), AgentFileFixture(item));
}

// Every damaged file makes LoadSettings fail with exactly one warning 2006. Entries read before
// the damage stay. A bad opening marker or an oversized folder stops the load before any entry is
// read. A bad closing marker or an overstated count keeps the one entry already read. A cut at 100
// bytes ends 80 bytes into the item, and no partial item is kept.
TEST_F(ScheduledInfoTest, DamagedSettingsFilesWarnAndKeepWhatWasRead) {
  const TScheduledItem item = Entry(At(kMonday, 20, 0), 3600);
  const QByteArray good = AgentFileFixture(item);
  struct Case {
    const char* name;
    QByteArray bytes;
    int entries;
  };
  QByteArray tooMany = good;
  // Byte 16 is the low byte of the entry count.
  tooMany[16] = 9;  // nine entries announced, one present
  QByteArray longFolder = good;
  // Bytes 8 and 9 of the folder length become 0x0201, which is 513, one past the limit.
  longFolder[8] = 0x01;
  longFolder[9] = 0x02;  // 513 bytes
  const Case cases[] = {
      {"bad opening magic", test::Hex("95 11 00 00") + good.mid(4), 0},
      {"bad closing magic", AgentFileFixture(item, "00 00 00 00"), 1},
      {"count beyond the file", tooMany, 1},
      {"folder longer than 512", longFolder, 0},
      {"truncated inside an entry", good.left(100), 0},
      {"three bytes", good.left(3), 0},
  };
  for (const Case& c : cases) {
    folder.write(QStringLiteral("QelAgent.cfg"), c.bytes);
    TScheduledInfo info(Deps());
    QList<int> warnings;
    info.OnWarning = [&](int n) { warnings << n; };
    EXPECT_FALSE(info.LoadSettings(folder.file(QStringLiteral("QelAgent.cfg")))) << c.name;
    EXPECT_EQ(warnings, QList<int>{2006}) << c.name;
    EXPECT_EQ(info.ItemCount(), c.entries) << c.name;
  }
}

// A missing file still loads successfully but leaves auto-start off. An empty file also loads
// successfully and turns it on, which enables the Autostart helper too. The inner scope ends the
// first schedule before the empty file is written.
TEST_F(ScheduledInfoTest, AnEmptySettingsFileTurnsAutostartOnAndAMissingOneLeavesItOff) {
  Autostart autostart(folder.file(QStringLiteral("autostart")), QStringLiteral("Scheduled"));
  auto deps = Deps();
  deps.autostart = &autostart;
  deps.agentExecutable = QStringLiteral("/opt/orvel/Scheduled");
  {
    TScheduledInfo info(deps);
    EXPECT_TRUE(info.LoadSettings(folder.file(QStringLiteral("QelAgent.cfg"))));
    EXPECT_FALSE(info.AutoExecuteAtStartup());
    EXPECT_FALSE(autostart.IsEnabled());
  }
  folder.write(QStringLiteral("QelAgent.cfg"), QByteArray());
  TScheduledInfo info(deps);
  EXPECT_TRUE(info.LoadSettings(folder.file(QStringLiteral("QelAgent.cfg"))));
  EXPECT_TRUE(info.AutoExecuteAtStartup());
  EXPECT_TRUE(autostart.IsEnabled());
}

// The FM entry starts at 12:00:10. At 12:00:05 it is 5 s ahead and nothing happens. At 12:00:07 it
// is 3 s ahead and the state becomes preparing. The two ticks in that window fire
// OnPrepareRecording once and leave the viewer untouched. At the start second the state becomes
// recording, OnStartRecording gets true for FM, and the viewer is launched because none is
// running. The item is also written to Relay.rec in the program folder.
TEST_F(ScheduledInfoTest, ADueEntryIsPreparedThenHandedOverExactlyOnce) {
  TScheduledInfo info(Deps());
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday, 12, 0, 10), 60, 0, 5)));  // FM, once
  int prepared = 0;
  QList<bool> started;
  info.OnPrepareRecording = [&] { ++prepared; };
  info.OnStartRecording = [&](bool s) { started << s; };

  clock.set(At(kMonday, 12, 0, 5));
  info.TimerTick();
  EXPECT_EQ(info.ScheduleState(), ssNoRecording);
  clock.set(At(kMonday, 12, 0, 7));
  info.TimerTick();
  EXPECT_EQ(info.ScheduleState(), ssPrepareRecording);
  clock.set(At(kMonday, 12, 0, 8));
  info.TimerTick();
  EXPECT_EQ(prepared, 1);
  EXPECT_TRUE(viewer.calls.isEmpty());

  clock.set(At(kMonday, 12, 0, 10));
  info.TimerTick();
  EXPECT_EQ(info.ScheduleState(), ssRecording);
  EXPECT_EQ(started, QList<bool>{true});
  EXPECT_EQ(info.ItemCount(), 0);  // a once-only entry leaves the list when started
  EXPECT_TRUE(info.StartedIsFM());
  EXPECT_EQ(viewer.calls, QStringList{QStringLiteral("launch 1")});
  TScheduledItem relayed;
  ASSERT_TRUE(ReadRelayFile(folder.file(QStringLiteral("Relay.rec")), relayed));
  EXPECT_EQ(relayed.CaptureSource, 5);
  EXPECT_EQ(FromTimeStamp(relayed.StartTime), At(kMonday, 12, 0, 10));
}

// A running viewer is sent the start instead of being launched, with 0 for a TV source. A second
// tick 400 ms later, in the same second, sends nothing more. When the viewer is not running and
// its launch fails, exactly one log line records it.
TEST_F(ScheduledInfoTest, ARunningViewerIsSentTheStartAndAFailedLaunchIsLogged) {
  TScheduledInfo info(Deps());
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday, 13, 0), 60, 127)));  // daily, TV
  viewer.running = true;
  clock.set(At(kMonday, 13, 0));
  info.TimerTick();
  EXPECT_EQ(viewer.calls, QStringList{QStringLiteral("send 0")});
  EXPECT_EQ(info.ItemCount(), 1);  // recurring entries stay
  EXPECT_EQ(info.LastStartedIndex(), 0);
  clock.set(At(kMonday, 13, 0, 0).addMSecs(400));
  info.TimerTick();  // same second again: still recording, nothing new
  EXPECT_EQ(viewer.calls.size(), 1);

  TScheduledInfo second(Deps());
  ASSERT_TRUE(second.AddItem(Entry(At(kMonday, 14, 0), 60)));
  viewer.running = false;
  viewer.launchWorks = false;
  clock.set(At(kMonday, 14, 0));
  second.TimerTick();
  ASSERT_EQ(second.LogLines().size(), 1);
  EXPECT_TRUE(second.LogLines().first().endsWith(QStringLiteral(" : PVR can not be executed...")));
}

// The first entry records from 12:00:01. The second is due at 12:00:04 while that recording runs,
// so the ticks at 02 and 04 neither start it nor drop it. At 05 its start has passed and it is
// purged with a log line.
TEST_F(ScheduledInfoTest, AnEntryDueWhileStillRecordingIsNotStartedAndLaterPurged) {
  TScheduledInfo info(Deps());
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday, 12, 0, 1), 60)));
  clock.set(At(kMonday, 12, 0, 1));
  info.TimerTick();
  ASSERT_EQ(info.ScheduleState(), ssRecording);
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday, 12, 0, 4), 60)));  // 2 s ahead of the next tick
  viewer.calls.clear();
  clock.set(At(kMonday, 12, 0, 2));
  info.TimerTick();
  clock.set(At(kMonday, 12, 0, 4));
  info.TimerTick();
  EXPECT_TRUE(viewer.calls.isEmpty());
  EXPECT_EQ(info.ItemCount(), 1);
  clock.set(At(kMonday, 12, 0, 5));
  info.TimerTick();
  EXPECT_EQ(info.ItemCount(), 0);
  ASSERT_EQ(info.LogLines().size(), 1);
  EXPECT_TRUE(info.LogLines().first().endsWith(QStringLiteral("Out of Date, remove this item...")));
}

// LastStartedIndex still reads 0 after the started entry is deleted. The far-ahead tick at 12:04
// returns the state to no recording, and the new once-only entry at position 0 then starts
// normally with a TV launch.
TEST_F(ScheduledInfoTest, AOnceOnlyEntryAtTheLastStartedPositionStillStarts) {
  TScheduledInfo info(Deps());
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday, 12, 0, 1), 30, 127)));
  clock.set(At(kMonday, 12, 0, 1));
  info.TimerTick();
  ASSERT_EQ(info.LastStartedIndex(), 0);
  info.DeleteItem(0);
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday, 12, 5), 30)));  // now at position 0
  viewer.calls.clear();
  clock.set(At(kMonday, 12, 4, 0));
  info.TimerTick();  // far ahead: back to no recording
  clock.set(At(kMonday, 12, 5));
  info.TimerTick();
  EXPECT_EQ(viewer.calls, QStringList{QStringLiteral("launch 0")});
}

// A refresh happens only when two checks fall in the same second. 12:00:01 and 12:00:02 are
// different seconds, while 12:00:02.300 shares its second with the call before. Moving the clock
// back does not count.
TEST_F(ScheduledInfoTest, TwoTicksInOneSecondRefreshTheList) {
  TScheduledInfo info(Deps());
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday, 18, 0), 60)));
  int refreshed = 0;
  info.OnRefreshAllItem = [&] { ++refreshed; };
  clock.set(At(kMonday, 12, 0, 1));
  info.CheckSchedule();
  clock.set(At(kMonday, 12, 0, 2));
  info.CheckSchedule();
  EXPECT_EQ(refreshed, 0);
  clock.set(At(kMonday, 12, 0, 2).addMSecs(300));
  info.CheckSchedule();
  EXPECT_EQ(refreshed, 1);
  clock.set(At(kMonday, 11, 0));  // set back: no refresh
  info.CheckSchedule();
  EXPECT_EQ(refreshed, 1);
}

// The TV entry runs 3725 s, shown as 1:02:05, and its rule 1|4|64 prints as a customised Sunday,
// Tuesday and Saturday. The same capture format value prints as MPEG 2 for TV and MP3 for FM, and
// quality and audio appear only for TV. An index past the end gives an empty string.
TEST_F(ScheduledInfoTest, SummaryLinesInEnglish) {
  TScheduledInfo info(Deps());
  TScheduledItem tv = Entry(At(kMonday.addDays(1), 20, 0), 3725, 1 | 4 | 64);
  ASSERT_TRUE(info.AddItem(tv));
  TScheduledItem fm = Entry(At(kMonday.addDays(2), 7, 0), 60, 62, 5);
  fm.CaptureFormat = 1;
  ASSERT_TRUE(info.AddItem(fm));
  // The FM entry goes first: projected onto its Wednesday, the other starts later.
  EXPECT_EQ(info.ItemSummary(1).toStdString(),
            "06/01/2026 20:00:00 - 06/01/2026 21:02:05, Duration: 1:02:05, Capture source: TV Tuner (Antenna), "
            "Channel: 7, Capture format: MPEG 2, Capture size: 720 x 576 , Capture quality: Normal, "
            "Audio: Normal, Recording rule: Customized (Every Sunday Every Tuesday Every Saturday )");
  EXPECT_EQ(info.ItemSummary(0).toStdString(),
            "07/01/2026 07:00:00 - 07/01/2026 07:01:00, Duration: 0:01:00, Capture source: FM, Channel: 7, "
            "Capture format: MP3, Recording rule: Every Monday to Friday");
  EXPECT_TRUE(info.ItemSummary(2).isEmpty());
}

// At Monday noon the list holds the once-only 13:00 entry and the Monday-rule entry, even though
// the latter was scheduled for an earlier date. The Tuesday-only and tomorrow's entries are left
// out, and the order is by time of day.
TEST_F(ScheduledInfoTest, TodayListHoldsTheEntriesStillAheadToday) {
  TScheduledInfo info(Deps());
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday, 13, 0), 60)));
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday.addDays(-7), 15, 0), 60, 2)));  // Mondays, older date
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday, 16, 0), 60, 4)));              // Tuesdays only
  ASSERT_TRUE(info.AddItem(Entry(At(kMonday.addDays(1), 9, 0), 60)));       // tomorrow
  info.BuildTodayList();
  ASSERT_EQ(info.TodayList().size(), 2);
  EXPECT_TRUE(info.TodayList()[0].startsWith(QStringLiteral("05/01/2026 13:00:00")));
  EXPECT_TRUE(info.TodayList()[1].contains(QStringLiteral("Every Monday")));
}

}  // namespace
}  // namespace orvel::agent

namespace orvel::agent {
namespace {

// Random damage to a good settings file: flipped bytes, cut and grown files,
// overwritten length fields. Loading must never crash or read outside the
// data (the sanitizer build runs this too); it either succeeds or warns.
TEST_F(ScheduledInfoTest, MutatedSettingsFilesNeverCrashTheLoader) {
  // Five entries from Tuesday to Saturday at 08:00, 10:00, 12:00, 14:00 and 16:00. Wednesday and
  // Friday use the Monday-to-Friday rule and the others are once only. The saved bytes are the
  // base for every mutation.
  TScheduledInfo source(Deps());
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(source.AddItem(Entry(At(kMonday.addDays(i + 1), 8 + 2 * i, 0), 600, i % 2 ? 62 : 0)));
  ASSERT_TRUE(source.SaveSettings(folder.file(QStringLiteral("good.cfg"))));
  const QByteArray original = folder.read(QStringLiteral("good.cfg"));

  // A fixed seed makes every run try the same inputs, so a failure can be repeated.
  std::mt19937 random(20261216);
  constexpr int kInputs = 20000;
  int loaded = 0;
  for (int n = 0; n < kInputs; ++n) {
    QByteArray bytes = original;
    // Each input gets one to four edits, applied in turn to the already changed bytes.
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      // Picks a position inside the current size, or 0 when the bytes are empty.
      const int at = static_cast<int>(random() % static_cast<unsigned>(std::max<qsizetype>(1, bytes.size())));
      // The four kinds of damage are these. One byte is overwritten. The data is cut at the
      // position. Up to 63 copies of one byte are inserted. Four bytes become ff ff ff 7f when
      // they fit, so a length or count landing there turns huge.
      switch (random() % 4) {
        case 0: if (!bytes.isEmpty()) bytes[at] = static_cast<char>(random()); break;
        case 1: bytes.truncate(at); break;
        case 2: bytes.insert(at, QByteArray(static_cast<int>(random() % 64), static_cast<char>(random()))); break;
        case 3: if (bytes.size() >= at + 4) bytes.replace(at, 4, test::Hex("ff ff ff 7f")); break;
      }
    }
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    TScheduledInfo info(Deps());
    if (info.LoadSettings(input)) ++loaded;
    // The loader must never produce more entries than five plus as many whole items as the damaged
    // bytes could hold.
    EXPECT_LE(info.ItemCount(), 5 + bytes.size() / kScheduledItemSize);
  }
  // Both outcomes must occur: some mutations still load, and not all of them do.
  EXPECT_GT(loaded, 0);
  EXPECT_LT(loaded, kInputs);
}

}  // namespace
}  // namespace orvel::agent
