/*
 * Three small windows of the viewer: the sleep-timer dialog, the About dialog and the start-up
 * logo. The sleep-timer dialog keeps a label in step with a slider from 0 to kMaxMinutes and
 * reports the slider's value only when OK closed it. The About dialog lists the branding texts in
 * a framed box and turns the web and support addresses into links. The logo is a frameless,
 * always-on-top window built only when the bitmap file loads, and it is destroyed when hidden.
 */
#include "viewer/ui/SmallDialogs.h"

#include "shared/MultiLangInfo.h"
#include "shared/OEMInfo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>

namespace orvel::viewer {

TFormSleepingTimer::TFormSleepingTimer(int sleepMinutes, const TMultiLangInfo* language, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(LanguageText(language, "SleepTimer", "Set Sleeping timer"));
  setFixedSize(263, 110);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(LanguageText(language, "Shutdown", "Sleeping timer to shutdown: "), this));
  // Placeholder text only; SetPosition at the end of the constructor writes the real value.
  LabelTimerValue = new QLabel(QStringLiteral("30"), this);
  top->addWidget(LabelTimerValue);
  top->addWidget(new QLabel(LanguageText(language, "Minutes", "minutes"), this));
  top->addStretch();
  layout->addLayout(top);
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("0"), this));
  TrackBarSleepingTimer = new QSlider(Qt::Horizontal, this);
  TrackBarSleepingTimer->setRange(0, kMaxMinutes);
  TrackBarSleepingTimer->setTickPosition(QSlider::NoTicks);
  bar->addWidget(TrackBarSleepingTimer);
  LabelMax = new QLabel(QString::number(TrackBarSleepingTimer->maximum()), this);
  bar->addWidget(LabelMax);
  layout->addLayout(bar);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  BitBtnOK = new QPushButton(LanguageText(language, "OK", "OK"), this);
  BitBtnCancel = new QPushButton(LanguageText(language, "Cancel", "Cancel"), this);
  buttons->addWidget(BitBtnOK);
  buttons->addWidget(BitBtnCancel);
  layout->addLayout(buttons);
  // Keeps the number beside "Sleeping timer to shutdown" in step while the slider is dragged or
  // stepped.
  connect(TrackBarSleepingTimer, &QSlider::valueChanged,
          [this](int v) { LabelTimerValue->setText(QString::number(v)); });
  connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Zero or negative minutes open the dialog at 30; a value above 300 is clamped by the slider to
  // 300.
  SetPosition(sleepMinutes > 0 ? sleepMinutes : kDefaultMinutes);
}

int TFormSleepingTimer::Position() const { return TrackBarSleepingTimer->value(); }
void TFormSleepingTimer::SetPosition(int minutes) {
  TrackBarSleepingTimer->setValue(minutes);
  // Reads the value back from the slider rather than using minutes, so the label shows the clamped
  // value (500 shows 300).
  LabelTimerValue->setText(QString::number(TrackBarSleepingTimer->value()));
}
// Any close other than OK (Cancel, the title bar's close, Escape) yields 0.
int TFormSleepingTimer::ResultMinutes() const { return result() == QDialog::Accepted ? Position() : 0; }

bool ShowSleepTimerDialog(int& sleepMinutes, const TMultiLangInfo* language, QWidget* parent) {
  TFormSleepingTimer dialog(sleepMinutes, language, parent);
  const bool ok = dialog.exec() == QDialog::Accepted;
  // Written on every close, so a cancelled dialog replaces the caller's old minutes with 0.
  sleepMinutes = dialog.ResultMinutes();
  return ok;
}

TDialogAbout::TDialogAbout(const TOEMInfo& oem, const TMultiLangInfo* language, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(LanguageText(language, "About", "About"));
  setFixedSize(313, 214);
  auto* layout = new QVBoxLayout(this);
  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::StyledPanel);
  auto* inner = new QVBoxLayout(bevel);
  auto label = [&](const QString& text, bool link) {
    auto* l = new QLabel(text, bevel);
    if (link) {
      // The escaped address serves as both the link target and its visible text.
      l->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(text.toHtmlEscaped()));
      l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
      // The clicked href goes to the desktop's handler unchanged.
      connect(l, &QLabel::linkActivated, [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });
    }
    inner->addWidget(l);
    return l;
  };
  LabelProduct = label(oem.ProductName, false);
  LabelOwnerCompany = label(oem.CompanyName, false);
  LabelVersion = label(oem.VersionText, false);
  LabelNotice = label(oem.NoticeText, false);
  LabelNotice->setWordWrap(true);
  LabelWWW = label(oem.WebAddress, true);
  LabelEmail = label(oem.SupportAddress, true);
  layout->addWidget(bevel);
  auto* ok = new QPushButton(LanguageText(language, "OK", "OK"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

TFormLogo::TFormLogo(QString programFolder) : folder_(std::move(programFolder)) {}
TFormLogo::~TFormLogo() = default;

void TFormLogo::ShowLogo() {
  const QString path = QDir(folder_).filePath(QStringLiteral("QelLOGO.BMP"));
  // With no file, or a file that does not load as a picture, no window is made and Shown stays
  // false.
  if (!QFileInfo::exists(path)) return;
  QPixmap picture(path);
  if (picture.isNull()) return;
  // Parentless and owned by window_; a second ShowLogo replaces and deletes the first window.
  window_ = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen);
  auto* image = new QLabel(window_.get());
  image->setPixmap(picture);
  image->setGeometry(0, 0, picture.width(), picture.height());
  window_->resize(picture.size());
  // Centres the picture on the primary screen; without one the window keeps its default position.
  if (QScreen* screen = QApplication::primaryScreen())
    window_->move(screen->geometry().center() - QPoint(picture.width() / 2, picture.height() / 2));
  window_->show();
  // Paints at once instead of waiting for the event loop, which may not run during start-up.
  window_->repaint();
}

void TFormLogo::RefreshLogo() {
  if (window_) window_->repaint();
}

void TFormLogo::HideLogo() {
  if (window_) window_->hide();
  // Deletes the window; RefreshLogo and Shown do nothing or return false until ShowLogo runs
  // again.
  window_.reset();
}

bool TFormLogo::Shown() const { return window_ && window_->isVisible(); }

}  // namespace orvel::viewer
