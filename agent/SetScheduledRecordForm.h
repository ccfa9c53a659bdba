#pragma once

#include "agent/SetScheduledRecordModel.h"

#include <QDialog>
#include <QSpinBox>
#include <QTimer>

#include <map>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace orvel {
class Clock;
class TMultiLangInfo;
class WarningBox;
}  // namespace orvel

namespace orvel::agent {

// A spin box that clamps a typed number to its range at once and falls back
// to its minimum when left with text that is no number.
class EntrySpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  // Without typing, only the arrows change the value.
  void SetTypingAllowed(bool allowed);

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
};

// The schedule entry dialog (Insert and Edit). It draws its model's
// EntryControls and hands every change of the user to the model; OK asks
// the model and shows the warning that keeps the dialog open.
class TFormSetScheduledRecord : public QDialog {
 public:
  TFormSetScheduledRecord(TSetScheduledRecordModel& model, const TMultiLangInfo* language, WarningBox& warnings,
                          const Clock& clock, QWidget* parent = nullptr);
  ~TFormSetScheduledRecord() override;

  TSetScheduledRecordModel& Model() { return model_; }
  // Draws the model again (after a change from outside the widgets).
  void Sync();
  void ApplyCaptions();
  // What the OK button does: accepts, or warns and stays open.
  void OkClicked();

  QPushButton* BitBtnOK() const { return ok_; }
  QPushButton* BitBtnCancel() const { return cancel_; }

 private:
  QGroupBox* BuildCaptureGroup();
  QGroupBox* BuildFileNameGroup();
  QGroupBox* BuildTimeGroup();
  QLayout* BuildStartRow();
  QLayout* BuildDurationRow();
  EntrySpinBox* AddSpin(EntrySpin spin, QString objectName);
  void ConnectChoices();
  void ChooseRule(int index);
  void ChooseDate();
  void SyncChoice(QComboBox* box, const ChoiceBoxState& state);
  void SyncSpins();
  void ShowCurrentTime();
  void SetLabel(QLabel* label, const char* key, const QString& builtIn);

  TSetScheduledRecordModel& model_;
  const TMultiLangInfo* language_;
  WarningBox& warnings_;
  const Clock& clock_;
  bool syncing_ = false;
  QTimer showTime_;
  std::map<EntrySpin, EntrySpinBox*> spins_;
  std::map<QString, QLabel*> labels_;  // by language key
  QGroupBox* captureGroup_;
  QGroupBox* fileGroup_;
  QGroupBox* timeGroup_;
  QComboBox* source_;
  QComboBox* format_;
  QComboBox* audioFormat_;
  QComboBox* size_;
  QComboBox* quality_;
  QComboBox* frameRate_;
  QComboBox* audioOption_;
  QComboBox* rule_;
  QRadioButton* dateTimeName_;
  QRadioButton* userName_;
  QLineEdit* name_;
  QLabel* sourceNote_;
  QLabel* currentTime_;
  QLabel* duration_;
  QToolButton* calendar_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace orvel::agent
