// Twenty-four hours of the agent's one-second pass on a manual clock, twice:
// over the night summer time begins and over the night it ends (Berlin), with
// once-only and recurring entries around midnight, in the skipped and the
// repeated hour, entries added while it runs, and the clock set forward and
// back by hand. Every occurrence the clock passes must start exactly once;
// one the clock jumps over is logged as out of date; a recording the viewer
// could not make is logged; nothing starts twice. The figures are printed.
#include "agent/AgentProtocol.h"
#include "agent/ScheduledInfo.h"
#include "shared/ProtocolMessages.h"
#include "shared/ScheduledUtility.h"
#include "shared/platform/Clock.h"
#include "shared/platform/MessageTransport.h"
#include "tests/support/TestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <random>
#include <vector>

namespace orvel {
namespace {

using namespace orvel::agent;

// The process runs in Berlin's time zone, before any local time is computed.
const bool kInBerlin = [] {
  ::setenv("TZ", "Europe/Berlin", 1);
  ::tzset();
  return true;
}();

constexpr int kEveryDay = 127;
constexpr int kSundays = 1;
constexpr int kMondayToFriday = 62;
constexpr int kSaturdays = 64;
constexpr qint64 kSoakTicks = 24 * 3600;
constexpr qint64 kInsertEveryTicks = 3 * 3600;  // a new entry this often
constexpr int kInsertLeadSeconds = 437;
constexpr double kMsPerDayD = static_cast<double>(kMsPerDay);
// Steps between ticks larger than this count as the clock jumping.
constexpr qint64 kLargestTickStepMs = 2000;

int64_t LocalMs(const QDateTime& t) { return std::llround(ToTimeStamp(t) * kMsPerDayD); }
int64_t LocalMs(TimeStamp t) { return std::llround(t * kMsPerDayD); }

struct PlannedEntry {
  QString name;  // carried in the file name, so the hand-off tells entries apart
  int dayOffset;  // from the soak's first (Saturday) date
  QTime time;
  int seconds;
  int rule;
};

// Around midnight, around two and three o'clock, at the hand-set jumps.
const std::vector<PlannedEntry> kPlan = {
    {"sat-1300-fails", 0, QTime(13, 0), 1200, kSaturdays},
    {"once-1530", 0, QTime(15, 30), 1800, 0},
    {"once-1805-jumped", 0, QTime(18, 5), 600, 0},
    {"daily-1803-jumped", 0, QTime(18, 3), 60, kEveryDay},
    {"daily-2052-set-back", 0, QTime(20, 52), 60, kEveryDay},
    {"once-2055-set-back", 0, QTime(20, 55), 60, 0},
    {"weekdays-2015", 0, QTime(20, 15), 1800, kMondayToFriday},
    {"once-2230-short-jump", 0, QTime(22, 30, 10), 60, 0},
    {"daily-2359", 0, QTime(23, 59, 30), 1200, kEveryDay},
    {"once-midnight", 1, QTime(0, 0), 300, 0},
    {"once-0130", 1, QTime(1, 30), 600, 0},
    {"daily-0230", 1, QTime(2, 30), 300, kEveryDay},
    {"once-0245", 1, QTime(2, 45), 300, 0},
    {"sun-0300", 1, QTime(3, 0, 30), 600, kSundays},
    {"daily-0830-fails", 1, QTime(8, 30), 600, kEveryDay},
};

// Clock set by hand, by elapsed seconds of the soak: forward over entries,
// back over entries, and by a few seconds either way.
const std::map<qint64, qint64> kHandJumps = {
    {6 * 3600, +600},     // 18:00 → 18:10
    {9 * 3600, -600},     // 21:00 → 20:50
    {10 * 3600, -2},      // two ticks in one second
    {10 * 3600 + 1800, +20},  // 22:30 → 22:30:20, too short for a refresh
};

// Built from the day count and the time of day, so that a time in the hour
// skipped when summer time begins stays what it says.
TScheduledItem Item(const QDate& date, const QTime& time, int seconds, int rule, const QString& name) {
  TScheduledItem item;
  const int64_t startMs = LocalMs(QDateTime(date, QTime(0, 0))) + time.msecsSinceStartOfDay();
  item.StartTime = static_cast<double>(startMs) / kMsPerDayD;
  item.EndTime = static_cast<double>(startMs + int64_t{seconds} * 1000) / kMsPerDayD;
  item.Duration = seconds;
  item.RecordingRule = rule;
  item.Channel = 5;
  item.CaptureFormat = 1;
  item.CaptureWidth = 720;
  item.CaptureHeight = 576;
  item.FileName = name;
  return item;
}

// The viewer: reads the hand-off, answers disk full for entries named so.
class SoakViewer final : public ViewerLink {
 public:
  SoakViewer(const QString& folder, const Clock& clock) : folder_(folder), clock_(clock) {}
  AgentProtocol* protocol = nullptr;
  struct Start {
    QString name;
    int64_t atMs;
  };
  std::vector<Start> starts;
  int failures = 0;

