#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class QPushButton;
class QSlider;

namespace orvel {
class TMultiLangInfo;
struct TOEMInfo;
}  // namespace orvel

namespace orvel::viewer {

// "Set Sleeping timer": minutes until the viewer closes and the computer is
// switched off. OK stores the position (0 possible); Cancel stores 0, which
// switches a running sleep timer off.
class TFormSleepingTimer : public QDialog {
 public:
  static constexpr int kDefaultMinutes = 30;
  static constexpr int kMaxMinutes = 300;

  TFormSleepingTimer(int sleepMinutes, const TMultiLangInfo* language, QWidget* parent = nullptr);

  // The minutes the dialog stores for its result.
  int ResultMinutes() const;
  int Position() const;
  void SetPosition(int minutes);

  QLabel* LabelTimerValue = nullptr;
  QLabel* LabelMax = nullptr;
  QSlider* TrackBarSleepingTimer = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;
};

// Shows the sleep timer dialog; sleepMinutes takes its result. True on OK.
bool ShowSleepTimerDialog(int& sleepMinutes, const TMultiLangInfo* language, QWidget* parent);

// "About": the branding texts; the web and support addresses open on a click.
class TDialogAbout : public QDialog {
 public:
  TDialogAbout(const TOEMInfo& oem, const TMultiLangInfo* language, QWidget* parent = nullptr);
  QLabel* LabelProduct = nullptr;
  QLabel* LabelOwnerCompany = nullptr;
  QLabel* LabelVersion = nullptr;
  QLabel* LabelNotice = nullptr;
  QLabel* LabelWWW = nullptr;
  QLabel* LabelEmail = nullptr;
};

// The start-up logo: shown only when "QelLOGO.BMP" is in the program folder.
class TFormLogo {
 public:
  explicit TFormLogo(QString programFolder);
  ~TFormLogo();
  void ShowLogo();
  void RefreshLogo();
  void HideLogo();
  bool Shown() const;

 private:
  QString folder_;
  std::unique_ptr<QWidget> window_;
};

}  // namespace orvel::viewer
