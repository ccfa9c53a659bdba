// What the agent tells outside its window: the schedule printed for the
// command line (text and JSON) and the desktop notices of recordings.
#include "agent/ItemTexts.h"
#include "agent/RecordingNotices.h"
#include "agent/ScheduleListing.h"
#include "agent/ScheduledInfo.h"
#include "shared/ProtocolMessages.h"
#include "shared/platform/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <gtest/gtest.h>

namespace orvel::agent {
namespace {

// 2026-01-05 is a Monday.
const QDateTime kNoon(QDate(2026, 1, 5), QTime(12, 0));

// Each test gets a clock fixed at Monday noon, UK English as the default locale and a new schedule
// on that clock.
class ScheduleOutputTest : public ::testing::Test {
 protected:
  ScheduleOutputTest() : clock(kNoon) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    TScheduledInfo::Dependencies deps;
    deps.clock = &clock;
    schedule = std::make_unique<TScheduledInfo>(deps);
  }
  // A TV entry on channel 7 in MPEG 2, or an FM one in MP3.
  static TScheduledItem Entry(const QDateTime& start, int seconds, int rule, bool fm) {
    TScheduledItem item;
    item.StartTime = ToTimeStamp(start);
    item.EndTime = ToTimeStamp(start.addSecs(seconds));
    item.Duration = seconds;
    item.RecordingRule = rule;
    // FM uses source 5 and audio option 1. Both kinds keep format 1, which the JSON names "MPEG 2"
    // for TV and "MP3" for FM, so the name follows the audio option.
    item.CaptureSource = fm ? 5 : 1;
    item.Channel = 7;
    item.CaptureFormat = 1;
    item.CaptureWidth = 720;
    item.CaptureHeight = 576;
    item.CaptureQuality = 3;
    item.BitRate = 6000;
    item.FrameRate = 3;
    item.AudioOption = fm ? 1 : 0;
    item.FileName = QStringLiteral("/videos/news");
    return item;
  }
  ManualClock clock;
  std::unique_ptr<TScheduledInfo> schedule;
};

// An empty schedule prints nothing. Otherwise each line is "n: " plus ItemSummary, numbered from 1
// in list order.
TEST_F(ScheduleOutputTest, TextListNumbersTheEntriesFromOne) {
  EXPECT_TRUE(ScheduleAsText(*schedule).isEmpty());
  ASSERT_TRUE(schedule->AddItem(Entry(kNoon.addDays(1), 60, 0, false)));
  ASSERT_TRUE(schedule->AddItem(Entry(kNoon.addDays(2), 60, 0, true)));
  // Skipping empty parts keeps a trailing newline from counting as a line.
  const QStringList lines = ScheduleAsText(*schedule).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], QStringLiteral("1: ") + schedule->ItemSummary(0));
  EXPECT_EQ(lines[1], QStringLiteral("2: ") + schedule->ItemSummary(1));
}

