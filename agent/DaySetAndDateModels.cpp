/*
 * Holds the widget-free state behind the day-set dialog and the date dialog, along with their
 * captions from the language texts. TRuleModel converts between a bit set and seven booleans.
 * TCalendarModel keeps today fixed and moves only the picked date.
 */
#include "agent/DaySetAndDateModels.h"

#include "agent/ItemTexts.h"

#include <QLocale>

namespace orvel::agent {

namespace {
// Positions of the single-day rules in the named-rule table, Sunday first.
constexpr int kFirstWeekdayRule = 2;
}  // namespace

TRuleModel::TRuleModel(int daySet) {
  // Bit n maps to box n, and bits above the seventh are ignored. Example: 65 has bits 0 and 6 set,
  // which checks Sunday and Saturday.
  for (size_t day = 0; day < checked_.size(); ++day) checked_[day] = (daySet & (1 << day)) != 0;
}

int TRuleModel::DaySet() const {
  int set = 0;
  for (size_t day = 0; day < checked_.size(); ++day)
    if (checked_[day]) set |= 1 << day;
  // This is the inverse of the constructor, so a set of 0..127 survives a round trip unchanged.
  return set;
}

QString TRuleModel::Title(const TMultiLangInfo* language) {
  return AgentText(language, "RecordingRule", QStringLiteral("Recording rule"));
}

QStringList TRuleModel::DayCaptions(const TMultiLangInfo* language) {
  QStringList captions;
  for (int day = 0; day < 7; ++day) {
    // Entries 2 to 8 of kNamedRules are the single-day rules, from Sunday to Saturday, so each box
    // shares its caption with that day's rule.
    const NamedRule& rule = kNamedRules[kFirstWeekdayRule + day];
    captions << AgentText(language, rule.key, QString::fromLatin1(rule.text));
  }
  return captions;
}

TCalendarModel::TCalendarModel(const QDate& today) : today_(today), picked_(today) {}

void TCalendarModel::Pick(const QDate& day) {
  // An invalid date leaves the pick unchanged.
  if (day.isValid()) picked_ = day;
}

QString TCalendarModel::HeaderText() const {
  // Numbers are not zero-padded, so March shows as "/3".
  return QString::number(picked_.year()) + QLatin1Char('/') + QString::number(picked_.month());
}

// The date uses the default QLocale's short format.
QString TCalendarModel::TodayText(const TMultiLangInfo* language) const {
  return AgentText(language, "Today", QStringLiteral("Today")) + QStringLiteral(": ") +
         QLocale().toString(today_, QLocale::ShortFormat);
}

QString TCalendarModel::Title(const TMultiLangInfo* language) {
  return AgentText(language, "SetDate", QStringLiteral("Date setting"));
}

}  // namespace orvel::agent
