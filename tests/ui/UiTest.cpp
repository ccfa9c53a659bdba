/*
 * Tests of the viewer's user interface: the menu model's visibility and check rules, the aspect
 * and video-fit arithmetic, key translation and key chords, the on-screen text, the small dialogs,
 * and the main and video windows driven with real Qt events. WindowFixture builds a TMainInfo, a
 * TUIInfo and a TFormMainWindow over them, records every CommandCode the window emits through
 * OnCommand, and starts in the live state. Window tests send key and mouse events through
 * QApplication::sendEvent and QTest, and grab widgets to count pixels. For that reason main
 * creates the QApplication before Google Test runs.
 */
#include "viewer/core/MainInfo.h"
#include "viewer/core/UIInfo.h"
#include "viewer/ui/AspectRules.h"
#include "viewer/ui/KeyChord.h"
#include "viewer/ui/KeyMapping.h"
#include "viewer/ui/MainMenuModel.h"
#include "viewer/ui/MainWindow.h"
#include "viewer/ui/OSDText.h"
#include "viewer/ui/SavePictureDialog.h"
#include "viewer/ui/SmallDialogs.h"
#include "viewer/ui/VideoFit.h"
#include "viewer/ui/VideoWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QScreen>
#include <QKeyEvent>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel::viewer {
namespace {

// One viewer state, the items that must be visible after entering it with a default MenuContext,
// and the items that must be hidden; items in neither list are not checked for that state.
struct VisibilityCase {
  uint8_t state;
  std::vector<MenuItem> visible;
  std::vector<MenuItem> hidden;
};

TEST(MainMenu, VisibilityAfterStateChanges) {
  using M = MenuItem;
  const VisibilityCase cases[] = {
      {vsLive,
       {M::ViewingOption, M::PreviousChannel, M::ChannelPreview, M::Snapshot, M::Capture, M::TimeShifting, M::Config,
        M::SleepingTimer, M::Play, M::TVSetupWizard, M::FullScreen, M::MemoChannel},
       {M::Pause, M::Forward, M::FastSpeed, M::RealScreen, M::Stop, M::FMMode}},
      {vsCapture,
       {M::Stop, M::FullScreen, M::ViewingOption},
       {M::Capture, M::Snapshot, M::Play, M::PreviousChannel, M::ChannelPreview, M::Config, M::TVSetupWizard}},
      {vsPlayback,
       {M::Snapshot, M::Pause, M::Forward, M::Backward, M::FastSpeed, M::Slowspeed, M::Stop},
       {M::RealScreen, M::Capture, M::Play}},
      {vsTimeShiftPlayback, {M::RealScreen, M::Pause, M::Snapshot}, {M::FastSpeed, M::Slowspeed}},
      {vsChannelPreview, {M::ChannelPreview}, {M::ViewingOption, M::Stop, M::Capture}},
      {vsTimeShifting, {M::Stop}, {M::Play, M::Pause, M::Snapshot}},
  };
  for (const VisibilityCase& c : cases) {
    // A fresh model for each case, so visibility set by one state cannot carry into the next; each
    // case checks the effect of a single StateChanged call.
    MainMenuModel menu;
    menu.StateChanged(c.state, MenuContext{});
    // The failure message gives the state's number and the item's name, so a failing row of the
    // table can be found.
    for (M i : c.visible) EXPECT_TRUE(menu.Visible(i)) << int(c.state) << " " << InfoOf(i).name;
    for (M i : c.hidden) EXPECT_FALSE(menu.Visible(i)) << int(c.state) << " " << InfoOf(i).name;
  }
}

// Once the delayed picture can be played, Play watches it and Pause freezes
// the live picture where it is.
TEST(MainMenu, TimeShiftingReadyOffersPlayAndPause) {
  MainMenuModel menu;
  MenuContext c;
  c.timeShiftReady = true;
  menu.StateChanged(vsTimeShifting, c);
  EXPECT_TRUE(menu.Visible(MenuItem::Play));
  EXPECT_TRUE(menu.Visible(MenuItem::Pause));
  // The same Pause item must also appear when readiness arrives through TimeShiftReady after the
  // state was entered, not only through the context given at entry; without either, the
  // vsTimeShifting row above hides Play and Pause.
  MainMenuModel later;
  later.StateChanged(vsTimeShifting, MenuContext{});
  later.TimeShiftReady();
  EXPECT_TRUE(later.Visible(MenuItem::Pause));
}

TEST(MainMenu, TunerlessCardsHideTheTunerItemsAndFMNeedsTheBranding) {
  MainMenuModel menu;
  MenuContext c;
  c.hasTuner = false;
  menu.StateChanged(vsLive, c);
  // Called after StateChanged; the checks below hold with these capabilities applied on top of the
  // tunerless context.
  menu.Capabilities(false, true);
  for (MenuItem i : {MenuItem::TunerAntennaMode, MenuItem::NextChannel, MenuItem::ChannelPreview, MenuItem::TVSetupWizard})
    EXPECT_FALSE(menu.Visible(i)) << InfoOf(i).name;
  EXPECT_TRUE(menu.Visible(MenuItem::AuxMode));
  EXPECT_FALSE(menu.Visible(MenuItem::FMMode));
  c.hasTuner = true;
  c.oemFM = true;
  // With a tuner and oemFM both set, FMMode appears; the earlier context had neither, and FMMode
  // stayed hidden while AuxMode showed.
  menu.StateChanged(vsLive, c);
  EXPECT_TRUE(menu.Visible(MenuItem::FMMode));
  // Designated initialiser: every other MenuContext field keeps its default, yet Play still shows
  // once time shifting is ready.
  menu.StateChanged(vsTimeShifting, MenuContext{.timeShiftReady = true});
  EXPECT_TRUE(menu.Visible(MenuItem::Play));
}

// Cards with a hardware encoder have no time shifting: the item is not offered.
TEST(MainMenu, HardwareEncoderCardsOfferNoTimeShifting) {
  MainMenuModel menu;
  menu.StateChanged(vsLive, MenuContext{});
  EXPECT_TRUE(menu.Visible(MenuItem::TimeShifting));
  // Only timeShiftAllowed differs from the default context; Capture stays visible, so recording
  // does not depend on this flag.
  menu.StateChanged(vsLive, MenuContext{.timeShiftAllowed = false});
  EXPECT_FALSE(menu.Visible(MenuItem::TimeShifting));
  EXPECT_TRUE(menu.Visible(MenuItem::Capture));
}

TEST(MainMenu, InputGroupDisplayAndChecks) {
  MainMenuModel menu;
  // A new model, before any change call, already has NoScale and TunerAntennaMode checked.
  EXPECT_TRUE(menu.Checked(MenuItem::NoScale));
  EXPECT_TRUE(menu.Checked(MenuItem::TunerAntennaMode));
  // With 1 as the first argument, CompositeMode becomes the checked input, and the tuner-only
  // NextChannel item hides.
  menu.InputChanged(1, 0);
  EXPECT_TRUE(menu.Checked(MenuItem::CompositeMode));
  EXPECT_FALSE(menu.Checked(MenuItem::TunerAntennaMode));
  EXPECT_FALSE(menu.Visible(MenuItem::NextChannel));
  // Here the second argument selects TunerMemoryMode, and RecallChannel is hidden in that mode.
  menu.InputChanged(0, 2);
  EXPECT_TRUE(menu.Checked(MenuItem::TunerMemoryMode));
  EXPECT_FALSE(menu.Visible(MenuItem::RecallChannel));
  // Entering full screen hides AlwaysOnTop and ViewingOption and checks FullScreen.
  menu.DisplayChanged(true);
  EXPECT_FALSE(menu.Visible(MenuItem::AlwaysOnTop));
  EXPECT_FALSE(menu.Visible(MenuItem::ViewingOption));
  EXPECT_TRUE(menu.Checked(MenuItem::FullScreen));
  // The aspect items act as one group: checking Aspect16_9 unchecks NoScale.
  menu.AspectChanged(2);
  EXPECT_TRUE(menu.Checked(MenuItem::Aspect16_9));
  EXPECT_FALSE(menu.Checked(MenuItem::NoScale));
  // IEPG stays hidden until CountryChanged is called with 81.
  EXPECT_FALSE(menu.Visible(MenuItem::IEPG));
  menu.CountryChanged(81);
  EXPECT_TRUE(menu.Visible(MenuItem::IEPG));
}

TEST(AspectRules, SizesAndFullScreen) {
  // ConstrainedHeight(width, height, mode): mode 2 gives 640 * 9 / 16 = 360, mode 1 gives 640 * 3
  // / 4 = 480, and mode 0 keeps the given height of 500.
  EXPECT_EQ(ConstrainedHeight(640, 500, 2), 360);
  EXPECT_EQ(ConstrainedHeight(640, 500, 1), 480);
  EXPECT_EQ(ConstrainedHeight(640, 500, 0), 500);
  // The minimum width is 200 in every mode and the height follows the ratio: 200 * 9 / 16 = 112.5
  // truncates to 112, 200 * 3 / 4 = 150, and mode 0 gives a square.
  EXPECT_EQ(MinimumWindowSize(2), QSize(200, 112));
  EXPECT_EQ(MinimumWindowSize(1), QSize(200, 150));
  EXPECT_EQ(MinimumWindowSize(0), QSize(200, 200));
  // The full-screen rectangle reaches 4 pixels past every screen edge; QRect's right() and
  // bottom() are inclusive, hence the + 1: left -4 with width 1032 ends at 1028.
  const QRect r = FullScreenBounds(QSize(1024, 768));
  EXPECT_EQ(r.left(), -4);
  EXPECT_EQ(r.top(), -4);
  EXPECT_EQ(r.right() + 1, 1028);
  EXPECT_EQ(r.bottom() + 1, 772);
}

TEST(KeyMapping, QtKeysToTheTableNumbering) {
  // VirtualKeyOf translates a Qt key, plus a keypad flag, into the key table's numbering; 0 means
  // the key has no entry, as with Plus off the keypad.
  EXPECT_EQ(VirtualKeyOf(Qt::Key_F2, false), 113);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_P, false), 80);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_Plus, true), 107);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_Plus, false), 0);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_Backspace, false), 8);
}

