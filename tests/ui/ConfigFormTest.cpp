// The setup dialog's widgets over its model, offscreen: pages, captions and
// a language change, the scan's buttons, the cell editors, and the snapshot
// strip following a language change.
#include "tests/ui/ConfigTestFixture.h"
#include "shared/recording/RecordingFormats.h"
#include "viewer/engine/snapshot/SnapshotInfo.h"
#include "viewer/ui/SnapshotWindows.h"
#include "viewer/ui/setup/ConfigForm.h"
#include "viewer/ui/setup/EncodingSpeedLabel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <mutex>

namespace orvel::viewer {
namespace {


// The widgets over the model: the pages the model shows, the profile's
// enabling and a language change re-captioning tabs and buttons.
TEST_F(ConfigModelTest, FormShowsTheModelsPagesAndRecaptionsOnALanguageChange) {
  folder.write(QStringLiteral("Language/Lang.cfg"), "English\nGerman\n");
  folder.write(QStringLiteral("Language/English.lng"), "[language]=English\n");
  folder.write(QStringLiteral("Language/German.lng"), "[language]=German\nCapture=Aufnahme\nOK=OK@Übernehmen\nSetup=Einstellungen\n");
  language.LoadLanguages(folder.file(QStringLiteral("Language/Lang.cfg")));
  channels.InputSource = kInputComposite;
  ConfigDialogModel& m = Open();
  TFormConfig form(m, &language);
  EXPECT_FALSE(form.Pages()->isTabVisible(int(ConfigPage::TVTuner)));
  EXPECT_FALSE(form.Pages()->isTabVisible(int(ConfigPage::FM)));
  EXPECT_EQ(form.Pages()->currentIndex(), int(ConfigPage::Capture));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Setup"));

  auto* profile = form.findChild<QComboBox*>(QStringLiteral("ComboBoxCaptureFormat"));
  ASSERT_NE(profile, nullptr);
  form.SelectProfile(5);
  EXPECT_EQ(profile->currentText(), QStringLiteral("VCD (PAL)"));
  EXPECT_EQ(m.Values().sizeText, QStringLiteral("352x288"));

  form.SelectLanguage(QStringLiteral("German"));
  form.ApplyCaptions();  // the viewer's hook does this for every open window
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Einstellungen"));
  EXPECT_EQ(form.Pages()->tabText(int(ConfigPage::Capture)), QStringLiteral("Aufnahme"));
  auto* ok = form.findChild<QPushButton*>(QStringLiteral("BitBtnOK"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->toolTip(), QStringLiteral("Übernehmen"));
  EXPECT_EQ(form.Pages()->tabText(int(ConfigPage::FM)), QStringLiteral("FM"));

  form.OkClicked();
  EXPECT_EQ(capture.settings.CaptureFormat, 5);
  EXPECT_EQ(capture.settings.CaptureWidth, 352);
}



// A folder that cannot take recordings is named with its reason as it is
// typed, and OK keeps the folder stored before.
TEST_F(ConfigModelTest, CaptureFolderThatCannotBeWrittenIsToldAndNotStored) {
  folderNotice = [](const QString& f) {
    return f.startsWith(QStringLiteral("/locked")) ? QStringLiteral("Cannot write into %1: Permission denied.").arg(f)
                                                   : QString();
  };
  ConfigDialogModel& m = Open();
  TFormConfig form(m, &language);
  auto* field = form.findChild<QLineEdit*>(QStringLiteral("EditCaptureFolder"));
  auto* notice = form.findChild<QLabel*>(QStringLiteral("LabelCaptureFolderNotice"));
  ASSERT_NE(field, nullptr);
  ASSERT_NE(notice, nullptr);
  field->setText(QStringLiteral("/locked/tv"));
  EXPECT_FALSE(notice->isHidden());
  EXPECT_EQ(notice->text(), QStringLiteral("Cannot write into /locked/tv: Permission denied."));
  field->setText(QStringLiteral("/media/tv"));
  EXPECT_TRUE(notice->isHidden());
  field->setText(QStringLiteral("/locked/tv"));
  form.OkClicked();
  EXPECT_EQ(main.VideoFolder, QStringLiteral("/old/video"));
}

// The line under the quality list measures the page's setting as it is
// shown (not yet stored), only while the capture page is up, and warns in red
// when the computer encodes it slower than real time.
TEST_F(ConfigModelTest, SpeedLineMeasuresThePagesSettingAndWarnsWhenTooSlow) {
  std::mutex lock;
  QList<ConfigValues> asked;
  double factor = 2.34;
  encodingSpeed = [&](const ConfigValues& v) -> std::optional<double> {
    std::lock_guard<std::mutex> hold(lock);
    asked << v;
    return factor;
  };
  channels.InputSource = kInputComposite;  // the dialog opens on the capture page
  TFormConfig form(Open(), &language);
  auto* line = form.findChild<EncodingSpeedLabel*>(QStringLiteral("EncodingSpeed"));
  ASSERT_NE(line, nullptr);
  line->SetPause(0);
  const auto settle = [&] {
    while (line->Measuring()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  };
  auto* quality = form.findChild<QComboBox*>(QStringLiteral("ComboBoxCaptureQuality"));
  ASSERT_NE(quality, nullptr);

  form.ShowPage(ConfigPage::Video);
  quality->setCurrentIndex(int(CaptureQuality::High));
  settle();
  EXPECT_TRUE(asked.isEmpty()) << "nothing is measured behind another page";

  form.ShowPage(ConfigPage::Capture);
  settle();
  EXPECT_EQ(line->text(), QStringLiteral("Speed on this computer: 2.3x real time"));
  EXPECT_TRUE(line->styleSheet().isEmpty());

  factor = 0.8;
  quality->setCurrentIndex(int(CaptureQuality::Highest));
  settle();
  ASSERT_FALSE(asked.isEmpty());
  EXPECT_EQ(asked.last().quality, int(CaptureQuality::Highest));
  EXPECT_EQ(model->Values().quality, 0) << "measuring stores nothing";
  EXPECT_EQ(line->text(), QStringLiteral("Too slow on this computer (0.8x real time): recordings drop pictures"));
  EXPECT_FALSE(line->styleSheet().isEmpty());

  // A new profile is measured with its own size, not the one before it.
  form.SelectProfile(5);
  settle();
  EXPECT_EQ(asked.last().profile, 5);
  EXPECT_EQ(asked.last().sizeText, QStringLiteral("352x288"));
}

// The snapshot strip, open beside the setup dialog, follows a language
// change through Qt's language event, which the viewer sends to every
// open window.
TEST_F(ConfigModelTest, OpenSnapshotStripFollowsALanguageChange) {
  folder.write(QStringLiteral("Language/Lang.cfg"), "English\nGerman\n");
  folder.write(QStringLiteral("Language/English.lng"), "[language]=English\nSnapshot=Snapshot\n");
  folder.write(QStringLiteral("Language/German.lng"), "[language]=German\nSnapshot=Standbild\n");
  language.LoadLanguages(folder.file(QStringLiteral("Language/Lang.cfg")));
  TSnapshotInfo pictures;
  TFormSnapshotList strip(pictures, &language, nullptr);
  EXPECT_EQ(strip.windowTitle(), QStringLiteral("Snapshot"));
  Open().ChooseLanguage(QStringLiteral("German"));
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(&strip, &change);
  EXPECT_EQ(strip.windowTitle(), QStringLiteral("Standbild"));
}



// While the table scan runs only Abort and Help remain; the scanned row is
// highlighted in the grid; afterwards OK and Cancel come back.
TEST_F(ConfigModelTest, FormDuringAScanOffersAbortOnly) {
  ConfigDialogModel& m = Open();
  TFormConfig form(m, nullptr);
  auto* ok = form.findChild<QPushButton*>(QStringLiteral("BitBtnOK"));
  auto* abort = form.findChild<QPushButton*>(QStringLiteral("BitBtnAbort"));
  auto* grid = form.findChild<QTableWidget*>(QStringLiteral("StringGridTV"));
  ASSERT_TRUE(ok && abort && grid);
  form.show();
  int steps = 0;
  channels.OnTableScanStep = [&](TChannelInfo&, int channel, bool, bool) {
    form.ScanStep(channel);
    if (++steps == 5) {
      EXPECT_FALSE(ok->isVisible());
      EXPECT_TRUE(abort->isVisible());
      EXPECT_FALSE(form.Pages()->isEnabled());
      EXPECT_EQ(grid->item(4, kTVChannel)->background().color(), form.palette().highlight().color());
      abort->click();
    }
  };
  channels.OnTableScanDone = [&](TChannelInfo& c, int, int, int, bool) { form.ScanDone(c.CurrentChannel()); };
  m.Grids().AutoScan();
  EXPECT_LT(steps, kTVChannelCount) << "Abort ends the scan early";
  EXPECT_TRUE(ok->isVisible());
  EXPECT_FALSE(abort->isVisible());
  EXPECT_TRUE(form.Pages()->isEnabled());
}



// Double-click editors lie over the cell and write back when they close.
TEST_F(ConfigModelTest, CellEditorsWriteBackWhenTheyClose) {
  ConfigDialogModel& m = Open();
  TFormConfig form(m, nullptr);
  auto* grid = form.findChild<QTableWidget*>(QStringLiteral("StringGridTV"));
  ASSERT_NE(grid, nullptr);

  emit grid->cellDoubleClicked(1, kTVStandard);  // channel 2
  auto* standards = qobject_cast<QComboBox*>(grid->cellWidget(1, kTVStandard));
  ASSERT_NE(standards, nullptr);
  EXPECT_EQ(standards->count(), 10);
  standards->setCurrentIndex(3);
  emit standards->activated(3);
  EXPECT_EQ(channels.Antenna[2].Standard, 3);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid->cellWidget(1, kTVStandard), nullptr) << "the editor goes away";
  EXPECT_EQ(grid->item(1, kTVStandard)->text(), ConfigChannelGrids::Standards().value(3));

  emit grid->cellDoubleClicked(1, kTVAudioMode);
  auto* modes = qobject_cast<QComboBox*>(grid->cellWidget(1, kTVAudioMode));
  ASSERT_NE(modes, nullptr);
  emit modes->highlighted(1);  // asks the tuner at once
  EXPECT_EQ(tuner.calls.last(), QStringLiteral("row-audio 1"));
  modes->setCurrentIndex(1);
  emit modes->activated(1);
  EXPECT_EQ(channels.Antenna[2].AudioMode, 1);

  emit grid->cellDoubleClicked(1, kTVName);
  auto* name = qobject_cast<QLineEdit*>(grid->cellWidget(1, kTVName));
  ASSERT_NE(name, nullptr);
  name->setText(QStringLiteral("News"));
  emit name->editingFinished();
  EXPECT_EQ(channels.Antenna[2].Name, QStringLiteral("News"));
}


// Enter in a text cell's editor confirms the edit and goes no further: the
// dialog's default button (Add on the TV page) is not pressed with it.
struct EnterKeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

class CellEditorEnterTest : public ConfigModelTest, public ::testing::WithParamInterface<EnterKeyCase> {};

TEST_P(CellEditorEnterTest, EnterInANameCellCommitsTheNameOnly) {
  const EnterKeyCase& c = GetParam();
  TFormConfig form(Open(), nullptr);
  form.show();  // a shown dialog has its default button
  auto* grid = form.findChild<QTableWidget*>(QStringLiteral("StringGridTV"));
  auto* add = form.findChild<QPushButton*>(QStringLiteral("BitBtnAdd"));
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(add, nullptr);
  ASSERT_TRUE(add->isVisible());
  int addPressed = 0;
  QObject::connect(add, &QPushButton::clicked, [&addPressed] { ++addPressed; });
  const auto nextFrequency = channels.Antenna[3].Frequency;

  emit grid->cellDoubleClicked(1, kTVName);  // channel 2
  auto* name = qobject_cast<QLineEdit*>(grid->cellWidget(1, kTVName));
  ASSERT_NE(name, nullptr);
  name->setText(QStringLiteral("News"));
  QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
  QCoreApplication::sendEvent(name, &press);

  EXPECT_EQ(channels.Antenna[2].Name, QStringLiteral("News"));
  EXPECT_EQ(addPressed, 0);
  EXPECT_EQ(channels.Antenna[3].Frequency, nextFrequency) << "no channel was inserted before the next one";
}

INSTANTIATE_TEST_SUITE_P(Keys, CellEditorEnterTest,
                         ::testing::Values(EnterKeyCase{"Return", Qt::Key_Return, Qt::NoModifier},
                                           EnterKeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier}),
                         [](const ::testing::TestParamInfo<EnterKeyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvel::viewer
