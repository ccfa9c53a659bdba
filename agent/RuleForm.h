#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;

namespace orvel {
class TMultiLangInfo;
}

namespace orvel::agent {

// The day-set dialog of a customized recording rule: seven check boxes,
// Sunday ... Saturday, with Select All and Unselect All.
class TFormRule : public QDialog {
 public:
  TFormRule(int daySet, const TMultiLangInfo* language, QWidget* parent = nullptr);
  void ApplyCaptions();
  // The set the boxes make now.
  int DaySet() const;

  // Opens the dialog on the set; the set made by OK, else the given one.
  static int ShowDaySetDialog(QWidget* parent, int daySet, const TMultiLangInfo* language);

 private:
  const TMultiLangInfo* language_;
  std::array<QCheckBox*, 7> days_{};
  QPushButton* selectAll_;
  QPushButton* unselectAll_;
  QPushButton* ok_;
};

}  // namespace orvel::agent
