// The schedule entry dialog, the day-set dialog and the date dialog as
// models, without a screen.
#include "agent/DaySetAndDateModels.h"
#include "agent/SetScheduledRecordModel.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace orvel::agent {
namespace {

using Model = TSetScheduledRecordModel;

// A fixed clock for tests that do not pass their own time. 20:00:00 already sits on a whole five
// minutes, so a new entry's default start is 20:05, not 20:00.
const QDateTime kNow(QDate(2026, 1, 5), QTime(20, 0, 0));  // a Monday

// All models that one test opens share this fixture's entryTemplate. An entry accepted by one
// model therefore changes what the next Opened call starts from, and the second-insert and
// viewer-channel tests depend on that.
class EntryDialogModelTest : public ::testing::Test {
 protected:
  // Builds a model over the shared template, with "/video/" as the folder prefix for file names,
  // then opens it on the given entry at the given time. An empty entry stands for a new one.
  Model Opened(Model::Mode mode, const TScheduledItem& entry = {}, const QDateTime& now = kNow) {
    Model model(mode, nullptr, entryTemplate, QStringLiteral("/video/"));
    model.Open(entry, now);
    return model;
  }
  // Drives the start through the public setters, as a user would, rather than writing timestamps
  // into the entry. The seconds spin is set too, so a start such as kNow plus 60 seconds matches
  // exactly.
  static void SetStart(Model& model, const QDateTime& start) {
    model.SetDate(start.date().year(), start.date().month(), start.date().day());
    model.SetSpin(EntrySpin::Hour, start.time().hour());
    model.SetSpin(EntrySpin::Minute, start.time().minute());
    model.SetSpin(EntrySpin::Second, start.time().second());
  }
  // Outlives every model in a test. The tests read firstInsert and item to see what the last
  // accepted entry left behind.
  TEntryTemplate entryTemplate;
};

// With a fresh template, Insert shows the default entry. The year range runs from the current year
// to a thousand years on, and the label counts a default duration of 600 seconds.
TEST_F(EntryDialogModelTest, FirstInsertShowsTheDefaultsAtTheNextWholeFiveMinutes) {
  const Model model = Opened(Model::Mode::Insert);
  const EntryControls& c = model.Controls();
  EXPECT_EQ(model.Title(), QStringLiteral("Scheduled Agent - Insert"));
  EXPECT_EQ(c.source.Current(), QStringLiteral("Antenna"));
  EXPECT_EQ(c.channel.value, 1);
  EXPECT_EQ(c.format.Current(), QStringLiteral("MPEG 2"));
  EXPECT_EQ(c.size.Current(), QStringLiteral("640x480"));
  EXPECT_EQ(c.quality.Current(), QStringLiteral("Normal"));  // the entry's quality wins over the preset
  EXPECT_EQ(c.bitRate.value, 4000);
  EXPECT_EQ(c.frameRate.Current(), QStringLiteral("30"));
  EXPECT_EQ(c.rule.Current(), QStringLiteral("Once only"));
  EXPECT_TRUE(c.dateTimeName);
  EXPECT_EQ(c.nameText, QStringLiteral("capture"));
  EXPECT_EQ((std::vector<int>{c.year.value, c.month.value, c.day.value, c.hour.value, c.minute.value}),
            (std::vector<int>{2026, 1, 5, 20, 5}));
  EXPECT_EQ(c.year.minimum, 2026);
  EXPECT_EQ(c.year.maximum, 3026);
  EXPECT_EQ(model.DurationLabel(), QStringLiteral("Duration (Total length is 600 sec.)"));
  EXPECT_TRUE(model.SourceNote().isEmpty());
}

// A new entry starts at the first whole five minutes after now, so that
// OK accepts it as it is shown.
struct NewStartCase {
  // Becomes the generated test name through the lambda in the instantiation.
  const char* name;
  // Passed to Open as the current time; Accept gets it one second later.
  QDateTime now;
  // The start the dialog must show.
  QDateTime start;
};

// Inherits the fixture, so each parameter case still gets its own fresh template.
class NewEntryStartTest : public EntryDialogModelTest, public ::testing::WithParamInterface<NewStartCase> {};

// Checks the shown start, then checks that OK accepts it unchanged.
TEST_P(NewEntryStartTest, InsertStartsAtTheNextWholeFiveMinutes) {
  const NewStartCase& c = GetParam();
  Model model = Opened(Model::Mode::Insert, {}, c.now);
  const EntryControls& e = model.Controls();
  EXPECT_EQ(QDateTime(QDate(e.year.value, e.month.value, e.day.value), QTime(e.hour.value, e.minute.value, e.second.value)),
            c.start);
  // For "ASecondBefore" this accepts a 20:10:00 start at exactly 20:10:00, so a start equal to the
  // accept time is not refused.
  EXPECT_EQ(model.Accept(c.now.addSecs(1)), Model::OkResult::Accepted);
}

// A time already on a whole five minutes moves a full step ahead (20:00 to 20:05). Seconds and
// milliseconds only push the time up to the next step (20:03:20.500 to 20:05). 23:57:30 on 31
// January rolls over into 1 February at 00:00.
INSTANTIATE_TEST_SUITE_P(
    Times, NewEntryStartTest,
    ::testing::Values(
        NewStartCase{"OnAWholeFiveMinutes", QDateTime(QDate(2026, 1, 5), QTime(20, 0, 0)),
                     QDateTime(QDate(2026, 1, 5), QTime(20, 5, 0))},
        NewStartCase{"WithinFiveMinutes", QDateTime(QDate(2026, 1, 5), QTime(20, 3, 20, 500)),
                     QDateTime(QDate(2026, 1, 5), QTime(20, 5, 0))},
        NewStartCase{"ASecondBefore", QDateTime(QDate(2026, 1, 5), QTime(20, 9, 59)),
                     QDateTime(QDate(2026, 1, 5), QTime(20, 10, 0))},
        NewStartCase{"BeforeMidnight", QDateTime(QDate(2026, 1, 31), QTime(23, 57, 30)),
                     QDateTime(QDate(2026, 2, 1), QTime(0, 0, 0))}),
    [](const ::testing::TestParamInfo<NewStartCase>& info) { return std::string(info.param.name); });

// One row per format index: the offered size list joined by spaces, the size picked, the bit rate,
// quality and frame rate set, and whether each of those controls stays enabled (the *Free flags).
struct PresetCase {
  int format;
  const char* sizes;
  const char* size;
  bool sizeFree;
  int bitRate;
  bool bitRateFree;
  const char* quality;
  bool qualityFree;
  const char* rate;
  bool rateFree;
};

// The entry offers what the viewer's setup offers: one format table for both
// programs (the standard size lists, since the agent does not know the card).
TEST_F(EntryDialogModelTest, EachFormatBringsItsPresetsAndFixesWhatItMust) {
  // Rows 0, 1 and 2 pick a size but leave it free. Rows 5, 7 and 8 have a single size and disable
  // the size box. Quality follows the format rather than staying at the entry's "Normal".
  const PresetCase cases[] = {
      {0, "160x120 240x176 320x240 320x288 352x240 352x288", "320x240", true, 1350, true, "Normal", true, "30", true},
      {1, "160x120 320x240 320x288 640x240 640x480 720x480 720x576", "640x480", true, 4000, true, "Fastest", true,
       "30", true},
      {2, "160x120 320x240 352x240 352x288 640x240 640x480 720x480 720x576", "352x240", true, 2000, false,
       "Fastest", false, "30", true},
      {5, "352x288", "352x288", false, 1150, false, "Normal", false, "25", false},
      {7, "720x576", "720x576", false, 3950, true, "Fastest", true, "25", false},  // DVD (PAL)
      {8, "480x480", "480x480", false, 2300, false, "Normal", false, "29.97", false},
      // The archive has no bit rate: the box rests at its lowest value.
      {10, "720x480 720x576", "720x576", true, 500, false, "Fastest", false, "25", true},
  };
  // A fresh model for each row, so the presets of one format cannot carry over into the next
  // check.
  for (const PresetCase& p : cases) {
    // Tags any failure with the format index, since all rows run in one test.
    SCOPED_TRACE(p.format);
    Model model = Opened(Model::Mode::Insert);
    model.SelectFormat(p.format);
    const EntryControls& c = model.Controls();
    // Joining the whole list makes both the order and the content of the sizes part of the check.
    EXPECT_EQ(c.size.items.join(QLatin1Char(' ')), QString::fromLatin1(p.sizes));
    EXPECT_EQ(c.size.Current(), QString::fromLatin1(p.size));
    EXPECT_EQ(c.size.enabled, p.sizeFree);
    EXPECT_EQ(c.bitRate.value, p.bitRate);
    EXPECT_EQ(c.bitRate.enabled, p.bitRateFree);
    EXPECT_EQ(c.quality.Current(), QString::fromLatin1(p.quality));
    EXPECT_EQ(c.quality.enabled, p.qualityFree);
    EXPECT_EQ(c.frameRate.Current(), QString::fromLatin1(p.rate));
    EXPECT_EQ(c.frameRate.enabled, p.rateFree);
  }
}

// Audio-only hides the video format box, shows the audio one and disables the four video controls.
// The audio format index is stored in CaptureFormat, so index 1 is written as 1.
TEST_F(EntryDialogModelTest, AudioOnlySwapsTheFormatBoxAndSwitchingBackRestoresThePresets) {
  Model model = Opened(Model::Mode::Insert);
  model.SelectFormat(7);
  model.SelectAudioOption(1);
  // c is a reference, so after each later Select call it reads the controls as they now stand.
  const EntryControls& c = model.Controls();
  EXPECT_FALSE(c.format.visible);
  EXPECT_TRUE(c.audioFormat.visible);
  EXPECT_EQ(c.audioFormat.Current(), QStringLiteral("Wave"));
  EXPECT_FALSE(c.size.enabled || c.bitRate.enabled || c.quality.enabled || c.frameRate.enabled);
  model.SelectAudioFormat(1);
  // One minute ahead of kNow, so Accept is judged only on the format choice.
  SetStart(model, kNow.addSecs(60));
  ASSERT_EQ(model.Accept(kNow), Model::OkResult::Accepted);
  EXPECT_EQ(model.Result().CaptureFormat, 1);  // MP3
  EXPECT_EQ(model.Result().AudioOption, 1);

  model.SelectAudioOption(0);
  EXPECT_TRUE(c.format.visible);
  EXPECT_FALSE(c.audioFormat.visible);
  // Returning to audio and video brings back format 7 as it was before the audio-only choice, not
  // a default format.
  EXPECT_EQ(c.format.Current(), QStringLiteral("DVD (PAL)"));
  EXPECT_EQ(c.size.Current(), QStringLiteral("720x576"));
  EXPECT_FALSE(c.size.enabled);  // the format still fixes the size
  EXPECT_TRUE(c.bitRate.enabled);
  // A new source ends an audio-only choice.
  model.SelectAudioOption(1);
  // Source 3 (shown as "Composite" in the viewer test below) resets the audio option to 0 and
  // disables the channel box, whose maximum becomes 50.
  model.SelectSource(3);
  EXPECT_EQ(c.audioOption.index, 0);
  EXPECT_TRUE(c.format.visible);
  EXPECT_FALSE(c.channel.enabled);
  EXPECT_EQ(c.channel.maximum, 50);
}

// Changing the month or year clamps the day to that month's length. 31 January moved to April
// becomes 30. February 2028 allows 29 days, and 29 February becomes 28 once the year is 2027.
TEST_F(EntryDialogModelTest, TheDayFollowsTheLengthOfTheMonth) {
  Model model = Opened(Model::Mode::Insert);
  model.SetSpin(EntrySpin::Month, 1);
  model.SetSpin(EntrySpin::Day, 31);
  model.SetSpin(EntrySpin::Month, 4);
  EXPECT_EQ(model.Controls().day.value, 30);
  EXPECT_EQ(model.Controls().day.maximum, 30);
  // 2028 has to be set before the month, since February's maximum of 29 depends on the year
  // already chosen.
  model.SetSpin(EntrySpin::Year, 2028);
  model.SetSpin(EntrySpin::Month, 2);
  EXPECT_EQ(model.Controls().day.maximum, 29);
  model.SetSpin(EntrySpin::Day, 29);
  model.SetSpin(EntrySpin::Year, 2027);
  EXPECT_EQ(model.Controls().day.value, 28);
  model.SetSpin(EntrySpin::Year, 1990);  // below the range: the current year
  EXPECT_EQ(model.Controls().year.value, 2026);
}

// TypedValue returns a clamped value only for a number outside the range. In-range numbers and
// non-numbers give nullopt, and the box handles those itself. ValueOnLeave settles the text when
// focus leaves: non-numbers and empty text fall to the minimum, and surrounding spaces are trimmed
// (" 7 " gives 7).
TEST_F(EntryDialogModelTest, TypedTextIsClampedAndNonNumbersFallToTheMinimum) {
  // An hour box with the range 0 to 23, as the clamps below confirm (99 gives 23, -4 gives 0).
  const SpinBoxState hour{5, 0, 23, true};
  EXPECT_EQ(Model::TypedValue(QStringLiteral("99"), hour), 23);
  EXPECT_EQ(Model::TypedValue(QStringLiteral("-4"), hour), 0);
  EXPECT_EQ(Model::TypedValue(QStringLiteral("12"), hour), std::nullopt);  // in range: the box takes it
  EXPECT_EQ(Model::TypedValue(QStringLiteral("1x"), hour), std::nullopt);
  EXPECT_EQ(Model::ValueOnLeave(QStringLiteral("1x"), hour), 0);
  EXPECT_EQ(Model::ValueOnLeave(QStringLiteral(""), SpinBoxState{1, 1, 160, true}), 1);
  EXPECT_EQ(Model::ValueOnLeave(QStringLiteral(" 7 "), hour), 7);
}

// A start an hour before now is refused under "Once only". Rule index 1 (value 127, every day)
// disables the date and accepts the same start.
TEST_F(EntryDialogModelTest, APastStartIsRefusedOnceOnlyButAcceptedForEveryday) {
  Model model = Opened(Model::Mode::Insert);
  SetStart(model, kNow.addSecs(-3600));
  EXPECT_EQ(model.Accept(kNow), Model::OkResult::StartTooEarly);
  // The callback is the day-set dialog. Index 1 never asks it, so it is left empty.
  model.SelectRule(1, {});
  EXPECT_FALSE(model.Controls().dateEnabled);
  ASSERT_EQ(model.Accept(kNow), Model::OkResult::Accepted);
  EXPECT_EQ(model.Result().RecordingRule, 127);
  // A customized rule without days is no recurrence.
  model.SelectRule(11, [](int) { return 0; });
  // Customized with a day set of 0 counts as once only, so the past start is refused again.
  EXPECT_EQ(model.Accept(kNow), Model::OkResult::StartTooEarly);
}

// The label sums the hour, minute and second spins: 1 h 0 min 5 s gives 3605. A total of zero
// returns NoDuration.
TEST_F(EntryDialogModelTest, NoDurationIsRefusedAndTheDurationLabelCounts) {
  Model model = Opened(Model::Mode::Insert);
  SetStart(model, kNow.addSecs(60));
  model.SetSpin(EntrySpin::DurationMinute, 0);
  EXPECT_EQ(model.DurationLabel(), QStringLiteral("Duration (Total length is 0 sec.)"));
  EXPECT_EQ(model.Accept(kNow), Model::OkResult::NoDuration);
  EXPECT_TRUE(entryTemplate.firstInsert);  // nothing was accepted
  model.SetSpin(EntrySpin::DurationHour, 1);
  model.SetSpin(EntrySpin::DurationSecond, 5);
  EXPECT_EQ(model.DurationLabel(), QStringLiteral("Duration (Total length is 3605 sec.)"));
  ASSERT_EQ(model.Accept(kNow), Model::OkResult::Accepted);
  EXPECT_EQ(model.Result().Duration, 3605);
  // EndTime is the start plus the duration: kNow + 60 + 3605 seconds.
  EXPECT_EQ(FromTimeStamp(model.Result().EndTime), kNow.addSecs(60 + 3605));
}

// With a date-time name, the file name is the folder prefix plus the start as yyyyMMdd_HHmmss, so
// 2004-12-31 20:30 gives "/video/20041231_203000". Opening in 2004 also moves the year range down
// to 2004.
TEST_F(EntryDialogModelTest, OkWritesTheEntryWithADateTimeFileName) {
  const QDateTime now(QDate(2004, 12, 31), QTime(20, 0));
  Model model = Opened(Model::Mode::Insert, {}, now);
  model.SelectSource(1);
  model.SetSpin(EntrySpin::Channel, 200);  // clamped to the cable table
  // Format 6 fixes 720x480 and sets frame rate code 4 and bit rate 3950.
  model.SelectFormat(6);
  SetStart(model, QDateTime(QDate(2004, 12, 31), QTime(20, 30)));
  ASSERT_EQ(model.Accept(now), Model::OkResult::Accepted);
  const TScheduledItem& e = model.Result();
  EXPECT_EQ(e.FileName, QStringLiteral("/video/20041231_203000"));
  EXPECT_EQ(e.CaptureSource, 1);
  EXPECT_EQ(e.Channel, 160);
  EXPECT_EQ(e.CaptureFormat, 6);
  EXPECT_EQ((std::pair{e.CaptureWidth, e.CaptureHeight}), (std::pair{720, 480}));
  EXPECT_EQ(e.FrameRate, 4);  // 29.97
  EXPECT_EQ(e.BitRate, 3950);
  EXPECT_EQ(e.RecordingRule, 0);
  EXPECT_TRUE(e.DateTimeFileName);
  // No size selected: 640 x 480.
  model.SelectSize(-1);
  // Accept on the same model again rewrites Result from the current controls.
  ASSERT_EQ(model.Accept(now), Model::OkResult::Accepted);
  EXPECT_EQ((std::pair{model.Result().CaptureWidth, model.Result().CaptureHeight}), (std::pair{640, 480}));
}

// An accepted entry becomes the template: its source, channel, format and duration open the next
// Insert. The start is again rounded, from later (21:00) to 21:05.
TEST_F(EntryDialogModelTest, TheSecondInsertStartsFromTheLastAcceptedEntryAtTheNextWholeFiveMinutes) {
  {
    // The scope ends this model. The template already holds the entry, because Accept wrote it.
    Model first = Opened(Model::Mode::Insert);
    first.SelectSource(2);
    first.SetSpin(EntrySpin::Channel, 12);
    first.SelectFormat(7);
    first.SetSpin(EntrySpin::DurationMinute, 25);
    SetStart(first, kNow.addSecs(600));
    ASSERT_EQ(first.Accept(kNow), Model::OkResult::Accepted);
  }
  EXPECT_FALSE(entryTemplate.firstInsert);
  const QDateTime later = kNow.addSecs(3600);
  const Model second = Opened(Model::Mode::Insert, {}, later);
  const EntryControls& c = second.Controls();
  EXPECT_EQ(c.source.Current(), QStringLiteral("Memory"));
  EXPECT_FALSE(second.SourceNote().isEmpty());  // the viewer has no memory channels to record yet
  EXPECT_EQ(c.channel.value, 12);
  EXPECT_EQ(c.format.Current(), QStringLiteral("DVD (PAL)"));
  EXPECT_EQ(c.durationMinute.value, 25);
  // minute + 5 is right only because later falls on a whole hour (21:00 gives 21:05).
  EXPECT_EQ((std::pair{c.hour.value, c.minute.value}), (std::pair{later.time().hour(), later.time().minute() + 5}));
  // A cancelled dialog changes no template.
  { Model cancelled = Opened(Model::Mode::Insert); cancelled.SelectFormat(0); }
  // Still the format of the entry accepted in the first scope.
  EXPECT_EQ(entryTemplate.item.CaptureFormat, 7);
}

// Asked from the viewer, an Insert starts on the viewer's source and
// channel, over the defaults and over the last entry alike; once only.
TEST_F(EntryDialogModelTest, AnInsertFromTheViewerStartsOnItsChannel) {
  // Source 1, channel 42: the Insert opens on "Cable" channel 42 instead of the defaults.
  entryTemplate.viewerChannel = TEntryTemplate::Channel{1, 42};
  {
    Model first = Opened(Model::Mode::Insert);
    EXPECT_EQ(first.Controls().source.Current(), QStringLiteral("Cable"));
    EXPECT_EQ(first.Controls().channel.value, 42);
    SetStart(first, kNow.addSecs(600));
    ASSERT_EQ(first.Accept(kNow), Model::OkResult::Accepted);
  }
  // A new viewer channel also wins over the last accepted entry, which used Cable 42.
  entryTemplate.viewerChannel = TEntryTemplate::Channel{3, 1};
  EXPECT_EQ(Opened(Model::Mode::Insert).Controls().source.Current(), QStringLiteral("Composite"));
  // Without a word from the viewer, the last entry's channel again.
  const Model plain = Opened(Model::Mode::Insert);
  // Nothing in the test resets viewerChannel between the last two Opened calls. Falling back to
  // Cable 42 therefore shows that Open used the Composite channel only once.
  EXPECT_EQ(plain.Controls().source.Current(), QStringLiteral("Cable"));
  EXPECT_EQ(plain.Controls().channel.value, 42);
}

// Older agents offered sizes the format table does not (MPEG 4 at 176x144):
// editing such an entry shows its size, keeps it through OK, and takes the
// one the user picks instead.
TEST_F(EntryDialogModelTest, ASizeTheListDoesNotOfferIsKeptUntilOneIsPicked) {
  // Format 2 does not list 176x144, yet in Edit mode that size is shown as current and Accept
  // keeps it. The start lies an hour ahead, so OK accepts it.
  TScheduledItem entry;
  entry.StartTime = ToTimeStamp(kNow.addSecs(3600));
  entry.Duration = 600;
  entry.EndTime = ToTimeStamp(kNow.addSecs(4200));
  entry.Channel = 3;
  entry.CaptureFormat = 2;
  entry.CaptureWidth = 176;
  entry.CaptureHeight = 144;
  entry.FrameRate = 5;
  entry.BitRate = 2000;
  Model kept = Opened(Model::Mode::Edit, entry);
  EXPECT_EQ(kept.Controls().size.Current(), QStringLiteral("176x144"));
  ASSERT_EQ(kept.Accept(kNow), Model::OkResult::Accepted);
  EXPECT_EQ(kept.Result().CaptureWidth, 176);
  EXPECT_EQ(kept.Result().CaptureHeight, 144);

  Model picked = Opened(Model::Mode::Edit, entry);
  // indexOf finds the size within the offered items. A missing size would give -1, which the
  // earlier test shows becomes 640x480.
  picked.SelectSize(int(picked.Controls().size.items.indexOf(QStringLiteral("352x240"))));
  ASSERT_EQ(picked.Accept(kNow), Model::OkResult::Accepted);
  EXPECT_EQ(picked.Result().CaptureWidth, 352);
  EXPECT_EQ(picked.Result().CaptureHeight, 240);
}

// Rule 10 matches no preset index, so it opens as Customized. Its start, two hours past, is
// accepted because the rule recurs. The file name is not date-time based: nameText drops the
// "/video/" prefix, and Accept puts it back.
TEST_F(EntryDialogModelTest, EditingACustomizedRuleKeepsItsDaysAndTheUsersName) {
  TScheduledItem entry;
  entry.StartTime = ToTimeStamp(kNow.addSecs(-7200));  // moved to today, already past
  entry.Duration = 1800;
  entry.EndTime = ToTimeStamp(kNow.addSecs(-5400));
  entry.Channel = 5;
  entry.CaptureFormat = 0;
  entry.CaptureWidth = 352;
  entry.CaptureHeight = 288;
  entry.FrameRate = 3;
  entry.BitRate = 1500;
  entry.RecordingRule = 10;  // Monday and Wednesday
  entry.FileName = QStringLiteral("/video/news");
  Model model = Opened(Model::Mode::Edit, entry);
  EXPECT_EQ(model.Title(), QStringLiteral("Scheduled Agent - Edit"));
  EXPECT_EQ(model.Controls().rule.Current(), QStringLiteral("Customized"));
  EXPECT_EQ(model.CustomizedDaySet(), 10);
  EXPECT_FALSE(model.Controls().dateTimeName);
  EXPECT_EQ(model.Controls().nameText, QStringLiteral("news"));
  EXPECT_EQ(model.Controls().size.Current(), QStringLiteral("352x288"));
  EXPECT_EQ(model.Controls().bitRate.value, 1500);
  ASSERT_EQ(model.Accept(kNow), Model::OkResult::Accepted);
  EXPECT_EQ(model.Result().RecordingRule, 10);
  EXPECT_EQ(model.Result().FileName, QStringLiteral("/video/news"));
  EXPECT_EQ(model.Result().Duration, 1800);
  // Choosing the customized item again asks with the current set.
  int asked = -1;
  // Choosing Customized calls the callback with the current day set (10) and adopts its return
  // value, 65 (Sunday and Saturday).
  model.SelectRule(11, [&](int current) {
    asked = current;
    return 65;
  });
  EXPECT_EQ(asked, 10);
  EXPECT_EQ(model.CustomizedDaySet(), 65);
}

// Index 0 is once only, 1 is every day (127), 2 to 8 are the single days Sunday (1) to Saturday
// (64), 9 is 62 (Monday to Friday) and 10 is 65 (Saturday and Sunday). Index 11 returns the value
// passed in, and any set outside the table, such as 10 or 126, maps back to 11.
TEST_F(EntryDialogModelTest, RuleIndexesAndValuesMapBothWays) {
  const int values[] = {0, 127, 1, 2, 4, 8, 16, 32, 64, 62, 65};
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(Model::RuleOfIndex(i, 99), values[i]);
    EXPECT_EQ(Model::IndexOfRule(values[i]), i);
  }
  EXPECT_EQ(Model::RuleOfIndex(11, 99), 99);
  EXPECT_EQ(Model::IndexOfRule(10), 11);
  EXPECT_EQ(Model::IndexOfRule(126), 11);
}

