#pragma once

#include "agent/DaySetAndDateModels.h"

#include <QDialog>

#include <optional>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace orvel {
class TMultiLangInfo;
}

namespace orvel::agent {

// The date dialog: a month calendar (weeks from Sunday) with the month
// shown above it, previous and next month buttons, and today's date.
class TFormCalander : public QDialog {
 public:
  TFormCalander(const QDate& today, const TMultiLangInfo* language, QWidget* parent = nullptr);
  void ApplyCaptions();
  QDate Picked() const { return model_.Picked(); }

  // The picked date on OK; nothing on Cancel.
  static std::optional<QDate> ShowDateDialog(QWidget* parent, const QDate& today, const TMultiLangInfo* language);

 private:
  void Show();

  TCalendarModel model_;
  const TMultiLangInfo* language_;
  QCalendarWidget* calendar_;
  QLabel* header_;
  QLabel* today_;
  QPushButton* previous_;
  QPushButton* next_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace orvel::agent