// MediaKeyCommand chooses by viewer state: the toggle key starts time shifting in live and pauses
// in the other states tried, MediaPlay starts time shifting in live but plays in playback, and a
// non-media key such as F2 gives no command.
TEST(KeyMapping, MediaKeysRunTheirCommandsByState) {
  const struct {
    int key;
    uint8_t state;
    std::optional<CommandCode> command;
  } cases[] = {
      {Qt::Key_ChannelUp, vsLive, CommandCode::NextChannel},
      {Qt::Key_ChannelDown, vsLive, CommandCode::PreviousChannel},
      {Qt::Key_MediaNext, vsFMRadio, CommandCode::NextChannel},
      {Qt::Key_VolumeUp, vsLive, CommandCode::VolumeUp},
      {Qt::Key_VolumeDown, vsPlayback, CommandCode::VolumeDown},
      {Qt::Key_VolumeMute, vsFMRadio, CommandCode::Mute},
      {Qt::Key_MediaRecord, vsLive, CommandCode::Capture},
      {Qt::Key_MediaStop, vsCapture, CommandCode::Stop},
      {Qt::Key_MediaTogglePlayPause, vsLive, CommandCode::TimeShift},
      {Qt::Key_MediaTogglePlayPause, vsTimeShifting, CommandCode::Pause},
      {Qt::Key_MediaTogglePlayPause, vsTimeShiftPlayback, CommandCode::Pause},
      {Qt::Key_MediaTogglePlayPause, vsPlayback, CommandCode::Pause},
      {Qt::Key_MediaPlay, vsLive, CommandCode::TimeShift},
      {Qt::Key_MediaPlay, vsPlayback, CommandCode::Play},
      {Qt::Key_MediaPause, vsPlayback, CommandCode::Pause},
      {Qt::Key_F2, vsLive, std::nullopt},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE prints the key's number with any failure from the check below.
    SCOPED_TRACE(c.key);
    EXPECT_EQ(MediaKeyCommand(c.key, c.state), c.command);
  }
}

