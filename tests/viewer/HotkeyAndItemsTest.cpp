/*
 * Tests typed channel numbers, item hit tests and clicks, and the key release table of the viewer
 * core. Entry cases feed characters one at a time, with 't' firing the entry timeout, then check
 * the selected channel and the text left over. Item tests probe rectangle edges and the commands
 * that clicks run. Key cases compare KeyReleased against a table.
 */
#include "tests/viewer/ViewerFixture.h"
#include "viewer/core/UIInfo.h"

#include <gtest/gtest.h>

namespace orvel::test {

using namespace orvel::viewer;
namespace {

struct EntryCase {
  const char* keys;  // '\r' Enter, 't' timer expiry
  // The text still being typed after the last key; empty once the entry is committed or dropped.
  int32_t selected;  // channel afterwards (2 = unchanged)
  const char* textLeft;
};

TEST(Hotkeys, EntryTable) {
  // Traced: ".5" commits 105 and "." alone commits 100; "05" commits 5; Enter on empty text
  // changes nothing; "1005" waits with channel 2, and a fifth digit clears it without selecting;
  // in "7x" the x leaves "7" standing.
  const EntryCase cases[] = {
      {"12t", 12, ""}, {"12\r", 12, ""}, {".5\r", 105, ""}, {".23\r", 123, ""}, {".\r", 100, ""},
      {"05\r", 5, ""}, {"\r", 2, ""},     {"1005", 2, "1005"}, {"10059", 2, ""}, {"t", 2, ""},
      {"7x", 2, "7"},  {"3t", 3, ""},
  };
  for (const EntryCase& c : cases) {
    ViewerCore v;
    v.channels.TVChannel = 2;
    // Every channel from 1 to kTVChannelCount is marked valid, so that validity never blocks an
    // expected selection.
    for (int n = 1; n <= kTVChannelCount; ++n) v.channels.Antenna[std::size_t(n)].Valid = 1;
    QStringList committed;
    v.hotkeys.OnCommitted = [&](THotkeyControlInfo&, const QString& text, int32_t n) {
      committed << QStringLiteral("%1=%2").arg(text).arg(n);
    };
    for (const char* k = c.keys; *k; ++k) {
      if (*k == 't')
        v.hotkeys.EntryTimeout();
      else
        v.hotkeys.KeyPressed(QChar::fromLatin1(*k));
    }
    EXPECT_EQ(v.channels.TVChannel, c.selected) << c.keys;
    EXPECT_EQ(v.hotkeys.EntryText, QString::fromLatin1(c.textLeft)) << c.keys;
  }
}

// Each key restarts a 1000 ms timer and reports the whole text so far. Enter stops the timer, and
// OnDigits is not called for Enter, so only "1" and "12" are collected.
TEST(Hotkeys, EachKeyStartsTheEntryTimerAndReportsTheText) {
  ViewerCore v;
  QStringList typed;
  v.hotkeys.OnDigits = [&](THotkeyControlInfo&, const QString& text) { typed << text; };
  v.hotkeys.KeyPressed(QLatin1Char('1'));
  EXPECT_TRUE(v.hotkeys.EntryTimer.isActive());
  EXPECT_EQ(v.hotkeys.EntryTimer.interval(), 1000);
  v.hotkeys.KeyPressed(QLatin1Char('2'));
  v.hotkeys.KeyPressed(QChar(13));
  EXPECT_FALSE(v.hotkeys.EntryTimer.isActive());
  EXPECT_EQ(typed, QStringList({"1", "12"}));
}

TEST(Items, HitTestsUseExclusiveRightAndBottomEdges) {
  TUIInfo ui;
  // Item 0 takes in x 105 to 121 and y up to 33; at x 122 or y 34 the result is 40, the no-item
  // answer. For HitTestFM it is 38, and for HitTestWindowButtons it is 2, as at x 13 between the
  // two buttons.
  EXPECT_EQ(ui.HitTestTV(105, 19), 0);
  EXPECT_EQ(ui.HitTestTV(122, 19), 40);
  EXPECT_EQ(ui.HitTestTV(123, 19), 1);
  EXPECT_EQ(ui.HitTestTV(121, 33), 0);
  EXPECT_EQ(ui.HitTestTV(121, 34), 40);
  EXPECT_EQ(ui.HitTestTV(0, 0), 40);  // item 11's empty rectangle never matches
  EXPECT_EQ(ui.HitTestFM(104, 18), 0);
  EXPECT_EQ(ui.HitTestFM(30, 90), 37);
  EXPECT_EQ(ui.HitTestFM(0, 0), 38);
  EXPECT_EQ(ui.HitTestWindowButtons(0, 0), 0);
  EXPECT_EQ(ui.HitTestWindowButtons(13, 5), 2);
  EXPECT_EQ(ui.HitTestWindowButtons(14, 5), 1);
  EXPECT_EQ(ui.HitTestWindowButtons(27, 5), 2);
}

TEST(Items, OnlyTheWindowButtonsStartEnabledAndClicksRunCommands) {
  TUIInfo ui;
  // Items 78 and above start enabled.
  for (int i = 0; i < TUIInfo::kItemCount; ++i) EXPECT_EQ(ui.Items[std::size_t(i)].Enabled, i >= 78) << i;
  std::vector<CommandCode> run;
  ui.OnCommand = [&](CommandCode code) { run.push_back(code); };
  // Every click returns true, whether or not its item has a command. ClickFM(6) lands on item 46,
  // so FM index 6 is 40 items further on.
  EXPECT_TRUE(ui.ClickTV(24));
  EXPECT_TRUE(ui.ClickTV(10));  // no command
  EXPECT_TRUE(ui.ClickFM(6));   // item 46: TV mode
  EXPECT_TRUE(ui.ClickWindowButton(1));
  EXPECT_TRUE(ui.ClickWindowButton(2));  // none
  EXPECT_EQ(run, std::vector<CommandCode>({CommandCode::NextChannel, CommandCode::FMTV, CommandCode::FullScreen}));
  EXPECT_TRUE(TUIInfo::IsTVButton(37));
  EXPECT_FALSE(TUIInfo::IsTVButton(38));
  EXPECT_TRUE(TUIInfo::IsFMButton(33));
  EXPECT_FALSE(TUIInfo::IsFMButton(34));
}

struct KeyCase {
  int key;
  KeyModifiers m;
  KeyAction action;
};

TEST(Keys, KeyTable) {
  using K = KeyAction;
  using C = CommandCode;
  // Modifiers pick different actions: 107 gives VolumeUp with the first two flags set, Faster with
  // the second alone, and NextChannel with none; 109 works the same way. A default action means no
  // mapping, as for 65 and for 70 or 86 without their modifiers.
  const KeyCase cases[] = {
      {8, {}, {K::Command, C::RecallChannel}},          {27, {}, {K::LeaveFullScreen, C::None}},
      {37, {}, {K::Command, C::VolumeDown}},          {38, {}, {K::Command, C::NextChannel}},
      {39, {}, {K::Command, C::VolumeUp}},          {40, {}, {K::Command, C::PreviousChannel}},
      {45, {}, {K::AddPreset, C::None}},          {70, {}, {}},
      {70, {false, true, false}, {K::EnterFullScreen, C::None}}, {73, {false, true, false}, {K::TogglePictureInPicture, C::None}},
      {80, {false, true, false}, {K::Command, C::PlayLast}},     {86, {false, true, false}, {}},
      {86, {false, true, true}, {K::ShowVersion, C::None}},     {107, {true, true, false}, {K::Command, C::VolumeUp}},
      {107, {false, true, false}, {K::Command, C::Faster}},    {107, {}, {K::Command, C::NextChannel}},
      {109, {true, false, false}, {K::Command, C::VolumeDown}},     {109, {false, true, false}, {K::Command, C::Slower}},
      {109, {}, {K::Command, C::PreviousChannel}},        {112, {}, {K::Command, C::Help}},
      {113, {}, {K::Command, C::FMTV}},        {114, {}, {K::Command, C::Mute}},
      {115, {}, {K::Command, C::Snapshot}},        {116, {}, {K::Command, C::Minimise}},
      {117, {}, {K::Command, C::Capture}},        {118, {}, {K::Command, C::Play}},
      {119, {}, {K::Command, C::TimeShift}},        {120, {}, {K::Command, C::Setup}},
      {121, {}, {K::Command, C::SleepTimer}},          {122, {}, {K::Command, C::Schedule}},
      {123, {}, {K::ShowPopupMenu, C::None}},     {65, {}, {}},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(KeyReleased(c.key, c.m), c.action) << c.key;
}

}  // namespace
}  // namespace orvel::test
