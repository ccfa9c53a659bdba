/*
 * Runs a modal date picker whose state lives in a TCalendarModel. The Qt calendar and the
 * year/month label only display that state. Every button or day click changes the model first and
 * then calls Show, which copies the picked date back into the widgets. ShowDateDialog builds the
 * form, runs it modally, and gives back the picked date only on OK.
 */
#include "agent/CalendarForm.h"

#include "agent/FormCaptions.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvel::agent {

TFormCalander::TFormCalander(const QDate& today, const TMultiLangInfo* language, QWidget* parent)
    : QDialog(parent), model_(today), language_(language) {
  setObjectName(QStringLiteral("FormCalander"));
  setFixedSize(362, 238);
  calendar_ = new QCalendarWidget;
  calendar_->setFirstDayOfWeek(Qt::Sunday);
  // The built-in navigation bar is hidden, so the previous/next buttons and the header label are
  // the only way to change month, and both go through the model.
  calendar_->setNavigationBarVisible(false);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  header_ = new QLabel;
  header_->setAlignment(Qt::AlignCenter);
  QFont bold = header_->font();
  bold.setBold(true);
  header_->setFont(bold);
  previous_ = new QPushButton;
  next_ = new QPushButton;
  today_ = new QLabel;
  today_->setObjectName(QStringLiteral("LabelToday"));
  ok_ = new QPushButton;
  ok_->setDefault(true);
  cancel_ = new QPushButton;
  auto* top = new QHBoxLayout;
  top->addWidget(previous_);
  top->addWidget(header_, 1);
  top->addWidget(next_);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(today_, 1);
  bottom->addWidget(ok_);
  bottom->addWidget(cancel_);
  // Passing this installs the layout on the dialog, so every widget added to it is reparented to
  // and owned by the dialog.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(calendar_, 1);
  layout->addLayout(bottom);
  // Each handler changes the model before calling Show, so the widgets never get ahead of the
  // model.
  connect(previous_, &QPushButton::clicked, this, [this] {
    model_.PreviousMonth();
    Show();
  });
  connect(next_, &QPushButton::clicked, this, [this] {
    model_.NextMonth();
    Show();
  });
  connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& day) {
    model_.Pick(day);
    Show();
  });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // Captions are set before the first Show, so the dialog is complete when exec displays it.
  ApplyCaptions();
  Show();
}

void TFormCalander::Show() {
  // Pushing the picked date into the calendar moves the view to the picked month; the clicked-day
  // handler also uses this to follow a click on a day from a neighbouring month.
  calendar_->setSelectedDate(model_.Picked());
  header_->setText(model_.HeaderText());
}

void TFormCalander::ApplyCaptions() {
  setWindowTitle(TCalendarModel::Title(language_));
  SetButtonCaption(previous_, language_, "PreMonth", QStringLiteral("<"));
  SetButtonCaption(next_, language_, "NextMonth", QStringLiteral(">"));
  SetButtonCaption(ok_, language_, "OK", QStringLiteral("OK"));
  SetButtonCaption(cancel_, language_, "Cancel", QStringLiteral("Cancel"));
  today_->setText(model_.TodayText(language_));
}

std::optional<QDate> TFormCalander::ShowDateDialog(QWidget* parent, const QDate& today,
                                                   const TMultiLangInfo* language) {
  TFormCalander form(today, language, parent);
  // Closing the dialog by any route other than OK (Cancel, Esc, the window's close box) gives
  // nullopt.
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return form.Picked();
}

}  // namespace orvel::agent
