/*
 * Converts between day-count time stamps, which count days from 30 December 1899 with the fraction
 * as the time of day, and Qt dates and times. It also splits a stamp into its parts. Non-finite or
 * very distant values give 0 or an invalid QDateTime rather than overflowing.
 */
#include "shared/TimeStamp.h"

#include <cmath>

namespace orvel {

namespace {

// Beyond this many days from the epoch QDate and int64 arithmetic stay safe.
constexpr double kMaxDays = 10'000'000.0;

}  // namespace

QDate TimeStampEpoch() { return QDate(1899, 12, 30); }

TimeStamp ToTimeStamp(const QDate& date, const QTime& time) {
  if (!date.isValid()) return 0.0;
  const double days = static_cast<double>(TimeStampEpoch().daysTo(date));
  const double fraction =
      time.isValid() ? static_cast<double>(time.msecsSinceStartOfDay()) / static_cast<double>(kMsPerDay) : 0.0;
  // Before the epoch the fraction is subtracted, so for example 29 December 1899 at 06:00 gives
  // -1.25.
  return days >= 0 ? days + fraction : days - fraction;
}

TimeStamp ToTimeStamp(const QDateTime& dateTime) {
  if (!dateTime.isValid()) return 0.0;
  // Converted to local time first, because the stamp carries no time zone.
  const QDateTime local = dateTime.toLocalTime();
  return ToTimeStamp(local.date(), local.time());
}

QDateTime FromTimeStamp(TimeStamp t) {
  if (!std::isfinite(t) || std::fabs(t) > kMaxDays) return {};
  double whole = std::trunc(t);
  // For example, t = -1.25 gives whole -1 and ms 21600000, which is 29 December at 06:00 and
  // matches ToTimeStamp.
  int64_t ms = std::llround(std::fabs(t - whole) * static_cast<double>(kMsPerDay));
  // For example, 0.9999999999 rounds to 86400000 ms, which becomes the next day at 00:00.
  if (ms >= kMsPerDay) {  // the fraction rounded up to a whole day
    ms -= kMsPerDay;
    whole += t < 0 ? -1.0 : 1.0;
  }
  const QDate date = TimeStampEpoch().addDays(static_cast<qint64>(whole));
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

TimeStamp DatePart(TimeStamp t) { return std::isfinite(t) ? std::trunc(t) : 0.0; }

TimeStamp TimeOfDayPart(TimeStamp t) {
  if (!std::isfinite(t)) return 0.0;
  return std::fabs(t - std::trunc(t));
}

int32_t MsOfDay(TimeStamp t) {
  if (!std::isfinite(t) || std::fabs(t) > kMaxDays) return 0;
  const int64_t ms = std::llround(std::fabs(t - std::trunc(t)) * static_cast<double>(kMsPerDay));
  // The modulo turns a fraction that rounded up to a full day into 0.
  return static_cast<int32_t>(ms % kMsPerDay);
}

int DayOfWeek(const QDate& date) {
  if (!date.isValid()) return 0;
  // This maps Sunday (7) to 1, Monday to 2 and Saturday to 7.
  return date.dayOfWeek() % 7 + 1;  // Qt: 1 = Monday ... 7 = Sunday
}

int DayOfWeek(TimeStamp t) { return DayOfWeek(FromTimeStamp(t).date()); }

int WeekdayBit(int weekday) {
  if (weekday < 1 || weekday > 7) return 0;
  // Sunday gives bit value 1 and Saturday gives 64; out-of-range weekdays give no bit.
  return 1 << (weekday - 1);
}

}  // namespace orvel