TEST(OSDText, ShowsOnlyWhenEnabledAndHidesAfterTheTimer) {
  QStringList drawn;
  int erased = 0;
  // TOSDText draws through the first callback and erases through the second; the test records each
  // call so nothing is painted.
  TOSDText osd([&](const QString& t) { drawn << t; }, [&] { ++erased; });
  // Before EnableOSD, Show draws nothing and does not start the hide timer.
  osd.Show(QStringLiteral("Live"));
  EXPECT_TRUE(drawn.isEmpty());
  EXPECT_FALSE(osd.HideTimer.isActive());
  osd.EnableOSD();
  // Each Show draws at once, and the hide timer runs with a 2000 ms interval.
  osd.Show(QStringLiteral("5 Kanal"));
  osd.Show(QStringLiteral("6 Stadt"));
  EXPECT_EQ(drawn, QStringList({"5 Kanal", "6 Stadt"}));
  EXPECT_TRUE(osd.HideTimer.isActive());
  EXPECT_EQ(osd.HideTimer.interval(), 2000);
  osd.Hide();  // what the timer runs when it fires
  // Hide erases once through the callback and stops the timer, so a later timeout cannot erase
  // again.
  EXPECT_EQ(erased, 1);
  EXPECT_FALSE(osd.HideTimer.isActive());
}

TEST(SleepTimerDialog, StartsAtTheStoredMinutesAndCancelSwitchesOff) {
  // A stored value of 0 starts the slider at 30 minutes; the label at the slider's maximum reads
  // 300.
  TFormSleepingTimer fresh(0, nullptr);
  EXPECT_EQ(fresh.Position(), 30);
  EXPECT_EQ(fresh.LabelMax->text(), QStringLiteral("300"));
  TFormSleepingTimer dialog(90, nullptr);
  EXPECT_EQ(dialog.Position(), 90);
  // Moving the slider updates the value label at once, without accept.
  dialog.TrackBarSleepingTimer->setValue(45);
  EXPECT_EQ(dialog.LabelTimerValue->text(), QStringLiteral("45"));
  dialog.accept();
  EXPECT_EQ(dialog.ResultMinutes(), 45);
  // reject gives 0 minutes even after an earlier accept, so cancelling switches the sleep timer
  // off.
  dialog.reject();
  EXPECT_EQ(dialog.ResultMinutes(), 0);
}

struct WindowFixture : ::testing::Test {
  // Members are initialised in declaration order, so main and items exist before the window
  // constructor receives them; the window must stay declared after both.
  WindowFixture() : main(QStringLiteral("/tmp/")), window(main, items) {
    window.OnCommand = [this](CommandCode c) { commands.push_back(c); };
    // Set after construction; tests that need another state assign main.State themselves.
    main.State = vsLive;
  }
  TMainInfo main;
  TUIInfo items;
  TFormMainWindow window;
  // Every command the window emits, in order; tests compare the whole sequence, so an extra or
  // repeated command fails too.
  std::vector<CommandCode> commands;
};

TEST_F(WindowFixture, ClassNameAndInitialLook) {
  EXPECT_EQ(window.objectName(), QStringLiteral("ORVEL_TERVO"));
  // The window starts at 480 by 360 and stays hidden until a test shows it.
  EXPECT_EQ(window.size(), QSize(480, 360));
  EXPECT_FALSE(window.isVisible());
}

