#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

namespace orvel {
class TMultiLangInfo;
}

namespace orvel::agent {

// The day-set dialog: seven check boxes, Sunday (bit 1) ... Saturday (bit 64).
class TRuleModel {
 public:
  explicit TRuleModel(int daySet);

  bool Checked(int dayIndex) const { return checked_.at(static_cast<size_t>(dayIndex)); }
  void SetChecked(int dayIndex, bool on) { checked_.at(static_cast<size_t>(dayIndex)) = on; }
  void SelectAll() { checked_.fill(true); }
  void UnselectAll() { checked_.fill(false); }
  // The set the boxes make (what OK returns).
  int DaySet() const;

  static QString Title(const TMultiLangInfo* language);
  static QStringList DayCaptions(const TMultiLangInfo* language);

 private:
  std::array<bool, 7> checked_{};
};

// The date dialog: a month calendar that starts at today, moved a month at
// a time, with the picked day.
class TCalendarModel {
 public:
  explicit TCalendarModel(const QDate& today);

  const QDate& Picked() const { return picked_; }
  // Picking a day of another month shows that month.
  void Pick(const QDate& day);
  void PreviousMonth() { Pick(picked_.addMonths(-1)); }
  void NextMonth() { Pick(picked_.addMonths(1)); }
  // year "/" month of the month shown.
  QString HeaderText() const;
  // The text of "Today", ": " and today's date in the short date format.
  QString TodayText(const TMultiLangInfo* language) const;
  static QString Title(const TMultiLangInfo* language);

 private:
  QDate today_;
  QDate picked_;
};

}  // namespace orvel::agent