  bool ViewerRunning() override { return true; }
  bool LaunchViewer(bool) override { return false; }
  void SendStartRecording(bool) override {
    TScheduledItem item;
    ASSERT_TRUE(ReadRelayFile(folder_ + QLatin1Char('/') + QLatin1String(kRelayFileName), item));
    starts.push_back({item.FileName, LocalMs(clock_.now())});
    const bool fails = item.FileName.endsWith(QLatin1String("fails"));
    failures += fails ? 1 : 0;
    protocol->HandleResult(static_cast<int64_t>(fails ? SrmResult::DiskFull : SrmResult::Finished));
  }

 private:
  QString folder_;
  const Clock& clock_;
};

struct Occurrence {
  QString name;
  int64_t atMs;  // local wall time
};

struct SoakFigures {
  int entries = 0;
  int occurrences = 0;
  int expectedStarts = 0;
  int expectedPassedOver = 0;
  int starts = 0;
  int doubleStarts = 0;
  int missed = 0;
  int outOfDateLines = 0;
  int failureLines = 0;
  int finishedLines = 0;
  int jumps = 0;
};

class AgentSoak : public ::testing::TestWithParam<QDate> {
 protected:
  AgentSoak() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
};

// Every local occurrence of the entries between the soak's start and end.
std::vector<Occurrence> OccurrencesOf(const std::vector<TScheduledItem>& items, int64_t fromMs, int64_t toMs) {
  std::vector<Occurrence> all;
  for (const TScheduledItem& item : items) {
    const int64_t start = LocalMs(item.StartTime);
    if (item.RecordingRule == 0) {
      if (start > fromMs && start <= toMs) all.push_back({item.FileName, start});
      continue;
    }
    const int64_t timeOfDay = ((start % kMsPerDay) + kMsPerDay) % kMsPerDay;
    for (int64_t day = fromMs - fromMs % kMsPerDay; day <= toMs; day += kMsPerDay) {
      const int64_t at = day + timeOfDay;
      const int weekday = DayOfWeek(static_cast<double>(day) / kMsPerDayD);
      if ((item.RecordingRule & WeekdayBit(weekday)) != 0 && at > fromMs && at <= toMs)
        all.push_back({item.FileName, at});
    }
  }
  return all;
}

TEST_P(AgentSoak, EveryOccurrenceStartsOnceOrIsLogged) {
  ASSERT_TRUE(kInBerlin);
  const QDate saturday = GetParam();
  test::TempProgramFolder folder;
  // Ticks fall half a second past the whole seconds and wander by up to 50 ms.
  ManualClock clock(QDateTime(saturday, QTime(12, 0, 0, 500)));
  SoakViewer viewer(folder.path(), clock);
  TScheduledInfo::Dependencies deps;
  deps.clock = &clock;
  deps.programFolder = folder.path();
  deps.viewer = &viewer;
  TScheduledInfo schedule(deps);
  MessageTransport transport(QStringLiteral("AGENT_SOAK"));
  AgentProtocol protocol(schedule, transport, nullptr, {});
  viewer.protocol = &protocol;

  std::vector<TScheduledItem> added;
  const auto add = [&](const TScheduledItem& item) {
    if (schedule.AddItem(item)) added.push_back(item);
  };
  for (const PlannedEntry& e : kPlan)
    add(Item(saturday.addDays(e.dayOffset), e.time, e.seconds, e.rule, e.name));
  ASSERT_EQ(added.size(), kPlan.size()) << "the plan has overlapping entries";
  schedule.RefreshAllItems();

  std::mt19937 random(static_cast<uint32_t>(saturday.toJulianDay()));
  std::uniform_int_distribution<int> step(950, 1050);
  std::vector<int64_t> ticks{LocalMs(clock.now())};
  SoakFigures figures;
  for (qint64 second = 1; second <= kSoakTicks; ++second) {
    if (second % kInsertEveryTicks == 0) {
      const QDateTime at = clock.now().addSecs(kInsertLeadSeconds);
      add(Item(at.date(), QTime(at.time().hour(), at.time().minute(), at.time().second()), 300, 0,
               QStringLiteral("inserted-%1").arg(second / kInsertEveryTicks)));
    }
    clock.advance(step(random));
    if (const auto jump = kHandJumps.find(second); jump != kHandJumps.end()) {
      clock.set(clock.now().addSecs(jump->second));
      ++figures.jumps;
    }
    schedule.TimerTick();
    ticks.push_back(LocalMs(clock.now()));
  }

  // What should have happened to each occurrence, from the clock's path: a
  // step of the clock across it that is no jump starts it; a forward jump
  // across it, when no step crossed it before, passes it over.
  const std::vector<Occurrence> occurrences = OccurrencesOf(added, ticks.front(), *std::max_element(ticks.begin(), ticks.end()));
  std::map<QString, int> startsOf;
  for (const auto& s : viewer.starts) {
    const auto match = std::find_if(occurrences.begin(), occurrences.end(), [&](const Occurrence& o) {
      return o.name == s.name && std::llabs(o.atMs - s.atMs) < 1000;
    });
    EXPECT_NE(match, occurrences.end()) << qPrintable(s.name) << " started away from any occurrence";
    if (match != occurrences.end()) ++startsOf[s.name + QString::number(match->atMs)];
  }
  for (const Occurrence& o : occurrences) {
    bool stepped = false;
    bool jumpedOver = false;
    for (size_t i = 1; i < ticks.size() && !stepped; ++i) {
      const bool across = ticks[i - 1] < o.atMs && o.atMs <= ticks[i];
      if (!across) continue;
      if (ticks[i] - ticks[i - 1] <= kLargestTickStepMs)
        stepped = true;
      else
        jumpedOver = true;
    }
    const int started = startsOf[o.name + QString::number(o.atMs)];
    const QString when = FromTimeStamp(static_cast<double>(o.atMs) / kMsPerDayD).toString(Qt::ISODate);
    if (stepped) {
      ++figures.expectedStarts;
      EXPECT_EQ(started, 1) << qPrintable(o.name) << " at " << qPrintable(when);
      figures.missed += started == 0 ? 1 : 0;
      figures.doubleStarts += started > 1 ? 1 : 0;
    } else if (jumpedOver) {
      ++figures.expectedPassedOver;
      EXPECT_EQ(started, 0) << qPrintable(o.name) << " at " << qPrintable(when);
    }
  }
  figures.entries = static_cast<int>(added.size());
  figures.occurrences = static_cast<int>(occurrences.size());
  figures.starts = static_cast<int>(viewer.starts.size());
  for (const QString& line : schedule.LogLines()) {
    figures.outOfDateLines += line.endsWith(schedule.LogText(lkOutOfDate)) ? 1 : 0;
    figures.failureLines += line.endsWith(schedule.LogText(lkDiskFull)) ? 1 : 0;
    figures.finishedLines += line.contains(schedule.LogText(lkFinished)) ? 1 : 0;
  }
  EXPECT_EQ(figures.outOfDateLines, figures.expectedPassedOver);
  EXPECT_EQ(figures.failureLines, viewer.failures);
  // Every start the viewer finished is logged as such.
  EXPECT_EQ(figures.finishedLines, figures.starts - viewer.failures);
  EXPECT_EQ(schedule.LogLines().size(), figures.outOfDateLines + figures.failureLines + figures.finishedLines);
  EXPECT_GT(figures.expectedPassedOver, 0);
  EXPECT_GT(viewer.failures, 0);

  std::printf(
      "soak from %s: %lld ticks, %d hand-set jumps; %d entries, %d occurrences; %d expected starts, %d started, "
      "%d missed, %d started twice; %d passed over by a jump, %d logged out of date; %d failed recordings, %d "
      "logged\n",
      qPrintable(saturday.toString(Qt::ISODate)), static_cast<long long>(kSoakTicks), figures.jumps, figures.entries,
      figures.occurrences, figures.expectedStarts, figures.starts, figures.missed, figures.doubleStarts,
      figures.expectedPassedOver, figures.outOfDateLines, viewer.failures, figures.failureLines);
}

// The Saturdays before the last Sundays of March and October 2026.
INSTANTIATE_TEST_SUITE_P(SummerTime, AgentSoak, ::testing::Values(QDate(2026, 3, 28), QDate(2026, 10, 24)),
                         [](const auto& info) { return info.param.month() == 3 ? "Begins" : "Ends"; });

}  // namespace
}  // namespace orvel