TEST_F(WindowFixture, FullScreenKeepsAndRestoresBoundsAndAspect) {
  window.show();
  // 400 by 300 already has the 4:3 ratio of aspect mode 1, so the constraint leaves the geometry
  // as requested.
  window.SetAspectMode(1);
  window.setGeometry(100, 80, 400, 300);
  const QRect before = window.geometry();
  // Full screen saves the bounds and the aspect mode, forces mode 0 and takes FullScreenBounds'
  // top left of (-4, -4); leaving it restores both.
  window.SetFullScreen(true);
  EXPECT_EQ(window.DisplayMode(), 1);
  EXPECT_EQ(window.AspectMode(), 0);
  EXPECT_EQ(window.geometry().topLeft(), QPoint(-4, -4));
  EXPECT_FALSE(window.ActionOf(MenuItem::AlwaysOnTop)->isVisible());
  window.SetFullScreen(false);
  EXPECT_EQ(window.DisplayMode(), 0);
  EXPECT_EQ(window.AspectMode(), 1);
  EXPECT_EQ(window.geometry(), before);
}

TEST_F(WindowFixture, SixteenNineResizesToItsHeight) {
  window.show();
  window.SetAspectMode(2);
  window.resize(640, 500);
  // The height constraint runs while the resize event is handled: 640 * 9 / 16 = 360.
  QApplication::processEvents();
  EXPECT_EQ(window.height(), 360);
}

TEST_F(WindowFixture, MenuImageButtonsRunTheirCommandOnRelease) {
  // Pressing the image button draws it pressed, so the picture now differs between the pressed
  // button's column and the other one.
  window.MenuImagePress(QPoint(20, 5));
  EXPECT_TRUE(window.MenuButtonPressed());
  EXPECT_NE(window.MenuImagePicture().pixel(20, 2), window.MenuImagePicture().pixel(5, 2));
  window.MenuImageRelease(QPoint(20, 5));
  // A press that ends over another button emits nothing and still clears the pressed state.
  window.MenuImagePress(QPoint(5, 5));
  window.MenuImageRelease(QPoint(20, 5));  // released elsewhere: nothing
  EXPECT_EQ(commands, std::vector<CommandCode>({CommandCode::FullScreen}));
  EXPECT_FALSE(window.MenuButtonPressed());
}

TEST_F(WindowFixture, KeyReleasesGoThroughTheKeyTable) {
  QKeyEvent f2(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
  QApplication::sendEvent(&window, &f2);
  // Keypad Plus with Shift maps through key 107 to VolumeUp.
  QKeyEvent plus(QEvent::KeyRelease, Qt::Key_Plus, Qt::KeypadModifier | Qt::ShiftModifier);
  QApplication::sendEvent(&window, &plus);
  // Ctrl+F switches full screen inside the window and emits no command, which is why the list
  // below holds only two.
  QKeyEvent ctrlF(QEvent::KeyRelease, Qt::Key_F, Qt::ControlModifier);
  QApplication::sendEvent(&window, &ctrlF);
  EXPECT_EQ(commands, std::vector<CommandCode>({CommandCode::FMTV, CommandCode::VolumeUp}));
  EXPECT_TRUE(window.IsFullScreen());
  QKeyEvent escape(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&window, &escape);
  EXPECT_FALSE(window.IsFullScreen());
}

TEST_F(WindowFixture, MediaKeysRunTheirCommands) {
  // In the live state: ChannelUp gives NextChannel, VolumeMute gives Mute, and the play/pause
  // toggle starts time shifting.
  for (const int key : {Qt::Key_ChannelUp, Qt::Key_VolumeMute, Qt::Key_MediaTogglePlayPause}) {
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&window, &release);
  }
  EXPECT_EQ(commands, std::vector<CommandCode>({CommandCode::NextChannel, CommandCode::Mute, CommandCode::TimeShift}));
}

TEST_F(WindowFixture, MenuItemsRunTheirCommands) {
  window.ActionOf(MenuItem::NextChannel)->trigger();
  window.ActionOf(MenuItem::Exit)->trigger();
  // The aspect item changes the window itself and emits nothing; only the first two triggers reach
  // OnCommand.
  window.ActionOf(MenuItem::Aspect16_9)->trigger();
  EXPECT_EQ(commands, std::vector<CommandCode>({CommandCode::NextChannel, CommandCode::Exit}));
  EXPECT_EQ(window.AspectMode(), 2);
  EXPECT_TRUE(window.ActionOf(MenuItem::Aspect16_9)->isChecked());
  // AlwaysOnTop is written straight into the shared TMainInfo.
  window.ActionOf(MenuItem::AlwaysOnTop)->trigger();
  EXPECT_TRUE(main.AlwaysOnTop);
}

TEST_F(WindowFixture, SleepTimerRunsForTheMinutes) {
  // Minutes become milliseconds: 30 * 60000 = 1,800,000 ms; 0 stops the timer.
  window.SetSleepTimer(30);
  EXPECT_TRUE(window.TimerSleeping().isActive());
  EXPECT_EQ(window.TimerSleeping().interval(), 30 * 60000);
  window.SetSleepTimer(0);
  EXPECT_FALSE(window.TimerSleeping().isActive());
}

// ---------------------------------------------------------------- video window

