#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>

namespace orvel {

// Time stamps of the settings files and of the hand-off record: an IEEE
// double counting days since 30 December 1899 00:00 local time; the whole
// part is the date, the fraction the time of day. For dates before the epoch
// the whole part is negative and the time of day is still the magnitude of
// the fraction (-1.25 is 29 December 1899 06:00).
using TimeStamp = double;

inline constexpr int32_t kSecondsPerDay = 86400;
inline constexpr int64_t kMsPerDay = 86400000;

// The epoch, day 0.
QDate TimeStampEpoch();

// Local date and time -> time stamp (milliseconds kept). A QDateTime in
// another time spec is converted to local time first. An invalid date-time
// gives 0.
TimeStamp ToTimeStamp(const QDateTime& dateTime);
TimeStamp ToTimeStamp(const QDate& date, const QTime& time = QTime(0, 0));

// Time stamp -> local date-time, rounded to whole milliseconds. An infinite,
// NaN or absurdly large value (beyond about year 29000) gives an invalid
// QDateTime.
QDateTime FromTimeStamp(TimeStamp t);

// The date part (midnight of the day): the whole-day part of the value.
TimeStamp DatePart(TimeStamp t);
// The time-of-day part as a fraction of a day, 0 <= result < 1.
TimeStamp TimeOfDayPart(TimeStamp t);

// The time of day of a time stamp in milliseconds since midnight, rounded to
// whole milliseconds (0 ... 86399999).
int32_t MsOfDay(TimeStamp t);

// Weekday of a time stamp's date: 1 = Sunday, 2 = Monday ... 7 = Saturday.
int DayOfWeek(TimeStamp t);
int DayOfWeek(const QDate& date);

// 1 << (weekday - 1) for weekday 1 ... 7 (Sunday 1 ... Saturday 64); 0 for any
// other number.
int WeekdayBit(int weekday);

// A duration in seconds as a fraction of days.
inline TimeStamp SecondsToDays(double seconds) { return seconds / kSecondsPerDay; }

}  // namespace orvel