// Box i stands for bit 1 << i, with Sunday at 0. Set 10 therefore checks boxes 1 and 3, and
// checking box 6 adds 64.
TEST(DaySetAndDateModelsTest, TheDaySetDialogMakesTheSetFromItsBoxes) {
  TRuleModel rule(10);
  EXPECT_FALSE(rule.Checked(0));
  EXPECT_TRUE(rule.Checked(1));
  EXPECT_TRUE(rule.Checked(3));
  rule.SetChecked(6, true);
  EXPECT_EQ(rule.DaySet(), 10 | 64);
  rule.SelectAll();
  EXPECT_EQ(rule.DaySet(), 127);
  rule.UnselectAll();
  EXPECT_EQ(rule.DaySet(), 0);
  EXPECT_EQ(TRuleModel::DayCaptions(nullptr).first(), QStringLiteral("Every Sunday"));
  EXPECT_EQ(TRuleModel::DayCaptions(nullptr).last(), QStringLiteral("Every Saturday"));
}

// Moving by month clamps the day: 31 January 2028 becomes 29 February 2028, and two steps back
// give December 2027. The header has no leading zero on the month.
TEST(DaySetAndDateModelsTest, TheCalendarMovesByMonthsAndNamesToday) {
  // TodayText follows the default locale's short date, so the test pins it to UK English.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  TCalendarModel calendar(QDate(2028, 1, 31));
  EXPECT_EQ(calendar.HeaderText(), QStringLiteral("2028/1"));
  calendar.NextMonth();
  EXPECT_EQ(calendar.Picked(), QDate(2028, 2, 29));
  calendar.PreviousMonth();
  calendar.PreviousMonth();
  EXPECT_EQ(calendar.HeaderText(), QStringLiteral("2027/12"));
  // Still 31/01/2028 after the moves: the text names the date given at construction, not the
  // picked date or the system date.
  EXPECT_EQ(calendar.TodayText(nullptr), QStringLiteral("Today: 31/01/2028"));
  // Restores the C locale so later tests in the run do not inherit UK English.
  QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace orvel::agent