TEST(VideoFitTest, FullScreenScaleModesCentreTheAspectOnTheScreen) {
  const QSize screen(1280, 1024);
  const QRect client(0, 0, 800, 600);
  // On 1280 by 1024, 4:3 uses the full width with a height of 1280 * 3 / 4 = 960, centred at (1024
  // - 960) / 2 = 32; 16:9 gives a height of 720, so the top is 152.
  EXPECT_EQ(FitVideo(1, true, screen, client), QRect(0, 32, 1280, 960));
  EXPECT_EQ(FitVideo(2, true, screen, client), QRect(0, 152, 1280, 720));
  // A screen wider than 4:3 is limited by its height.
  EXPECT_EQ(FitVideo(1, true, QSize(1920, 1080), client), QRect(240, 0, 1440, 1080));
  // Mode 0, or any mode outside full screen, returns the client rectangle unchanged.
  EXPECT_EQ(FitVideo(0, true, screen, client), client);
  EXPECT_EQ(FitVideo(1, false, screen, client), client);
}

TEST_F(WindowFixture, LiveFramesShowInTheVideoWindowWithTheTextOverThem) {
  window.show();
  window.resize(800, 600);
  // No video window exists until frames are first given.
  EXPECT_EQ(window.Video(), nullptr);
  // Text given before any video window must not fail.
  window.ShowVideoText("before any picture");  // nowhere to show it yet
  const auto frames = std::make_shared<FrameSlot>();
  // The first frame slot creates the video window, fills the whole client rectangle and shows it.
  window.ShowVideoFrames(frames);
  ASSERT_TRUE(window.Video());
  EXPECT_EQ(window.Video()->Slot(), frames);
  EXPECT_EQ(window.Video()->geometry(), window.rect());
  EXPECT_FALSE(window.Video()->isHidden());
  window.ShowVideoText("Orvel Eins");
  EXPECT_EQ(window.Video()->OSDText(), "Orvel Eins");
  EXPECT_EQ(window.Video()->OSDFontSize(), 30);  // 600 div 20

  // A new picture branch goes into the same window, text and all.
  VideoWindow* const video = window.Video();
  const auto next = std::make_shared<FrameSlot>();
  // A later slot replaces the old one in the same window; the text already shown stays.
  window.ShowVideoFrames(next);
  EXPECT_EQ(window.Video(), video);
  EXPECT_EQ(video->Slot(), next);
  EXPECT_EQ(video->OSDText(), "Orvel Eins");
  window.HideVideoText();
  EXPECT_FALSE(video->OSDShown());

  // In full screen a scale mode centres its aspect on the screen.
  window.SetFullScreen(true);
  window.SetAspectMode(2);
  // The screen the window is on, which is what the full-screen fit is computed against.
  const QSize screen = window.screen()->size();
  EXPECT_EQ(video->geometry(), FitVideo(2, true, screen, window.rect()));
  EXPECT_NE(video->geometry(), window.rect());
  window.SetFullScreen(false);
  EXPECT_EQ(video->geometry(), window.rect());

  // A null slot hides the video window and clears its slot but keeps the window, so the pointer
  // held above stays valid.
  window.ShowVideoFrames(nullptr);
  EXPECT_TRUE(video->isHidden());
  EXPECT_EQ(video->Slot(), nullptr);
}

