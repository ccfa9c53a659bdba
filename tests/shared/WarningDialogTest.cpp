// The Qt side of the warning box and of the TV-guide command, on the
// offscreen platform.
#include "shared/OEMInfo.h"
#include "shared/ScheduledUtility.h"
#include "shared/widgets/WarningForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Returns null when no modal widget is open or when the open one is not a warning form.
TFormWarning* OpenForm() { return dynamic_cast<TFormWarning*>(QApplication::activeModalWidget()); }

TEST(WarningDialogTest, TheDialogShowsTheMessageAndCloseWarningClosesIt) {
  bool checked = false;
  bool secondShown = true;
  // The zero-delay timer fires inside the modal loop that ShowWarning starts, so the lambda sees
  // the open box and must close it for ShowWarning to return.
  QTimer::singleShot(0, [&] {
    TFormWarning* form = OpenForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Warning"));
    EXPECT_EQ(form->LabelWarning()->text(), QStringLiteral("Warning"));
    EXPECT_TRUE(form->LabelWarning()->font().bold());
    EXPECT_EQ(form->LabelWarning()->font().pixelSize(), 16);
    QPlainTextEdit* memo = form->MemoErrorDesc();
    EXPECT_EQ(memo->objectName(), QStringLiteral("MemoErrorDesc"));
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_TRUE(memo->font().bold());
    // Two codes give two lines in the memo, joined by a newline.
    EXPECT_EQ(memo->toPlainText(),
              QStringLiteral("Cannot Set capture device...\nCannot init Direct show interface..."));
    EXPECT_EQ(form->ButtonOK()->text(), QStringLiteral("OK"));
    checked = true;
    secondShown = ShowWarning(WarningCode::CannotPreview);  // dropped: one box at a time
    CloseWarning();
  });
  // ShowWarning blocks until the box is closed and returns true for a box that was shown.
  EXPECT_TRUE(ShowWarning(WarningCode::CannotSetCaptureDevice, WarningCode::CannotInitMediaInterface));  // returns when the box is closed
  EXPECT_TRUE(checked);
  EXPECT_FALSE(secondShown);
  // After ShowWarning returns, the box no longer counts as open and no modal widget is left.
  EXPECT_FALSE(ProgramWarnings().IsOpen());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(WarningDialogTest, OkClosesTheBox) {
  QTimer::singleShot(0, [] {
    TFormWarning* form = OpenForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->MemoErrorDesc()->toPlainText(), QStringLiteral("Plain text"));
    // Clicking OK ends the modal loop in the same way that CloseWarning does.
    form->ButtonOK()->click();
  });
  EXPECT_TRUE(ShowWarningText(QStringLiteral("Plain text")));
  EXPECT_FALSE(ProgramWarnings().IsOpen());
}

// Apply is called on a form that is never shown, so only the properties are checked and no modal
// loop runs.
TEST(WarningDialogTest, LanguageCaptionsAndSizesAreApplied) {
  TFormWarning form;
  WarningBoxContent content;
  content.caption = QStringLiteral("Achtung");
  content.label = QStringLiteral("Achtung");
  content.lines = {QStringLiteral("eins"), QStringLiteral("zwei")};
  content.okCaption = QStringLiteral("Gut");
  content.okHint = QStringLiteral("Schliesst");
  content.languageApplied = true;
  content.fontSize = 9;
  content.labelFontSize = 11;
  form.Apply(content);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Achtung"));
  EXPECT_EQ(form.LabelWarning()->text(), QStringLiteral("Achtung"));
  // With a language applied, the label size is set in points from labelFontSize, while the default
  // label is checked in pixels.
  EXPECT_EQ(form.LabelWarning()->font().pointSize(), 11);
  EXPECT_TRUE(form.LabelWarning()->font().bold());
  EXPECT_EQ(form.MemoErrorDesc()->toPlainText(), QStringLiteral("eins\nzwei"));
  EXPECT_TRUE(form.MemoErrorDesc()->font().bold());
  EXPECT_EQ(form.ButtonOK()->text(), QStringLiteral("Gut"));
  EXPECT_EQ(form.ButtonOK()->toolTip(), QStringLiteral("Schliesst"));
  EXPECT_EQ(form.font().pointSize(), 9);
}

// Records each URL handed to QDesktopServices, so no browser is started during the test.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.append(url); }
};

TEST(OpenTvGuideTest, OpensTheTvGuideAddress) {
  UrlCatcher catcher;
  // The handler slot is found by its name, "open", which must match the slot declared above.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
  EXPECT_TRUE(OpenTvGuide());
  // The handler is removed before the ASSERT, so an early return from a failed assertion cannot
  // leave it installed.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls.front(), QUrl(QString::fromUtf8(kTvGuideAddress)));
}

}  // namespace
}  // namespace orvel

// Widgets need a QApplication that exists before any test runs, so the program has its own main.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "WarningDialogTest.moc"