// Rule 1|4|64 (69) lists Sunday, Tuesday and Saturday. 3725 s is 1 h 2 min 5 s, so the end is
// 13:02:05. Times are written as ISO text without a zone.
TEST_F(ScheduleOutputTest, JsonListHasEveryFieldInItsStableForm) {
  ASSERT_TRUE(schedule->AddItem(Entry(kNoon.addDays(1), 3725, 1 | 4 | 64, false)));
  ASSERT_TRUE(schedule->AddItem(Entry(kNoon.addDays(3), 60, 0, true)));
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(ScheduleAsJson(*schedule), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  EXPECT_EQ(doc.object().value(QStringLiteral("version")).toInt(), 1);
  const QJsonArray entries = doc.object().value(QStringLiteral("entries")).toArray();
  ASSERT_EQ(entries.size(), 2);

  const QJsonObject tv = entries[0].toObject();
  // QJsonObject returns its keys sorted, so this fixes the full key set as well as the order.
  EXPECT_EQ(tv.keys(), (QStringList{"audio", "bitRate", "channel", "duration", "end", "file", "format", "formatName",
                                    "frameRate", "height", "number", "quality", "rule", "source", "sourceCode",
                                    "start", "summary", "weekdays", "width"}));
  EXPECT_EQ(tv[QStringLiteral("number")].toInt(), 1);
  EXPECT_EQ(tv[QStringLiteral("start")].toString(), QStringLiteral("2026-01-06T12:00:00"));
  EXPECT_EQ(tv[QStringLiteral("end")].toString(), QStringLiteral("2026-01-06T13:02:05"));
  EXPECT_EQ(tv[QStringLiteral("duration")].toInt(), 3725);
  EXPECT_EQ(tv[QStringLiteral("source")].toString(), QStringLiteral("cable"));
  EXPECT_EQ(tv[QStringLiteral("sourceCode")].toInt(), 1);
  EXPECT_EQ(tv[QStringLiteral("formatName")].toString(), QStringLiteral("MPEG 2"));
  EXPECT_EQ(tv[QStringLiteral("audio")].toString(), QStringLiteral("audio-and-video"));
  EXPECT_EQ(tv[QStringLiteral("rule")].toInt(), 69);
  EXPECT_EQ(tv[QStringLiteral("weekdays")].toArray(),
            (QJsonArray{QStringLiteral("sunday"), QStringLiteral("tuesday"), QStringLiteral("saturday")}));
  EXPECT_EQ(tv[QStringLiteral("file")].toString(), QStringLiteral("/videos/news"));
  EXPECT_EQ(tv[QStringLiteral("summary")].toString(), schedule->ItemSummary(0));

  const QJsonObject fm = entries[1].toObject();
  EXPECT_EQ(fm[QStringLiteral("number")].toInt(), 2);
  EXPECT_EQ(fm[QStringLiteral("source")].toString(), QStringLiteral("fm"));
  EXPECT_EQ(fm[QStringLiteral("formatName")].toString(), QStringLiteral("MP3"));
  EXPECT_EQ(fm[QStringLiteral("audio")].toString(), QStringLiteral("audio-only"));
  // A once-only rule gives an empty weekdays array, not a missing key.
  EXPECT_TRUE(fm[QStringLiteral("weekdays")].toArray().isEmpty());
}

// One notice as shown. The defaulted == lets the whole list be compared at once.
struct Notice {
  QString summary;
  QString body;
  bool fault;
  bool operator==(const Notice&) const = default;
};

// Each event of a scheduled recording and the notice it makes (or none).
TEST_F(ScheduleOutputTest, RecordingEventsMakeTheirNotices) {
  QList<Notice> shown;
  RecordingNotices notices(nullptr, [&](const QString& s, const QString& b, bool f) { shown << Notice{s, b, f}; });
  // Routes each added log line into the notices.
  schedule->OnLogAdded = [&](int kind, const QString& text) { notices.Logged(kind, text); };
  const TScheduledItem entry = Entry(kNoon, 60, 0, false);

  notices.Started(entry);
  notices.Result(int64_t(SrmResult::Finished));
  notices.Result(int64_t(SrmResult::DiskFull));  // a failure comes as its log line
  schedule->AddLog(lkDiskFull);
  schedule->AddLog(lkOutOfDate);
  const QList<Notice> expected = {
      {QStringLiteral("Scheduled recording started"), TItemTexts(nullptr).Summary(entry), false},
      {QStringLiteral("Scheduled recording finished"), QString(), false},
      {QStringLiteral("Scheduled recording failed"), QStringLiteral("Disk is full..."), true},
      {QStringLiteral("Scheduled recording missed"), QStringLiteral("Out of Date, remove this item..."), true},
  };
  EXPECT_EQ(shown, expected);
}

// An entry handed over is remembered for its notice, also once it has left
// the list.
TEST_F(ScheduleOutputTest, TheHandedOverEntryIsKeptForItsNotice) {
  TScheduledItem entry = Entry(kNoon.addSecs(10), 60, 0, false);
  ASSERT_TRUE(schedule->AddItem(entry));
  clock.set(kNoon.addSecs(10));
  ASSERT_TRUE(schedule->CheckSchedule());
  EXPECT_EQ(schedule->ItemCount(), 0);
  EXPECT_EQ(schedule->LastStartedItem(), entry);
}

}  // namespace
}  // namespace orvel::agent