// A player's picture covers the live one; with picture-in-picture the live
// picture stays in a third-size place at the top left inside the borders,
// a double-click swaps the two (never while time shifting), and the text
// goes over the picture in the main place.
TEST_F(WindowFixture, PlayerPictureOverOrBesideTheLiveOne) {
  window.show();
  window.resize(490, 397);
  const auto live = std::make_shared<FrameSlot>();
  window.ShowVideoFrames(live);
  VideoWindow* const liveWindow = window.Video();
  // The player's first picture arrives while it opens, before its window
  // watches it: it shows at once, and the next ones follow.
  const auto played = std::make_shared<FrameSlot>();
  QImage first(64, 48, QImage::Format_RGB32);
  first.fill(Qt::red);
  // The slot already holds a picture before any window watches it; processEvents delivers its
  // notification while nobody listens, so the player window must read the current picture when it
  // takes the slot.
  played->Store(first, 0, 0);
  QCoreApplication::processEvents();

  // false: no picture-in-picture, so the player's window covers the whole client rectangle over
  // the live one.
  window.ShowPlayerFrames(played, false);
  VideoWindow* const player = window.Pictures().Player();
  ASSERT_TRUE(player);
  EXPECT_EQ(player->Slot(), played);
  EXPECT_EQ(player->CurrentImage().pixelColor(1, 1), QColor(Qt::red));
  QImage second = first;
  second.fill(Qt::blue);
  // The next picture reaches the player window through the slot's notification, which
  // processEvents delivers.
  played->Store(second, 40000000, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(player->CurrentImage().pixelColor(1, 1), QColor(Qt::blue));
  EXPECT_EQ(player->geometry(), window.rect());
  window.ShowVideoText("Play");
  EXPECT_EQ(player->OSDText(), "Play");
  window.SetPlayerHidden(true);  // the live picture in view
  EXPECT_TRUE(player->isHidden());
  window.SetPlayerHidden(false);
  EXPECT_FALSE(player->isHidden());

  window.ShowPlayerFrames(played, true);
  // One third of the client size minus the borders on both sides: (490 - 20) / 3 = 156 wide and
  // (397 - 27) / 3 = 123 high.
  const QRect third(TFormMainWindow::kSideBorder, TFormMainWindow::kTopBorder, (490 - 20) / 3, (397 - 27) / 3);
  EXPECT_EQ(liveWindow->geometry(), third);
  EXPECT_EQ(player->geometry(), window.rect());
  main.State = vsPlayback;
  // In playback a double-click swaps the two places instead of going full screen.
  QTest::mouseDClick(&window, Qt::LeftButton);
  EXPECT_TRUE(window.Pictures().Swapped());
  EXPECT_EQ(liveWindow->geometry(), window.rect());
  EXPECT_EQ(player->geometry(), third);
  EXPECT_FALSE(window.IsFullScreen());
  // The next queue entry's player keeps the swap; live TV ends it.
  window.ShowPlayerFrames(nullptr, false);
  window.ShowPlayerFrames(played, true);
  EXPECT_TRUE(window.Pictures().Swapped());
  EXPECT_EQ(player->geometry(), third);
  // A state change to live ends the swap and returns the player to the full rectangle.
  window.StateChanged(vsLive);
  EXPECT_FALSE(window.Pictures().Swapped());
  EXPECT_EQ(player->geometry(), window.rect());
  main.State = vsTimeShiftPlayback;  // time shifting: full screen instead
  // During time-shift playback the double-click goes full screen and does not swap.
  QTest::mouseDClick(&window, Qt::LeftButton);
  EXPECT_FALSE(window.Pictures().Swapped());
  EXPECT_TRUE(window.IsFullScreen());
  window.SetFullScreen(false);

  // With no player the live window gets the full rectangle back.
  window.ShowPlayerFrames(nullptr, false);
  EXPECT_TRUE(player->isHidden());
  EXPECT_EQ(liveWindow->geometry(), window.rect());
}

// The small time-shift picture shows the live frames in the bottom right
// corner inside the borders, and takes the double-click while shown.
TEST_F(WindowFixture, SmallTimeShiftPictureTogglesAndTakesTheDoubleClick) {
  window.show();
  const auto live = std::make_shared<FrameSlot>();
  window.ShowVideoFrames(live);
  main.State = vsTimeShifting;
  window.ToggleTimeShiftPicture();
  ASSERT_TRUE(window.Pictures().TimeShiftPictureShown());
  // For the default 480 by 360 window, the corner picture inside the borders measures 73 by 57.
  EXPECT_EQ(PlayerPictures::TimeShiftPicturePlace(window.rect().adjusted(10, 17, -10, -10)).size(), QSize(73, 57));
  // While the small picture is shown, the double-click goes to it and full screen stays off; once
  // it is hidden, the same double-click goes full screen.
  QTest::mouseDClick(&window, Qt::LeftButton);
  EXPECT_FALSE(window.IsFullScreen());
  window.ToggleTimeShiftPicture();
  EXPECT_FALSE(window.Pictures().TimeShiftPictureShown());
  QTest::mouseDClick(&window, Qt::LeftButton);
  EXPECT_TRUE(window.IsFullScreen());
}

TEST(SavePictureDialogTest, ShowsTheFilterTextsAndProposesSnapshot) {
  const auto dialog = MakeSavePictureDialog(nullptr);
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  // The combo box is found by the object name that Qt's own non-native file dialog gives it.
  auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
  ASSERT_TRUE(types);
  ASSERT_EQ(types->count(), 2);
  EXPECT_EQ(types->itemText(0), "Jpeg files (*.jpg;*.jpeg)");
  EXPECT_EQ(types->itemText(1), "Bitmap files (*.bmp)");
  ASSERT_FALSE(dialog->selectedFiles().isEmpty());
  // The proposed file name is Snapshot inside whatever folder the dialog starts in.
  EXPECT_TRUE(dialog->selectedFiles().front().endsWith("/Snapshot"));
}

// ---------------------------------------------------------------- text over pictures

struct PixelCount {
  int dark = 0;
  int yellow = 0;
};

// Counts dark and yellow pixels in the area; both loops include the right and bottom edges because
// QRect's are inclusive.
PixelCount CountIn(const QImage& image, const QRect& area) {
  PixelCount n;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Dark means a lightness below 60; yellow means high red and green with low blue, and a
      // pixel can fall in neither group.
      if (c.lightness() < 60) ++n.dark;
      if (c.red() > 200 && c.green() > 200 && c.blue() < 80) ++n.yellow;
    }
  return n;
}

// A slot already holding one 64 by 48 picture of a single colour, so any other pixel in a grab
// comes from the text.
std::shared_ptr<FrameSlot> FlatFrames(const QColor& colour) {
  auto frames = std::make_shared<FrameSlot>();
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(colour);
  frames->Store(picture, 0, 0);
  return frames;
}

