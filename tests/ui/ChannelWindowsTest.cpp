// The setup wizard's window and the channel dialogs bound to their models,
// offscreen: clicks reach the model and the controls show its state.
#include "viewer/ui/ChannelDialogs.h"
#include "viewer/ui/ChannelMosaic.h"
#include "viewer/ui/MainMenuModel.h"
#include "viewer/core/MainInfo.h"
#include "viewer/ui/SetupWizard.h"

#include "shared/platform/Clock.h"
#include "tests/channels/FakeTuner.h"
#include "tests/support/TestSupport.h"
#include "viewer/channels/ChannelInfo.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orvel::viewer {
namespace {

using test::FakeTuner;

// Each test gets a fresh program folder, a manual clock, a fake tuner and a channel store over
// that folder. The store is built from the clock and the folder path, so it must stay declared
// after both: members are built in declaration order.
class ChannelWindowsTest : public ::testing::Test {
 protected:
  ChannelWindowsTest() : store(clock, folder.path()) {
    // Puts the built program's frequency table into the temporary folder, where the store and the
    // wizard read it.
    QFile::copy(test::BuiltProgramFolder() + QStringLiteral("/TVTable.tbl"), folder.file(QStringLiteral("TVTable.tbl")));
    tuner.maxFrequency = 100000000;
    // The one fake serves as both of the store's device bindings and as its scanner, so every tune
    // and scan call lands in tuner.calls.
    store.BindDevice(&tuner, &tuner);
    store.BindScanner(&tuner);
    // Only 67250000 Hz reports a signal, so every scan in these tests finds exactly one channel.
    // That is the "found 1" and the single "Channel 1 is set to 67250000 Hz" line below.
    tuner.scanSignal = [](int32_t f) { return std::pair<bool, int32_t>{f == 67250000, 0}; };
  }
  test::TempProgramFolder folder;
  ManualClock clock;
  FakeTuner tuner;
  TChannelInfo store;
};

// A first run (true) walks the wizard: country page, cable type page, scan page. On a first run
// Cancel stays disabled and reject() is ignored, so the window can only close through Finish.
TEST_F(ChannelWindowsTest, TheWizardWindowFollowsItsModelThroughATableScan) {
  SetupWizardModel model(store, true, 1, WizardSound{{"Line"}, {"Line"}, 0, 0});
  TFormTVSetupWizard window(model, nullptr);
  EXPECT_EQ(window.Pages->currentIndex(), 0);
  EXPECT_FALSE(window.BitBtnCancel->isEnabled());
  EXPECT_TRUE(window.ListBoxCountry->isEnabled());
  EXPECT_FALSE(window.ListBoxTVSystem->isEnabled());
  EXPECT_EQ(window.ListBoxCountry->currentItem()->text(), QStringLiteral("U.S.A.(NTSC-M)"));
  // Choosing the TV system unchecks the country choice in the model and enables the system list;
  // the next click restores the country choice before Next.
  window.RadioButtonTVSystem->click();
  EXPECT_FALSE(model.CountryChecked());
  EXPECT_TRUE(window.ListBoxTVSystem->isEnabled());
  window.RadioButtonCountry->click();
  window.BitBtnNext->click();
  EXPECT_EQ(window.Pages->currentIndex(), 1);
  window.CableTypeButtons[SetupWizardModel::kAntenna]->click();
  window.BitBtnNext->click();
  EXPECT_EQ(window.Pages->currentIndex(), 2);
  // On the last page Finish takes the place of Next. The verify count and the cable bar stay
  // hidden or disabled because the antenna table was chosen.
  EXPECT_TRUE(window.BitBtnFinish->isVisibleTo(&window));
  EXPECT_FALSE(window.BitBtnNext->isVisibleTo(&window));
  EXPECT_FALSE(window.SpinEditVerifyCount->isVisibleTo(&window));
  EXPECT_FALSE(window.ProgressBarCable->isEnabled());
  // The scan runs to its end inside the click, so the label and the antenna bar are checked at
  // once. 160 channels stepped, one hit.
  window.BitBtnStart->click();
  EXPECT_EQ(window.LabelAntennaResult->text(), QStringLiteral("Channels scanned = 160, found 1 "));
  EXPECT_EQ(window.ProgressBarAntenna->value(), 160);
  EXPECT_TRUE(window.BitBtnFinish->isEnabled());
  EXPECT_FALSE(window.BitBtnAbort->isEnabled());
  window.reject();  // no Cancel on a first run: the window stays
  EXPECT_EQ(window.result(), 0);
  // Passes only if Cancel is still disabled while the model reports a first run.
  EXPECT_FALSE(model.FirstRun() && window.BitBtnCancel->isEnabled());
  window.BitBtnFinish->click();
  EXPECT_EQ(window.result(), QDialog::Accepted);
  // The antenna choice is stored as scan cable type 0.
  EXPECT_EQ(store.ScanCableType, 0);
}

// Not a first run, so Cancel is enabled after the scan. Free scan disables the cable type group
// and shows the free panel in place of the table panel.
TEST_F(ChannelWindowsTest, TheWizardShowsTheFreeScanLines) {
  SetupWizardModel model(store, false, 1, WizardSound{});
  TFormTVSetupWizard window(model, nullptr);
  window.BitBtnNext->click();
  window.RadioButtonFreeScan->click();
  EXPECT_FALSE(window.RadioGroupCableType->isEnabled());
  window.BitBtnNext->click();
  EXPECT_TRUE(window.PanelFree->isVisibleTo(&window));
  EXPECT_FALSE(window.PanelTable->isVisibleTo(&window));
  window.BitBtnStart->click();
  EXPECT_EQ(window.MemoResult->toPlainText(), QStringLiteral("Channel 1 is set to 67250000 Hz"));
  // A finished free scan leaves its bar at the maximum, whatever that maximum is.
  EXPECT_EQ(window.ProgressBarFree->value(), window.ProgressBarFree->maximum());
  EXPECT_TRUE(window.BitBtnCancel->isEnabled());
  window.BitBtnCancel->click();
  EXPECT_EQ(window.result(), QDialog::Rejected);
}

// RunSetupWizard gets its country, device standard, warning sink and opening hook from the
// context. The hook drives the whole first run with the same four clicks a user would make.
TEST_F(ChannelWindowsTest, RunSetupWizardOnAFirstRunSetsTheInputStandardsAndTunesTheRememberedChannel) {
  store.TVChannel = 4;
  SetupWizardContext context;
  context.localeCountryCode = 1;
  context.deviceStandard = [] { return 2; };
  std::vector<WarningCode> warnings;
  context.warn = [&](WarningCode c) { warnings.push_back(c); };
  // The window may be null, so the hook checks it. The clicks are queued on a zero-delay timer
  // owned by the window, so they run from the event loop after onOpen returns and are dropped if
  // the window is gone.
  context.onOpen = [](TFormTVSetupWizard* w) {
    if (!w) return;
    QTimer::singleShot(0, w, [w] {
      w->BitBtnNext->click();
      w->BitBtnNext->click();
      w->BitBtnStart->click();
      w->BitBtnFinish->click();
    });
  };
  // Cleared so that the last "tune " call can only come from the wizard run.
  tuner.calls.clear();
  EXPECT_TRUE(RunSetupWizard(store, true, context));
  EXPECT_TRUE(warnings.empty());  // the standard changed (2 to 0), but silently on a first run
  EXPECT_EQ(store.Group, kGroupAntenna);
  EXPECT_EQ(store.CompositeStandard, 0);
  EXPECT_EQ(store.SVideoStandard, 0);
  // The remembered channel 4 survives the new table. The scan's one hit made Antenna[4] valid, and
  // that channel is tuned again at 67250000 Hz.
  EXPECT_EQ(store.TVChannel, 4);
  EXPECT_EQ(store.PrevTVChannel, 1);
  EXPECT_EQ(store.Antenna[4].Valid, 1);
  EXPECT_EQ(tuner.CallsStartingWith(QStringLiteral("tune ")).last(), QStringLiteral("tune 67250000"));
}

// The store holds standard 0 while the device reports 2. Cancelling a later run returns false and
// reports the changed standard exactly once, unlike the silent first run above.
TEST_F(ChannelWindowsTest, AWizardCancelledLaterWarnsOfAChangedStandard) {
  store.DefaultStandard = 0;
  SetupWizardContext context;
  context.deviceStandard = [] { return 2; };
  std::vector<WarningCode> warnings;
  context.warn = [&](WarningCode c) { warnings.push_back(c); };
  context.onOpen = [](TFormTVSetupWizard* w) {
    if (w) QTimer::singleShot(0, w, [w] { w->BitBtnCancel->click(); });
  };
  EXPECT_FALSE(RunSetupWizard(store, false, context));
  EXPECT_EQ(warnings, std::vector<WarningCode>{WarningCode::FrequencyTableChanged});
}

// The model takes the current frequency (57250000) and the default (55250000). The slider counts
// 50 kHz steps from the default: (57250000 - 55250000) / 50000 = 40, and step 41 gives 57.30 MHz,
// shown as "57.3".
TEST_F(ChannelWindowsTest, TheFineTuneSliderTunesAndTheLabelFollows) {
  FineTuneModel model(57250000, 55250000, &tuner);
  TDialogFineTune dialog(model, nullptr);
  EXPECT_EQ(dialog.TrackBarTuning->value(), 40);
  EXPECT_EQ(dialog.LabelFrequency->text(), QStringLiteral("57.25"));
  EXPECT_TRUE(tuner.calls.isEmpty());  // opening tunes nothing
  dialog.TrackBarTuning->setValue(41);
  EXPECT_EQ(dialog.LabelFrequency->text(), QStringLiteral("57.3"));
  // Default moves the slider back to 0, which tunes 55250000 Hz, and Accept returns that
  // frequency.
  dialog.BitBtnDefault->click();
  EXPECT_EQ(dialog.TrackBarTuning->value(), 0);
  EXPECT_EQ(tuner.calls.last(), QStringLiteral("tune 55250000"));
  EXPECT_EQ(model.Accept(), 55250000);
}

// Channel 9 is shown and editable for a tuner source. Picking combo index 2 disables it, and the
// result cell carries source 3 (one above the index) with channel 9 kept.
TEST_F(ChannelWindowsTest, TheVideoSourceDialogEnablesTheChannelForTunerSourcesOnly) {
  VideoSourceModel model(TPreviewCell{}, 9, false);
  TFormVideoSource dialog(model, nullptr);
  EXPECT_EQ(dialog.ComboBoxSource->count(), 4);
  EXPECT_EQ(dialog.SpinEditChannel->value(), 9);
  EXPECT_TRUE(dialog.SpinEditChannel->isEnabled());
  dialog.ComboBoxSource->setCurrentIndex(2);
  EXPECT_FALSE(dialog.SpinEditChannel->isEnabled());
  EXPECT_EQ(model.Result(), (TPreviewCell{3, 9}));
}

// Slot 1 is taken and slot 2 is free, so the slot spin starts at 2. The label shows the store's
// current channel 12.
TEST_F(ChannelWindowsTest, TheMemoryDialogStartsOnTheFirstFreeSlot) {
  store.Group = kGroupCable;
  store.TVChannel = 12;
  store.Memory[1].Valid = 1;
  store.Memory[2].Valid = 0;
  MemoryChannelModel model(store);
  TFormAddMemoryChannel dialog(model, nullptr);
  EXPECT_EQ(dialog.SpinEditSlot->value(), 2);
  EXPECT_EQ(dialog.LabelChannel->text(), QStringLiteral("12"));
}

// The mosaic window over a store whose channels are told apart by the
// colour of the picture the grab returns.
TEST_F(ChannelWindowsTest, TheMosaicLeavesEachChannelsPictureInItsCellAndOpensTheClickedOne) {
  // Six valid antenna channels on a 2 x 2 mosaic give more channels than cells, so stepping runs
  // into a second page.
  for (int n = 1; n <= 6; ++n) store.Antenna[std::size_t(n)].Valid = 1;
  store.Group = kGroupAntenna;
  store.TVChannel = 2;
  TPreviewInfo preview;
  preview.BindChannels(&store);
  preview.Dimension = 2;
  MosaicModel model(preview, store, true);
  ASSERT_TRUE(model.Enter());
  // Hue grows by 50 per channel, so channels 2 to 5 get hues 100, 150, 200 and 250, distinct and
  // inside the 0 to 359 range.
  auto colourOf = [](int channel) { return QColor::fromHsv(channel * 50, 255, 200); };
  // The grab paints the colour of whatever channel the store is tuned to at that moment. A cell's
  // picture therefore shows which channel was live when that cell was filled.
  auto grab = [&] {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colourOf(store.TVChannel));
    return picture;
  };
  QWidget main;
  main.resize(640, 480);
  TChannelMosaic mosaic(model, nullptr, grab, MosaicFrame{}, &main);
  mosaic.setGeometry(main.rect());
  int opened = 0;
  mosaic.OnOpened = [&] { ++opened; };
  mosaic.Start();  // the first step: channel 2 in (1, 1)
  // In 640 x 480 each cell is 310 x 230, with 5 pixels at the outer edge and 10 between cells: 5 +
  // 310 + 10 + 310 + 5 = 640 and 5 + 230 + 10 + 230 + 5 = 480.
  EXPECT_EQ(mosaic.CellRect(1, 2), QRect(325, 5, 310, 230));
  for (int i = 0; i < 4; ++i) model.Step();
  // Page 1 showed 2, 3, 4, 5, and page 2 began: each cell keeps the picture
  // of the channel it showed.
  const std::pair<int, int> cells[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
  int channel = 2;
  for (auto [r, c] : cells) {
    EXPECT_EQ(mosaic.CellPicture(r, c).pixel(5, 5), colourOf(channel).rgb()) << r << "," << c;
    ++channel;
  }
  // A click selects a cell and the Left key moves the selection. A double-click opens the cell:
  // OnOpened fires once and the store tunes that cell's channel, which is 4 for cell (2, 1), the
  // third of 2, 3, 4, 5.
  QTest::mouseClick(&mosaic, Qt::LeftButton, {}, mosaic.CellRect(1, 2).center());
  EXPECT_EQ(model.SelectedRow(), 1);
  EXPECT_EQ(model.SelectedColumn(), 2);
  QTest::keyClick(&mosaic, Qt::Key_Left);
  EXPECT_EQ(model.SelectedColumn(), 1);
  QTest::mouseDClick(&mosaic, Qt::LeftButton, {}, mosaic.CellRect(2, 1).center());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(store.TVChannel, 4);
}

// The cells keep the 4:3 picture's shape: a wide cell shows black bars at
// its sides, the live picture's window stands inside them, and the channel
// numbers carry a dark outline that reads on a white picture.
TEST_F(ChannelWindowsTest, TheMosaicKeepsThePicturesShapeAndOutlinesItsNumbers) {
  // Same store and 2 x 2 mosaic, but in a 1000-pixel-wide window, so each cell is far wider than a
  // 4:3 picture of its height.
  for (int n = 1; n <= 6; ++n) store.Antenna[std::size_t(n)].Valid = 1;
  store.Group = kGroupAntenna;
  store.TVChannel = 2;
  TPreviewInfo preview;
  preview.BindChannels(&store);
  preview.Dimension = 2;
  MosaicModel model(preview, store, true);
  ASSERT_TRUE(model.Enter());
  auto grab = [] {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
  };
  QWidget main;
  main.resize(1000, 480);
  TChannelMosaic mosaic(model, nullptr, grab, MosaicFrame{}, &main);
  mosaic.setGeometry(main.rect());
  mosaic.Start();
  // One Step fills cell (1, 1). update() and grab() render the widget into an image that can be
  // checked pixel by pixel.
  model.Step();
  mosaic.update();
  const QRect cell = mosaic.CellRect(1, 1);
  const QRect picture = mosaic.PictureRect(1, 1);
  ASSERT_GT(cell.width(), cell.height() * 4 / 3 + 20);  // a wide cell
  EXPECT_EQ(picture.height(), cell.height());
  // For a 230-pixel-high cell the picture is about 306 wide (230 * 4 / 3) and centred. The
  // leftover width on each side is the black bar sampled 3 pixels in from the cell's left edge.
  EXPECT_NEAR(picture.width(), cell.height() * 4 / 3, 1);
  EXPECT_EQ(picture.center().x(), cell.center().x());
  const QImage shot = mosaic.grab().toImage();
  const int y = cell.top() + cell.height() * 2 / 3;  // below the caption
  EXPECT_EQ(shot.pixelColor(cell.left() + 3, y), QColor(Qt::black));
  EXPECT_EQ(shot.pixelColor(cell.center().x(), y), QColor(Qt::white));

  // The caption band over the white picture holds dark outline pixels.
  const QRect band = picture.intersected(QRect(cell.left(), cell.top(), cell.width(), cell.height() / 4));
  // White has lightness 255, so any pixel under 60 in the band can only come from the numbers'
  // dark outline. More than 50 such pixels are required.
  int dark = 0;
  for (int yy = band.top(); yy <= band.bottom(); ++yy)
    for (int x = band.left(); x <= band.right(); ++x) dark += shot.pixelColor(x, yy).lightness() < 60 ? 1 : 0;
  EXPECT_GT(dark, 50);
}

// The menu model alone: the channel preview state checks its item and disables Always on Top, and
// going back to live reverses both.
TEST(MosaicMenu, TheMosaicChecksItsItemAndIsNotKeptOnTop) {
  MainMenuModel menu;
  MenuContext context;
  context.hasTuner = true;
  menu.StateChanged(vsChannelPreview, context);
  EXPECT_TRUE(menu.Checked(MenuItem::ChannelPreview));
  EXPECT_FALSE(menu.State(MenuItem::AlwaysOnTop).enabled);
  menu.StateChanged(vsLive, context);
  EXPECT_FALSE(menu.Checked(MenuItem::ChannelPreview));
  EXPECT_TRUE(menu.State(MenuItem::AlwaysOnTop).enabled);
}

}  // namespace
}  // namespace orvel::viewer
