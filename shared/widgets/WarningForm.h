#pragma once

#include "shared/WarningBox.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace orvel {

// The Qt dialog of a warning box: caption "Warning", fixed size, centred, a
// picture, the label "Warning" (bold, 16 px), the read-only red memo
// "MemoErrorDesc" with white bold text, and the OK button "ButtonOK".
class TFormWarning : public QDialog {
 public:
  explicit TFormWarning(QWidget* parent = nullptr);
  void Apply(const WarningBoxContent& content);

  QLabel* LabelWarning() const { return label_; }
  QPlainTextEdit* MemoErrorDesc() const { return memo_; }
  QPushButton* ButtonOK() const { return ok_; }

 private:
  QLabel* picture_;
  QLabel* label_;
  QPlainTextEdit* memo_;
  QPushButton* ok_;
};

// A presenter that shows a TFormWarning with exec().
class FormWarningPresenter : public WarningPresenter {
 public:
  void Show(const WarningBoxContent& content) override;
  void Close() override;

 private:
  TFormWarning* form_ = nullptr;
};

// The program's warning box, shown with TFormWarning: one per process.
WarningBox& ProgramWarnings();
void SetWarningLanguage(const TMultiLangInfo* language);
bool ShowWarning(WarningCode code, std::optional<WarningCode> second = std::nullopt);
bool ShowWarning(int number, int second = 0);
bool ShowWarningText(const QString& text);
bool ShowWarningWithDetail(WarningCode code, const QString& detail);
void CloseWarning();

}  // namespace orvel