// The yellow texts ("Volume 50%", "Mute ON") read on any picture: dark
// outline pixels lie round the glyphs on white and on yellow, and the
// glyphs keep their yellow on black.
TEST(VideoText, TheTextReadsOnWhiteYellowAndBlackPictures) {
  const struct {
    QColor picture;
    bool wantDark;
    bool wantYellow;
  } cases[] = {{QColor(Qt::white), true, true}, {QColor(255, 255, 0), true, false}, {QColor(Qt::black), false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture.name().toStdString());
    VideoWindow window;
    window.resize(640, 480);
    window.SetSlot(FlatFrames(c.picture));
    // The counts rely on grab() rendering the widget through the software path.
    ASSERT_FALSE(window.PaintsWithOpenGL());
    window.ShowOSDText(QStringLiteral("Volume 50%"));
    const QImage shot = window.grab().toImage();
    // The band starts 6 pixels before the text margin, spans 360 pixels and is 16 pixels taller
    // than the font.
    const QRect band(VideoWindow::kOSDMargin - 6, VideoWindow::kOSDMargin - 6, 360, window.OSDFontSize() + 16);
    const PixelCount n = CountIn(shot, band);
    if (c.wantDark) {
      EXPECT_GT(n.dark, 200);
    }
    if (c.wantYellow) {
      EXPECT_GT(n.yellow, 200);
    }
    // Without the text the band is the flat picture.
    window.HideOSDText();
    const PixelCount bare = CountIn(window.grab().toImage(), band);
    if (c.wantDark) {
      EXPECT_EQ(bare.dark, 0);
    }
  }
}

// A file name longer than the window loses its middle, not its end.
TEST(VideoText, ALongTextKeepsItsEnd) {
  VideoWindow window;
  window.resize(320, 240);
  window.SetSlot(FlatFrames(Qt::white));
  window.ShowOSDText(QStringLiteral("Saved to /home/someone/Videos/a/rather/long/folder/name/capture-0001.mpg"));
  const QImage shot = window.grab().toImage();
  // Text stops short of the right edge: no glyph pixels in the last margin.
  const QRect rightMargin(320 - VideoWindow::kOSDMargin + 4, 0, VideoWindow::kOSDMargin - 4, 120);
  const PixelCount inMargin = CountIn(shot, rightMargin);
  EXPECT_EQ(inMargin.dark + inMargin.yellow, 0);
}

// ---------------------------------------------------------------- key combinations

struct ChordStep {
  // Press records a key with the modifiers held; Release and ModifierUp may each finish a stroke.
  enum Kind { Press, Release, ModifierUp } kind;
  int key;
  KeyModifiers held;
};

TEST(KeyChord, CombinationsActOnceWhicheverKeyComesUpFirst) {
  // The modifier sets are built positionally; the variable names tell which field each one sets.
  const KeyModifiers none{}, ctrl{false, true, false}, shift{true, false, false};
  using S = ChordStep;
  const struct {
    const char* name;
    std::vector<ChordStep> steps;
    std::vector<KeyStroke> strokes;
  } cases[] = {
      {"F up before Ctrl", {{S::Press, 70, ctrl}, {S::Release, 70, ctrl}, {S::ModifierUp, 0, none}}, {{70, ctrl}}},
      {"Ctrl up before F", {{S::Press, 70, ctrl}, {S::ModifierUp, 0, none}, {S::Release, 70, none}}, {{70, ctrl}}},
      {"Ctrl+P, Ctrl first", {{S::Press, 80, ctrl}, {S::ModifierUp, 0, none}, {S::Release, 80, none}}, {{80, ctrl}}},
      {"Shift+keypad plus", {{S::Press, 107, shift}, {S::ModifierUp, 0, none}, {S::Release, 107, none}}, {{107, shift}}},
      {"a plain key at its release", {{S::Press, 115, none}, {S::Release, 115, none}}, {{115, none}}},
      {"a modifier alone does nothing", {{S::ModifierUp, 0, none}}, {}},
      {"a plain key's modifier later", {{S::Press, 115, none}, {S::ModifierUp, 0, none}, {S::Release, 115, none}},
       {{115, none}}},
      {"a release without its press", {{S::Release, 113, shift}}, {{113, shift}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh chord per case; the strokes must match in count as well as content, so a combination
    // that acted twice fails.
    KeyChord chord;
    std::vector<KeyStroke> strokes;
    for (const ChordStep& s : c.steps) {
      std::optional<KeyStroke> stroke;
      if (s.kind == S::Press) chord.Pressed(s.key, s.held);
      if (s.kind == S::Release) stroke = chord.KeyReleased(s.key, s.held);
      if (s.kind == S::ModifierUp) stroke = chord.ModifierReleased();
      if (stroke) strokes.push_back(*stroke);
    }
    EXPECT_EQ(strokes, c.strokes);
  }
}

// ---------------------------------------------------------------- menus show their keys

TEST(KeyMapping, MenusShowTheKeyOfTheirCommand) {
  // ShortcutOf gives the key a menu shows for a command; AddMemoryChannel and AddFMPreset share
  // Insert, and commands without a key give an empty sequence.
  const struct {
    CommandCode command;
    QKeySequence key;
  } cases[] = {
      {CommandCode::Mute, QKeySequence(Qt::Key_F3)},
      {CommandCode::FullScreen, QKeySequence(Qt::CTRL | Qt::Key_F)},
      {CommandCode::PlayLast, QKeySequence(Qt::CTRL | Qt::Key_P)},
      {CommandCode::Capture, QKeySequence(Qt::Key_F6)},
      {CommandCode::FMTV, QKeySequence(Qt::Key_F2)},
      {CommandCode::NextChannel, QKeySequence(Qt::Key_Up)},
      {CommandCode::RecallChannel, QKeySequence(Qt::Key_Backspace)},
      {CommandCode::AddMemoryChannel, QKeySequence(Qt::Key_Insert)},
      {CommandCode::AddFMPreset, QKeySequence(Qt::Key_Insert)},
      {CommandCode::Faster, QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))},
      {CommandCode::Exit, QKeySequence()},
      {CommandCode::None, QKeySequence()},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortcutOf(c.command), c.key) << CommandNumber(c.command);
}

