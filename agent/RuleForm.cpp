/*
 * A modal dialog with seven day check boxes and Select All, Unselect All and OK buttons. A
 * TRuleModel decodes the starting set into the boxes, and a second one encodes the boxes back into
 * a set when the dialog closes. ShowDaySetDialog returns the new set on OK and the starting set
 * otherwise.
 */
#include "agent/RuleForm.h"

#include "agent/DaySetAndDateModels.h"
#include "agent/FormCaptions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvel::agent {

TFormRule::TFormRule(int daySet, const TMultiLangInfo* language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), language_(language) {
  setObjectName(QStringLiteral("FormRule"));
  setFixedSize(310, 243);
  // This model is used only to decode the bits; afterwards the check boxes hold the state.
  const TRuleModel model(daySet);
  auto* boxes = new QGridLayout;
  for (int day = 0; day < 7; ++day) {
    days_[size_t(day)] = new QCheckBox;
    days_[size_t(day)]->setChecked(model.Checked(day));
    // day % 4 picks the row and day / 4 the column, so Sunday to Wednesday fill the first column
    // and Thursday to Saturday the second.
    boxes->addWidget(days_[size_t(day)], day % 4, day / 4);
  }
  selectAll_ = new QPushButton;
  selectAll_->setObjectName(QStringLiteral("BitBtnSelectAll"));
  unselectAll_ = new QPushButton;
  unselectAll_->setObjectName(QStringLiteral("BitBtnunSelectAll"));
  ok_ = new QPushButton;
  ok_->setObjectName(QStringLiteral("BitBtnRuleOK"));
  ok_->setDefault(true);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {selectAll_, unselectAll_, ok_}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(boxes);
  layout->addStretch();
  layout->addLayout(buttons);
  connect(selectAll_, &QPushButton::clicked, this, [this] {
    // Select All and Unselect All change only the boxes; the set is read from them when the dialog
    // closes.
    for (QCheckBox* box : days_) box->setChecked(true);
  });
  connect(unselectAll_, &QPushButton::clicked, this, [this] {
    for (QCheckBox* box : days_) box->setChecked(false);
  });
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  ApplyCaptions();
}

void TFormRule::ApplyCaptions() {
  setWindowTitle(TRuleModel::Title(language_));
  const QStringList captions = TRuleModel::DayCaptions(language_);
  // The captions list always has seven entries, which is what makes indexing by day here valid.
  for (int day = 0; day < 7; ++day) days_[size_t(day)]->setText(captions[day]);
  SetButtonCaption(selectAll_, language_, "SelectAll", QStringLiteral("Select All"));
  SetButtonCaption(unselectAll_, language_, "UnSelectAll", QStringLiteral("Unselect All"));
  SetButtonCaption(ok_, language_, "OK", QStringLiteral("OK"));
}

int TFormRule::DaySet() const {
  TRuleModel model(0);
  // Starting from 0 and setting every box means no bit from the original set carries over.
  for (int day = 0; day < 7; ++day) model.SetChecked(day, days_[size_t(day)]->isChecked());
  return model.DaySet();
}

int TFormRule::ShowDaySetDialog(QWidget* parent, int daySet, const TMultiLangInfo* language) {
  TFormRule form(daySet, language, parent);
  // A rejected dialog, for example through Esc, returns the set it was given unchanged.
  return form.exec() == QDialog::Accepted ? form.DaySet() : daySet;
}

}  // namespace orvel::agent
