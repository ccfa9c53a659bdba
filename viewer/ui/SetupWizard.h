#pragma once

#include "shared/WarningCode.h"
#include "viewer/channels/SetupWizardModel.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QWidget;

namespace orvel {
class TMultiLangInfo;
}  // namespace orvel

namespace orvel::viewer {

// "TV Setup Wizard": the window of SetupWizardModel. Every control shows the
// model's state after each change; closing the window counts as Cancel
// where Cancel is allowed, and is refused otherwise (a first run, a scan).
class TFormTVSetupWizard : public QDialog {
 public:
  TFormTVSetupWizard(SetupWizardModel& model, const TMultiLangInfo* language, QWidget* parent = nullptr);

  void reject() override;
  // Closes the window without touching the store (the viewer is closing).
  void Dismiss();

  // Page 1.
  QRadioButton* RadioButtonCountry = nullptr;
  QRadioButton* RadioButtonTVSystem = nullptr;
  QListWidget* ListBoxLetter = nullptr;
  QListWidget* ListBoxCountry = nullptr;
  QListWidget* ListBoxTVSystem = nullptr;
  // Page 2.
  QRadioButton* RadioButtonDefaultTable = nullptr;
  QRadioButton* RadioButtonFreeScan = nullptr;
  QGroupBox* RadioGroupCableType = nullptr;
  QRadioButton* CableTypeButtons[3] = {};
  QComboBox* ComboBoxLiveSound = nullptr;
  QComboBox* ComboBoxRecordSound = nullptr;
  // Page 3.
  QWidget* PanelTable = nullptr;
  QWidget* PanelFree = nullptr;
  QLabel* LabelAntenna = nullptr;
  QProgressBar* ProgressBarAntenna = nullptr;
  QLabel* LabelAntennaResult = nullptr;
  QLabel* LabelCable = nullptr;
  QProgressBar* ProgressBarCable = nullptr;
  QLabel* LabelCableResult = nullptr;
  QLabel* LabelStepSize = nullptr;
  QComboBox* ComboBoxStep = nullptr;
  QProgressBar* ProgressBarFree = nullptr;
  QLabel* LabelFrequencyValue = nullptr;
  QPlainTextEdit* MemoResult = nullptr;
  QLabel* LabelVerifyCount = nullptr;
  QSpinBox* SpinEditVerifyCount = nullptr;
  QPushButton* BitBtnStart = nullptr;
  QPushButton* BitBtnAbort = nullptr;
  // Bottom.
  QPushButton* BitBtnBack = nullptr;
  QPushButton* BitBtnNext = nullptr;
  QPushButton* BitBtnFinish = nullptr;
  QPushButton* BitBtnCancel = nullptr;
  QStackedWidget* Pages = nullptr;

 private:
  QWidget* CountryPage();
  QWidget* ScanKindPage();
  QWidget* ScanPage();
  QWidget* TableRows();
  QWidget* FreeScanRows();
  QLayout* BottomButtons();
  void Connect();
  void Refresh();
  void RefreshCountries();

  SetupWizardModel& model_;
  const TMultiLangInfo* language_;
  int shownLetter_ = -1;
  bool dismissed_ = false;
};

// What RunSetupWizard works with besides the store.
struct SetupWizardContext {
  const TMultiLangInfo* language = nullptr;
  QWidget* parent = nullptr;
  int32_t localeCountryCode = 1;
  WizardSound sound;
  std::function<void(const WizardSound&)> onSoundChosen;
  // The standard index the device is in now.
  std::function<int()> deviceStandard;
  std::function<void(WarningCode)> warn;
  // The window while it is open (null after), so that a closing viewer can
  // dismiss it.
  std::function<void(TFormTVSetupWizard*)> onOpen;
};

// Runs the wizard modally and applies its outcome: on a first run the
// group follows the scanned cable type and the composite and S-Video inputs
// take the chosen standard; a changed standard is applied (and, unless on a
// first run, the user is told the table changed); the remembered channel is
// tuned again with the new frequencies. True when the user finished.
bool RunSetupWizard(TChannelInfo& store, bool firstRun, const SetupWizardContext& context);

}  // namespace orvel::viewer