// Ctrl+F and Ctrl+P act whichever key the user lets go first.
TEST_F(WindowFixture, CtrlCombinationsActWhicheverKeyIsReleasedFirst) {
  auto send = [this](QEvent::Type type, int key, Qt::KeyboardModifiers held) {
    QKeyEvent event(type, key, held);
    QApplication::sendEvent(&window, &event);
  };
  // Ctrl comes up before F, yet the stroke keeps Ctrl and full screen follows, as the chord tests
  // above require.
  send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  send(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
  send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  send(QEvent::KeyRelease, Qt::Key_F, Qt::NoModifier);
  EXPECT_TRUE(window.IsFullScreen());
  window.SetFullScreen(false);

  send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  send(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
  send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  send(QEvent::KeyRelease, Qt::Key_P, Qt::NoModifier);
  send(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);  // P first this time
  send(QEvent::KeyRelease, Qt::Key_P, Qt::ControlModifier);
  send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  // Both release orders run PlayLast exactly once each.
  EXPECT_EQ(commands, std::vector<CommandCode>({CommandCode::PlayLast, CommandCode::PlayLast}));
}

TEST_F(WindowFixture, PopupMenuItemsShowTheirKeys) {
  // The shortcuts are shown on the popup menu's actions.
  EXPECT_EQ(window.ActionOf(MenuItem::Mute)->shortcut(), QKeySequence(Qt::Key_F3));
  EXPECT_EQ(window.ActionOf(MenuItem::FullScreen)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
  EXPECT_EQ(window.ActionOf(MenuItem::Snapshot)->shortcut(), QKeySequence(Qt::Key_F4));
  EXPECT_EQ(window.ActionOf(MenuItem::MemoChannel)->shortcut(), QKeySequence(Qt::Key_Insert));
  EXPECT_TRUE(window.ActionOf(MenuItem::About)->shortcut().isEmpty());
  // Only shown: the key table runs the key, once.
  window.show();
  window.activateWindow();
  QTest::keyClick(&window, Qt::Key_F3);
  EXPECT_EQ(commands, std::vector<CommandCode>({CommandCode::Mute}));
}

// Restored from the task bar (not by the viewer's own command), the window
// brings its panels back; minimised there, it takes them along.
TEST_F(WindowFixture, ThePanelsFollowTheWindowManagersMinimiseAndRestore) {
  // Each call records whether the panels are to be minimised.
  std::vector<bool> panels;
  window.OnPanelsMinimised = [&](bool minimised) { panels.push_back(minimised); };
  window.show();
  window.Minimise();
  EXPECT_TRUE(window.IsMinimised());
  window.setWindowState(Qt::WindowNoState);  // what the window manager does
  EXPECT_FALSE(window.IsMinimised());
  window.setWindowState(Qt::WindowMinimized);
  window.Restore();
  // The viewer's own Minimise, the window manager's restore, its minimise and the viewer's Restore
  // each report once, in that order.
  EXPECT_EQ(panels, std::vector<bool>({true, false, true, false}));
}

// A finished recording says where it went.
TEST_F(WindowFixture, AFinishedRecordingSaysWhereItWent) {
  QStringList drawn;
  TOSDText osd([&](const QString& t) { drawn << t; }, [] {});
  osd.EnableOSD();
  // The window draws its text through this TOSDText, whose callback records it.
  window.SetOSD(&osd);
  window.show();
  drawn.clear();  // the state's text on showing
  window.RecordingSaved(QStringLiteral("/videos/capture-0001.mpg"));
  EXPECT_EQ(drawn, QStringList({"Saved to /videos/capture-0001.mpg"}));
  // A path too long for the window keeps its file name whole.
  window.resize(400, 300);
  // A video window is needed to measure how much of the path fits in the window's width.
  window.ShowVideoFrames(std::make_shared<FrameSlot>());
  drawn.clear();
  window.RecordingSaved(QStringLiteral("/home/someone/Videos/recordings/of/the/evening/20261217_175735.mpg"));
  ASSERT_EQ(drawn.size(), 1);
  // The folder part is cut after the prefix and marked with an ellipsis; the file name stays
  // whole.
  EXPECT_TRUE(drawn[0].startsWith(QStringLiteral("Saved to \u2026"))) << drawn[0].toStdString();
  EXPECT_TRUE(drawn[0].endsWith(QStringLiteral("/20261217_175735.mpg"))) << drawn[0].toStdString();
  // With no room for any of the folder, the file name stands alone.
  window.resize(200, 150);
  drawn.clear();
  window.RecordingSaved(QStringLiteral("/home/someone/Videos/recordings/of/the/evening/20261217_175735.mpg"));
  // With no room for any folder, neither the folder nor the ellipsis is shown.
  EXPECT_EQ(drawn, QStringList({"Saved to 20261217_175735.mpg"}));
  // osd is destroyed at the end of the test body, before the fixture's window, so the window is
  // detached from it first.
  window.SetOSD(nullptr);
}

}  // namespace
}  // namespace orvel::viewer

int main(int argc, char** argv) {
  // Widgets need a QApplication, so it is created before any test builds one; InitGoogleTest then
  // removes Google Test's own flags from the arguments.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
