/*
 * Checks the shipped skin pictures and the skinned panel windows: how the TV and FM panels draw
 * and answer clicks, how the main window hands over to the FM panel and to full screen, the
 * placement rules, and how PanelWindows keeps the panels in step. The fixtures send the panels'
 * callbacks into vectors, so each test compares the recorded commands, volume levels, seeks or
 * call names with an expected list in order. Drawing is checked with Part, which cuts the same
 * rectangle from a panel's canvas and from one skin look; equal cuts mean the panel copied that
 * look there.
 */
#include "viewer/core/MainInfo.h"
#include "viewer/core/UIInfo.h"
#include "viewer/ui/FMPanel.h"
#include "viewer/ui/MainWindow.h"
#include "shared/MultiLangInfo.h"
#include "tests/support/TestSupport.h"
#include "viewer/ui/MainPanel.h"
#include "viewer/ui/PanelPlacement.h"
#include "viewer/ui/PanelSkin.h"
#include "viewer/ui/PanelWindows.h"
#include "viewer/ui/ShapeImage.h"
#include "viewer/ui/VideoWindow.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace orvel::viewer {
namespace {

// ORVEL_TEST_SOURCE_DIR must name the source tree; the skins are read from its data/skins folder.
QString SkinFolder() { return qEnvironmentVariable("ORVEL_TEST_SOURCE_DIR") + QStringLiteral("/data/skins"); }

// A missing skin throws rather than returning an empty one, so a test, or a fixture whose member
// uses it, stops at once and gtest reports the exception as a failure.
PanelSkin Skin(const char* name, qreal scale = 1.0) {
  std::optional<PanelSkin> skin = PanelSkin::LoadFrom(SkinFolder(), QString::fromLatin1(name), scale);
  if (!skin) throw std::runtime_error("skin missing");
  return *skin;
}

// The item record's Right and Bottom are treated as one past the last pixel, while QRect's
// two-point form is inclusive, so Left 10 and Right 20 give a rectangle covering x 10 to 19, width
// 10.
QRect ItemRect(const TUIInfo& items, int index) {
  const TUIItemRecord& r = items.Items[std::size_t(index)];
  return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

// The rectangle is in logical pixels and is scaled by the pixmap's device pixel ratio, so at ratio
// 2 the rectangle (10, 20, 30×5) cuts (20, 40, 60×10) from the image.
QImage Part(const QPixmap& picture, const QRect& r) {
  const qreal k = picture.devicePixelRatio();
  return picture.toImage().copy(QRect(r.topLeft() * k, r.size() * k));
}

// ---------------------------------------------------------------- the shipped pictures

struct SkinCase {
  const char* name;
  QSize size;
  // first is where the skin's items start in TUIInfo's table, count is how many items the skin
  // has, and buttons is how many of them, counted from first, the button looks are checked for.
  int first, count, buttons;
};
// Sizes are in logical pixels. TV items start at index 0 and FM items at TUIInfo::kFMFirst; the
// button check stops before each skin's mute indicator.
const SkinCase kSkins[] = {{"tv-panel", {183, 585}, 0, kTVItemCount, tvMuteIndicator},
                           {"fm-panel", {181, 501}, TUIInfo::kFMFirst, kFMItemCount, fmMuteIndicator}};

// Loads each skin at scale 1 and 2.
TEST(PanelSkins, SizesAndScales) {
  for (const SkinCase& c : kSkins) {
    const PanelSkin single = Skin(c.name);
    const PanelSkin twice = Skin(c.name, 2.0);
    EXPECT_EQ(single.Size(), c.size) << c.name;
    EXPECT_EQ(twice.Size(), c.size) << c.name;
    // Size stays logical at scale 2 while the look pictures double, so 183×585 becomes 366×1170.
    EXPECT_EQ(twice.Look(ItemLook::Enabled).size(), c.size * 2) << c.name;
  }
}

// The panel copies a button's rectangle from the look it is in, so the four
// pictures may differ only inside the items' rectangles.
TEST(PanelSkins, LooksDifferOnlyInsideTheItems) {
  // A default TUIInfo supplies the item rectangles that the skins are drawn to fit.
  TUIInfo items;
  for (const SkinCase& c : kSkins) {
    const PanelSkin skin = Skin(c.name);
    QRegion inside;
    // The union of all the skin's item rectangles, indexed from first.
    for (int i = 0; i < c.count; ++i) inside += ItemRect(items, c.first + i);
    const QImage enabled = skin.Look(ItemLook::Enabled).toImage();
    int outsideDiffering = 0;
    // Pixel differences outside that union are summed over all three other looks, so one stray
    // pixel in any look fails the skin.
    for (ItemLook look : {ItemLook::Disabled, ItemLook::Pushed, ItemLook::Hovered}) {
      const QImage other = skin.Look(look).toImage();
      for (int y = 0; y < enabled.height(); ++y)
        for (int x = 0; x < enabled.width(); ++x)
          if (enabled.pixel(x, y) != other.pixel(x, y) && !inside.contains(QPoint(x, y))) ++outsideDiffering;
    }
    EXPECT_EQ(outsideDiffering, 0) << c.name;
  }
}

// Every button the panel can enable shows the hover and the press, and a
// disabled one looks different from an enabled one.
TEST(PanelSkins, EveryButtonHasItsLooks) {
  TUIInfo items;
  for (const SkinCase& c : kSkins) {
    const PanelSkin skin = Skin(c.name);
    // i counts from the skin's first item, so FM item i sits at TUIInfo::kFMFirst + i in the
    // table.
    for (int i = 0; i < c.buttons; ++i) {
      const QRect r = ItemRect(items, c.first + i);
      if (r.isEmpty() || (c.first == 0 && (i == 10 || i == 11))) continue;  // no guide or FM button on the TV skin
      const QImage enabled = Part(skin.Look(ItemLook::Enabled), r);
      EXPECT_NE(enabled, Part(skin.Look(ItemLook::Hovered), r)) << c.name << " item " << i;
      EXPECT_NE(enabled, Part(skin.Look(ItemLook::Pushed), r)) << c.name << " item " << i;
      if (c.first == TUIInfo::kFMFirst && i == 32) continue;  // the FM brand stays as it is
      if (c.first == 0 && i == 36) continue;                  // so does the TV brand
      EXPECT_NE(enabled, Part(skin.Look(ItemLook::Disabled), r)) << c.name << " item " << i;
    }
  }
}

// ---------------------------------------------------------------- the TV panel window

struct TVPanelFixture {
  // Declared before panel so they are constructed before the panel that takes them; panel's
  // initialiser also loads the skin, which throws if it is missing.
  TUIInfo items;
  std::vector<CommandCode> commands;
  std::vector<int> volumes;
  TVPanelFacts facts;
  TFormMainPanel panel{items, Skin("tv-panel"), nullptr};
  TVPanelFixture() {
    // Commands from clicked items arrive through the item table's OnCommand, not through the
    // panel.
    items.OnCommand = [this](CommandCode c) { commands.push_back(c); };
    panel.OnVolume = [this](int level) { volumes.push_back(level); };
    panel.OnQueryFacts = [this] { return facts; };
    // Starts in live TV, so live TV's enable rules apply; for example Stop is disabled.
    panel.StateChanged(vsLive);
  }
  // Presses and releases at one point of the shape widget, in panel coordinates, as a real click
  // would.
  void Click(QPoint p) {
    QWidget* shape = &panel.Shape();
    QTest::mousePress(shape, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(shape, Qt::LeftButton, Qt::NoModifier, p);
  }
};

// The window is as large as the skin, frameless, and clipped to the shape's mask.
TEST(TVPanelWindow, ShapeAndSize) {
  TVPanelFixture f;
  EXPECT_EQ(f.panel.size(), QSize(183, 585));
  EXPECT_TRUE(f.panel.windowFlags() & Qt::FramelessWindowHint);
  const QRegion mask = f.panel.Shape().Mask();
  // The mask leaves out both far corners but keeps the middle and a pixel next to the left edge.
  EXPECT_FALSE(mask.contains(QPoint(0, 0))) << "rounded corner";
  EXPECT_FALSE(mask.contains(QPoint(182, 584)));
  EXPECT_TRUE(mask.contains(QPoint(91, 300)));
  EXPECT_TRUE(mask.contains(QPoint(1, 300))) << "the rim";
  EXPECT_EQ(f.panel.mask(), mask);
}

// Restored by the window manager (its task bar entry), the panel asks for
// the viewer's other windows to come back.
TEST(TVPanelWindow, RestoringThePanelReportsIt) {
  // Only a change from minimised back to normal counts; setting the normal state again does not
  // report a second restore.
  TVPanelFixture f;
  int restored = 0;
  f.panel.OnRestored = [&] { ++restored; };
  f.panel.show();
  f.panel.setWindowState(Qt::WindowMinimized);
  EXPECT_EQ(restored, 0);
  f.panel.setWindowState(Qt::WindowNoState);
  EXPECT_EQ(restored, 1);
  f.panel.setWindowState(Qt::WindowNoState);
  EXPECT_EQ(restored, 1);
}

// The panel's words in every shipped language stay on the display glass and
// clear of their neighbours on the same row.
TEST(TVPanelLabels, EveryLanguagesWordsFitTheDisplay) {
  // The rightmost x a label may reach on the display glass.
  constexpr int kGlassRight = 162;
  TMultiLangInfo languages;
  languages.LoadLanguages(test::BuiltProgramFolder() + QStringLiteral("/Language/Lang.cfg"));
  ASSERT_GE(languages.LanguageNames().size(), 4);
  // The duration label is measured with a wide sample reading, and each state text must end before
  // it starts.
  const QRect duration = PanelLabelBox(TVLabelDesign(TVLabel::Duration), QStringLiteral("12.35 MB"));
  for (const QString& name : languages.LanguageNames()) {
    SCOPED_TRACE(name.toStdString());
    languages.SelectLanguage(name);
    TUIInfo items;
    TVPanelModel tv(items, &languages);
    const QRect mute = PanelLabelBox(TVLabelDesign(TVLabel::Mute), tv.Label(TVLabel::Mute).text);
    const QRect sleep = PanelLabelBox(TVLabelDesign(TVLabel::Sleep), tv.Label(TVLabel::Sleep).text);
    EXPECT_LE(mute.right(), kGlassRight);
    EXPECT_LT(sleep.right(), mute.left());
    // Each of the four states is tried with inputs 0 to 3, since the state label's text depends on
    // both.
    for (const uint8_t state : {vsLive, vsCapture, vsPlayback, vsTimeShifting})
      for (int input = 0; input <= 3; ++input) {
        tv.StateChanged(state, PanelContext{}, input, 0);
        const QString& text = tv.Label(TVLabel::State).text;
        EXPECT_LT(PanelLabelBox(TVLabelDesign(TVLabel::State), text).right(), duration.left()) << text.toStdString();
      }
  }
}

// Stop is clicked in live TV and adds nothing, so only Next Channel and the digit are recorded at
// first.
TEST(TVPanelWindow, ClicksRunCommandsThroughTheItemTable) {
  TVPanelFixture f;
  f.Click({47, 137});   // Next Channel
  f.Click({93, 165});   // "2"
  f.Click({88, 475});   // Stop: disabled in live TV
  EXPECT_EQ(f.commands, (std::vector<CommandCode>{CommandCode::NextChannel, DigitCommand(2)}));
  // In recording, Stop runs while the channel key does nothing, leaving three commands in all.
  f.panel.StateChanged(vsCapture);
  f.Click({88, 475});
  f.Click({47, 137});   // channel keys are disabled while recording
  EXPECT_EQ(f.commands.back(), CommandCode::Stop);
  EXPECT_EQ(f.commands.size(), 3u);
}

// The source button opens the input menu and runs no command.
TEST(TVPanelWindow, SourceButtonOpensTheInputMenu) {
  TVPanelFixture f;
  f.panel.show();
  f.Click({60, 365});
  EXPECT_TRUE(f.commands.empty());
  EXPECT_TRUE(f.panel.PopupMenuInputSource().isVisible());
  // Passes when there is no itemFM action or the menu's last action is hidden.
  EXPECT_FALSE(f.panel.findChild<QAction*>(QStringLiteral("itemFM")) &&
               f.panel.PopupMenuInputSource().actions().back()->isVisible())
      << "FM offered only when the viewer allows it";
  f.panel.PopupMenuInputSource().hide();
}

// The volume bar reports a level on press and again on release, both 32768 for this point.
TEST(TVPanelWindow, VolumeBarAndItsPicture) {
  TVPanelFixture f;
  f.Click({34 + 59, 330});
  EXPECT_EQ(f.volumes, (std::vector<int>{32768, 32768})) << "pressed, then released";
  // Setting the level paints the bar: the first 59 pixels from the enabled look, the rest from the
  // disabled look, which must differ from enabled there.
  f.panel.VolumeChanged(32768, false);
  const QPixmap& canvas = f.panel.Shape().Canvas();
  const QRect bar = ItemRect(f.items, tvVolumeBar);
  const QRect lit(bar.left(), bar.top(), 59, bar.height());
  const QRect unlit(bar.left() + 59, bar.top(), bar.width() - 59, bar.height());
  EXPECT_EQ(Part(canvas, lit), Part(f.panel.Skin().Look(ItemLook::Enabled), lit));
  EXPECT_EQ(Part(canvas, unlit), Part(f.panel.Skin().Look(ItemLook::Disabled), unlit));
  EXPECT_NE(Part(canvas, unlit), Part(f.panel.Skin().Look(ItemLook::Enabled), unlit));
}

// Item 12 is driven through Pointer() so its hovered, pushed and enabled looks can each be checked
// on the canvas.
TEST(TVPanelWindow, HoverAndPressPaintTheLooks) {
  TVPanelFixture f;
  const QRect one = ItemRect(f.items, 12);
  QTest::mouseMove(&f.panel.Shape(), one.center());
  f.panel.Pointer().Move(one.center());
  EXPECT_EQ(Part(f.panel.Shape().Canvas(), one), Part(f.panel.Skin().Look(ItemLook::Hovered), one));
  f.panel.Pointer().Press(one.center());
  EXPECT_EQ(Part(f.panel.Shape().Canvas(), one), Part(f.panel.Skin().Look(ItemLook::Pushed), one));
  // Releasing away from the item returns it to the enabled look.
  f.panel.Pointer().Release(QPoint(5, 5));
  EXPECT_EQ(Part(f.panel.Shape().Canvas(), one), Part(f.panel.Skin().Look(ItemLook::Enabled), one));
  // Item 31 is disabled in live TV, so its rectangle shows the disabled look.
  const QRect stop = ItemRect(f.items, 31);
  EXPECT_EQ(Part(f.panel.Shape().Canvas(), stop), Part(f.panel.Skin().Look(ItemLook::Disabled), stop));
}

// Pressing on empty space and moving by (+20, −10) moves the panel from (100, 50) to (120, 40) and
// runs no command.
TEST(TVPanelWindow, DraggingEmptySpaceMovesThePanel) {
  TVPanelFixture f;
  f.panel.move(100, 50);
  f.panel.Pointer().Press({5, 300});
  f.panel.Pointer().Move({25, 290});
  f.panel.Pointer().Release({25, 290});
  EXPECT_EQ(f.panel.pos(), QPoint(120, 40));
  EXPECT_TRUE(f.commands.empty());
}

// 30 of 120 seconds is a quarter of the bar, and the position label reads 0:00:30.
TEST(TVPanelWindow, PositionBarShowsAndSeeksThePlayer) {
  TVPanelFixture f;
  std::vector<int> seeks;
  f.panel.OnSeek = [&](int value) { seeks.push_back(value); };
  f.facts.state = vsPlayback;
  f.panel.StateChanged(vsPlayback);
  f.panel.PlayerProgress(30, 120);
  EXPECT_EQ(f.panel.Model().Label(TVLabel::CurrentPos).text, QStringLiteral("0:00:30"));
  const QRect bar = ItemRect(f.items, tvPositionBar);
  // A quarter filled from the hovered look, the rest the enabled track.
  const QRect filled(bar.left(), bar.top(), 34, bar.height());
  // The filled part is checked only up to 30 pixels and the rest only from 40, so the fill's edge
  // between them is not compared.
  const QRect rest(bar.left() + 40, bar.top(), bar.width() - 40, bar.height());
  EXPECT_EQ(Part(f.panel.Shape().Canvas(), filled.adjusted(0, 0, -4, 0)),
            Part(f.panel.Skin().Look(ItemLook::Hovered), filled.adjusted(0, 0, -4, 0)));
  EXPECT_EQ(Part(f.panel.Shape().Canvas(), rest), Part(f.panel.Skin().Look(ItemLook::Enabled), rest));
  // A click 69 pixels into the bar reports 50 on both press and release.
  f.Click({bar.left() + 69, bar.top() + 1});
  EXPECT_EQ(seeks, (std::vector<int>{50, 50}));
}

// ---------------------------------------------------------------- the main window's side

struct MainWindowFixture {
  // The main window reads State from this info; the fixture starts it in live TV.
  TMainInfo main{QStringLiteral("/tmp/")};
  TUIInfo items;
  TFormMainWindow window{main, items};
  // Returned by OnShowFMPanel to tell the window whether an FM panel was shown in its place.
  bool fmPanelTakesOver = true;
  // Names of the window's callbacks in the order they ran.
  std::vector<QString> calls;
  MainWindowFixture() {
    main.State = vsLive;
    window.OnShowFMPanel = [this] {
      calls.push_back(QStringLiteral("fm"));
      return fmPanelTakesOver;
    };
    window.OnShowTVPanel = [this] { calls.push_back(QStringLiteral("tv")); };
    window.OnFullScreenChanged = [this](bool on) { calls.push_back(on ? QStringLiteral("full") : QStringLiteral("normal")); };
    window.OnFullScreenClick = [this] { calls.push_back(QStringLiteral("click")); };
    window.OnPanelsMinimised = [this](bool on) { calls.push_back(on ? QStringLiteral("min") : QStringLiteral("restore")); };
  }
};

// With the FM panel taking over, the window hides and minimise and restore go to the FM panel;
// when OnShowFMPanel returns false the window stays shown.
TEST(MainWindowPanels, FMModeHidesTheWindowOnlyWhenTheFMPanelTakesOver) {
  MainWindowFixture f;
  f.window.show();
  f.window.ShowFMWindows();
  EXPECT_FALSE(f.window.isVisible());
  EXPECT_TRUE(f.window.FMPanelVisible());
  f.window.Minimise();
  EXPECT_FALSE(f.window.isVisible()) << "in FM mode only the FM panel is minimised";
  EXPECT_TRUE(f.window.IsMinimised());
  f.window.Restore();
  f.window.ShowTVWindows();
  EXPECT_TRUE(f.window.isVisible());
  EXPECT_EQ(f.calls, (std::vector<QString>{QStringLiteral("fm"), QStringLiteral("min"), QStringLiteral("restore"),
                                           QStringLiteral("tv")}));
  f.fmPanelTakesOver = false;
  f.window.ShowFMWindows();
  EXPECT_TRUE(f.window.isVisible()) << "without an FM panel the window stays";
}

// The click before full screen reports nothing; only the click while full screen gives "click".
TEST(MainWindowPanels, FullScreenAndItsClick) {
  MainWindowFixture f;
  f.window.show();
  QTest::mouseClick(&f.window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  f.window.SetFullScreen(true);
  QTest::mouseClick(&f.window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  f.window.SetFullScreen(false);
  EXPECT_EQ(f.calls, (std::vector<QString>{QStringLiteral("full"), QStringLiteral("click"), QStringLiteral("normal")}));
}

// ---------------------------------------------------------------- the FM panel window

TEST(FMPanelWindow, ScaleTunesAndShowsTheFrequency) {
  TUIInfo items;
  // The FM panel shows the frequency from its facts: 98500000 Hz reads 98.5MHz and channel 4 reads
  // 4.
  TFormFMMainPanel panel(items, Skin("fm-panel"), nullptr);
  FMPanelFacts facts;
  facts.fmFrequency = 98500000;
  facts.fmChannel = 4;
  panel.OnQueryFacts = [&] { return facts; };
  std::vector<int32_t> tuned;
  panel.OnTuneFM = [&](int32_t f) { tuned.push_back(f); };
  panel.show();
  EXPECT_EQ(panel.size(), QSize(181, 501));
  EXPECT_EQ(panel.Model().Label(FMLabel::CurrentPos).text, QStringLiteral("98.5MHz"));
  EXPECT_EQ(panel.Model().Label(FMLabel::Channel).text, QStringLiteral("4"));
  // A click 67 pixels right of x 24 on the scale tunes 97800000, reported on press and again on
  // release.
  QTest::mouseClick(&panel.Shape(), Qt::LeftButton, Qt::NoModifier, QPoint(24 + 67, 93));
  ASSERT_EQ(tuned.size(), 2u) << "pressed and released on the scale";
  EXPECT_EQ(tuned.back(), 97800000);
  panel.FMTuned(97800000, true);
  // The marker stands at the tuned place: its picture is copied there.
  const QRect marker = ItemRect(items, TUIInfo::kFMFirst + fmScaleMarker);
  // The marker picture is centred on the click's x, so its left edge is 91 minus half the marker's
  // width.
  const int x = 24 + 67 - marker.width() / 2;
  const QRect placed(x, marker.top(), marker.width(), marker.height());
  EXPECT_EQ(Part(panel.Shape().Canvas(), placed), Part(panel.Skin().Look(ItemLook::Enabled), marker));
  // Once tuned, the menu offers Frequency Up and hides Stop.
  EXPECT_TRUE(panel.ActionOf(FMMenuItem::FrequencyUp)->isVisible());
  EXPECT_FALSE(panel.ActionOf(FMMenuItem::Stop)->isVisible());
  panel.hide();
}

// ---------------------------------------------------------------- placement

TEST(PanelPlacementTest, Rules) {
  // A 480×360 window on a 1280×800 screen: the expected x is the screen's centre plus half the
  // window plus 10.
  const QSize screen(1280, 800), window(480, 360), tv(183, 585), fm(181, 501);
  EXPECT_EQ(TVPanelStartPlace(screen, window, tv), QPoint(640 + 240 + 10, 107));
  EXPECT_EQ(FMPanelStartPlace(screen, window, fm), QPoint(640 + 240 + 10, 220));
  // Too little room beside the window: against the right edge.
  EXPECT_EQ(TVPanelStartPlace(QSize(800, 600), QSize(640, 480), tv), QPoint(800 - 183, 7));
  EXPECT_EQ(FMPanelPlace(QPoint(30, 40), screen, fm), QPoint(30, 40));
  // With no stored place the FM panel's x is (1280 − 181) / 2 = 549 in integer division and its y
  // is 800 / 3 * 2 = 532.
  EXPECT_EQ(FMPanelPlace(std::nullopt, screen, fm), QPoint(549, 800 / 3 * 2));
  // Two thirds down would leave most of the panel below the screen.
  EXPECT_EQ(KeepOnScreen(QPoint(549, 532), fm, QRect(0, 0, 1280, 800)), QPoint(549, 299));
  // A place above and left of the available area is moved to its top-left corner, (0, 30).
  EXPECT_EQ(KeepOnScreen(QPoint(-20, -5), fm, QRect(0, 30, 1280, 770)), QPoint(0, 30));
}

// The makers supply the panels and the screen sizes; the FM maker returns nullptr so entering FM
// fails.
TEST(PanelWindowsTest, ModesFullScreenAndAFailedPanel) {
  TUIInfo items;
  QStringList warnings;
  int tvMade = 0;
  PanelWindows::Makers m;
  m.tv = [&] {
    ++tvMade;
    return std::make_unique<TFormMainPanel>(items, Skin("tv-panel"), nullptr);
  };
  m.fm = [&]() -> std::unique_ptr<TFormFMMainPanel> { return nullptr; };
  m.warn = [&](const QString& text) { warnings << text; };
  m.screen = [] { return QSize(1280, 800); };
  m.available = [] { return QRect(0, 0, 1280, 800); };
  m.window = [] { return QSize(480, 360); };
  PanelWindows panels(m);
  panels.ShowTVPanel();
  ASSERT_TRUE(panels.TVPanel());
  EXPECT_TRUE(panels.TVPanel()->isVisible());
  // 890 is 640 + 240 + 10, the start place worked out in the placement rules.
  EXPECT_EQ(panels.TVPanel()->pos(), QPoint(890, 107));
  // Going full screen hides the TV panel; each full-screen click toggles it, shown on top of other
  // windows.
  panels.FullScreenChanged(true);
  EXPECT_FALSE(panels.TVPanel()->isVisible());
  panels.FullScreenClick();
  EXPECT_TRUE(panels.TVPanel()->isVisible());
  EXPECT_TRUE(panels.TVPanel()->windowFlags() & Qt::WindowStaysOnTopHint);
  panels.FullScreenClick();
  EXPECT_FALSE(panels.TVPanel()->isVisible());
  // Leaving full screen shows the panel again and drops the stay-on-top flag.
  panels.FullScreenChanged(false);
  EXPECT_TRUE(panels.TVPanel()->isVisible());
  EXPECT_FALSE(panels.TVPanel()->windowFlags() & Qt::WindowStaysOnTopHint);
  // Without an FM panel FM mode keeps the TV windows, and says so once.
  EXPECT_FALSE(panels.EnterFM());
  EXPECT_FALSE(panels.EnterFM());
  EXPECT_EQ(warnings, QStringList{QStringLiteral("Cannot create FM panel...")});
  EXPECT_TRUE(panels.TVPanel()->isVisible());
  panels.HideTVPanel();
  panels.ShowTVPanel();
  EXPECT_EQ(tvMade, 1) << "created once, then only shown";
}

// Any warning fails this test, since the warn maker calls FAIL.
TEST(PanelWindowsTest, FMPanelTakesTheTVPanelsPlace) {
  TUIInfo items;
  PanelWindows::Makers m;
  m.tv = [&] { return std::make_unique<TFormMainPanel>(items, Skin("tv-panel"), nullptr); };
  m.fm = [&] { return std::make_unique<TFormFMMainPanel>(items, Skin("fm-panel"), nullptr); };
  m.warn = [](const QString&) { FAIL(); };
  m.screen = [] { return QSize(1280, 800); };
  m.available = [] { return QRect(0, 0, 1280, 800); };
  m.window = [] { return QSize(480, 360); };
  PanelWindows panels(m);
  panels.ShowTVPanel();
  panels.TVPanel()->move(700, 100);
  EXPECT_TRUE(panels.EnterFM());
  EXPECT_TRUE(panels.FMPanelVisible());
  EXPECT_FALSE(panels.TVPanel()->isVisible());
  // The FM panel opens where the TV panel was moved to.
  EXPECT_EQ(panels.FMPanel()->pos(), QPoint(700, 100));
  // Leaving full screen does not bring the TV panel back while in FM mode.
  panels.FullScreenChanged(false);
  EXPECT_FALSE(panels.TVPanel()->isVisible()) << "FM mode holds the screen";
  panels.EnterTV();
  EXPECT_FALSE(panels.FMPanelVisible());
  EXPECT_TRUE(panels.TVPanel()->isVisible());
  // Minimise and restore go to the TV panel; the hidden FM panel is not shown on restore.
  panels.SetMinimised(true);
  EXPECT_TRUE(panels.TVPanel()->isMinimized());
  panels.SetMinimised(false);
  EXPECT_FALSE(panels.TVPanel()->isMinimized());
  EXPECT_FALSE(panels.FMPanelVisible()) << "a hidden panel stays hidden";
}

// Closing the panel sends Exit through OnCommand and leaves the panel shown until the viewer shuts
// down.
TEST(TVPanelWindow, ClosingThePanelClosesTheViewer) {
  TVPanelFixture f;
  std::vector<CommandCode> run;
  f.panel.OnCommand = [&](CommandCode c) { run.push_back(c); };
  f.panel.show();
  f.panel.close();
  EXPECT_EQ(run, std::vector<CommandCode>{CommandCode::Exit});
  EXPECT_TRUE(f.panel.isVisible()) << "the viewer's shutdown hides it";
}

// ---------------------------------------------------------------- on-screen text

TEST(OnScreenText, IsYellow) {
  // Yellow means red and green above 200 with blue below 80; green means red below 80. At least 21
  // yellow pixels and no green ones must appear.
  VideoWindow video;
  video.resize(320, 240);
  video.ShowOSDText(QStringLiteral("Live"));
  const QImage shot = video.grab().toImage();
  int yellow = 0, green = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 200 && c.blue() < 80) ++yellow;
      if (c.red() < 80 && c.green() > 200 && c.blue() < 80) ++green;
    }
  EXPECT_GT(yellow, 20);
  EXPECT_EQ(green, 0);
}

}  // namespace
}  // namespace orvel::viewer
