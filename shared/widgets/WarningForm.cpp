/*
 * Builds the Qt warning dialog and binds it to the program's single WarningBox. TFormWarning
 * places an icon beside a column holding the label, a red read-only memo and a centred OK button.
 * Apply fills these from a WarningBoxContent, then resizes the dialog and centres it on the
 * primary screen. FormWarningPresenter runs a stack-local dialog modally and keeps a pointer to it
 * only while exec runs, so Close can accept it from code reached inside that loop. The free
 * functions forward to ProgramWarnings, which is created on first use.
 */
#include "shared/widgets/WarningForm.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace orvel {

// ---------------------------------------------------------------------------
// The Qt dialog

TFormWarning::TFormWarning(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormWarning"));
  setWindowTitle(QStringLiteral("Warning"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);

  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("ImageWarning"));
  picture_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
  picture_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  label_ = new QLabel(QStringLiteral("Warning"), this);
  label_->setObjectName(QStringLiteral("LabelWarning"));
  QFont labelFont = label_->font();
  labelFont.setBold(true);
  labelFont.setPixelSize(16);
  label_->setFont(labelFont);

  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("MemoErrorDesc"));
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  QPalette palette = memo_->palette();
  // All three colour groups are set so the memo stays red with white text when the dialog is
  // inactive or the memo is disabled.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, Qt::red);
    palette.setColor(group, QPalette::Text, Qt::white);
  }
  memo_->setPalette(palette);
  memo_->setAutoFillBackground(true);
  QFont memoFont = memo_->font();
  memoFont.setBold(true);
  memo_->setFont(memoFont);
  memo_->setFixedSize(320, 96);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("ButtonOK"));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  auto* right = new QVBoxLayout;
  right->addWidget(label_);
  right->addWidget(memo_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addStretch();
  right->addLayout(buttons);
  auto* main = new QHBoxLayout(this);
  main->addWidget(picture_);
  main->addLayout(right);
  main->setSizeConstraint(QLayout::SetFixedSize);  // fixed dialog border
}

void TFormWarning::Apply(const WarningBoxContent& content) {
  setWindowTitle(content.caption);
  label_->setText(content.label);
  // Each line of the content becomes one line of the memo.
  memo_->setPlainText(content.lines.join(QLatin1Char('\n')));
  ok_->setText(content.okCaption);
  ok_->setToolTip(content.okHint);
  if (content.languageApplied) {
    // Qt chooses glyphs per character, so the character set needs no font
    // change here; the sizes are applied as the language gives them.
    QFont formFont = font();
    // A size of zero or less keeps the current point size.
    if (content.fontSize > 0) formFont.setPointSize(content.fontSize);
    setFont(formFont);
    // Derived from the form font so the memo and label follow the language's size while staying
    // bold.
    QFont memoFont = formFont;
    memoFont.setBold(true);
    memo_->setFont(memoFont);
    QFont labelFont = formFont;
    labelFont.setBold(true);
    if (content.labelFontSize > 0) labelFont.setPointSize(content.labelFontSize);
    label_->setFont(labelFont);
  }
  // The size is fitted before centring, because the centring uses the new rect.
  adjustSize();
  // Without a primary screen the dialog keeps Qt's own placement.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

void FormWarningPresenter::Show(const WarningBoxContent& content) {
  TFormWarning form;
  // form_ points at a stack object, so it is cleared once exec returns; a Close after Show has
  // returned does nothing.
  form_ = &form;
  form.Apply(content);
  form.exec();
  form_ = nullptr;
}

void FormWarningPresenter::Close() {
  if (form_) form_->accept();
}

// ---------------------------------------------------------------------------
// The program's box

WarningBox& ProgramWarnings() {
  // A function-local static, built on the first call; the box gets a factory that makes a
  // FormWarningPresenter.
  static WarningBox box([] { return std::make_unique<FormWarningPresenter>(); });
  return box;
}

void SetWarningLanguage(const TMultiLangInfo* language) { ProgramWarnings().SetLanguage(language); }
bool ShowWarning(WarningCode code, std::optional<WarningCode> second) {
  return ProgramWarnings().ShowWarning(code, second);
}
bool ShowWarning(int number, int second) { return ProgramWarnings().ShowWarning(number, second); }
bool ShowWarningText(const QString& text) { return ProgramWarnings().ShowWarningText(text); }
bool ShowWarningWithDetail(WarningCode code, const QString& detail) {
  return ProgramWarnings().ShowWarningWithDetail(code, detail);
}
void CloseWarning() { ProgramWarnings().CloseWarning(); }

}  // namespace orvel
