/*
 * Tests the conversion between Qt dates and times and a day-count double whose zero is midnight at
 * the start of 30 December 1899, with the fraction giving the time of day. The cases cover round
 * trips, stamps before zero, rounding at the end of a day, weekday numbering and bits, and inputs
 * that cannot be converted.
 */
#include "shared/TimeStamp.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(TimeStampTest, DaysCountFrom30December1899) {
  EXPECT_EQ(ToTimeStamp(QDate(1899, 12, 30)), 0.0);
  // 1 January 1900 is two days after 30 December 1899, so its stamp is 2.0.
  EXPECT_EQ(ToTimeStamp(QDate(1900, 1, 1)), 2.0);
  EXPECT_EQ(ToTimeStamp(QDate(2000, 1, 1)), 36526.0);
  // Noon is half a day, so the stamp is the date's 46027 plus 0.5.
  EXPECT_EQ(ToTimeStamp(QDate(2026, 1, 5), QTime(12, 0)), 46027.5);
  EXPECT_EQ(ToTimeStamp(QDateTime(QDate(2026, 1, 5), QTime(18, 0))), 46027.75);
}

TEST(TimeStampTest, BackToLocalDateAndTime) {
  EXPECT_EQ(FromTimeStamp(46027.5), QDateTime(QDate(2026, 1, 5), QTime(12, 0)));
  EXPECT_EQ(FromTimeStamp(36526.75), QDateTime(QDate(2000, 1, 1), QTime(18, 0)));
  const QDateTime t(QDate(2026, 3, 1), QTime(23, 59, 59, 999));
  EXPECT_EQ(FromTimeStamp(ToTimeStamp(t)), t);
}

TEST(TimeStampTest, BeforeTheEpochTheFractionIsStillTheTimeOfDay) {
  // The sign applies to the whole stamp: -1.25 means one day back plus a quarter day forward,
  // which is 29 December at 06:00, not 28 December at 18:00.
  EXPECT_EQ(FromTimeStamp(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
  EXPECT_EQ(ToTimeStamp(QDate(1899, 12, 29), QTime(6, 0)), -1.25);
  EXPECT_EQ(TimeOfDayPart(-1.25), 0.25);
  EXPECT_EQ(DatePart(-1.25), -1.0);
}

TEST(TimeStampTest, AFractionRoundingUpToAWholeDayMovesToTheNextDay) {
  // A fraction of 0.9999999999 is about 0.009 ms short of a day, so it rounds to a whole day and
  // the result is the next midnight.
  EXPECT_EQ(FromTimeStamp(46027.9999999999), QDateTime(QDate(2026, 1, 6), QTime(0, 0)));
}

TEST(TimeStampTest, DateAndTimeOfDayParts) {
  EXPECT_EQ(DatePart(46027.75), 46027.0);
  EXPECT_EQ(TimeOfDayPart(46027.75), 0.75);
  // 0.75 of a day is 18 hours, which is 64,800,000 ms.
  EXPECT_EQ(MsOfDay(46027.75), 18 * 3600 * 1000);
  EXPECT_EQ(MsOfDay(46027.0), 0);
}

TEST(TimeStampTest, WeekdaysRunFromSunday1ToSaturday7) {
  EXPECT_EQ(DayOfWeek(0.0), 7);  // 30 December 1899 was a Saturday
  EXPECT_EQ(DayOfWeek(ToTimeStamp(QDate(2026, 1, 4))), 1);  // Sunday
  // At 23:00 the stamp is still Monday; only the date part decides the weekday.
  EXPECT_EQ(DayOfWeek(ToTimeStamp(QDate(2026, 1, 5), QTime(23, 0))), 2);  // Monday
  EXPECT_EQ(DayOfWeek(QDate(2026, 1, 10)), 7);  // Saturday
  EXPECT_EQ(DayOfWeek(QDate()), 0);
}

TEST(TimeStampTest, WeekdayBits) {
  const int expected[] = {1, 2, 4, 8, 16, 32, 64};
  // Day d maps to 1 << (d - 1), so Sunday is 1 and Saturday is 64.
  for (int d = 1; d <= 7; ++d) EXPECT_EQ(WeekdayBit(d), expected[d - 1]);
  EXPECT_EQ(WeekdayBit(0), 0);
  EXPECT_EQ(WeekdayBit(8), 0);
  EXPECT_EQ(WeekdayBit(-3), 0);
}

TEST(TimeStampTest, NonsenseValuesNeverCrash) {
  // NaN, infinity and stamps too large for a date give an invalid result or zero instead of
  // failing.
  EXPECT_FALSE(FromTimeStamp(std::numeric_limits<double>::quiet_NaN()).isValid());
  EXPECT_FALSE(FromTimeStamp(std::numeric_limits<double>::infinity()).isValid());
  EXPECT_FALSE(FromTimeStamp(1e300).isValid());
  EXPECT_EQ(MsOfDay(1e300), 0);
  EXPECT_EQ(DatePart(std::numeric_limits<double>::quiet_NaN()), 0.0);
  EXPECT_EQ(DayOfWeek(1e300), 0);
  EXPECT_EQ(ToTimeStamp(QDateTime()), 0.0);
}

}  // namespace
}  // namespace orvel
