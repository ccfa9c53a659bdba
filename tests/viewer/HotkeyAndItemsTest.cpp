#include "tests/viewer/ViewerFixture.h"
#include "viewer/core/UIInfo.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

struct EntryCase {
  const char* keys;  // '\r' Enter, 't' timer expiry
  int32_t selected;  // channel afterwards (2 = unchanged)
  const char* textLeft;
};

TEST(Hotkeys, EntryTable) {
  const EntryCase cases[] = {
      {"12t", 12, ""}, {"12\r", 12, ""}, {".5\r", 105, ""}, {".23\r", 123, ""}, {".\r", 100, ""},
      {"05\r", 5, ""}, {"\r", 2, ""},     {"1005", 2, "1005"}, {"10059", 2, ""}, {"t", 2, ""},
      {"7x", 2, "7"},  {"3t", 3, ""},
  };
  for (const EntryCase& c : cases) {
    ViewerCore v;
    v.channels.TVChannel = 2;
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
  for (int i = 0; i < TUIInfo::kItemCount; ++i) EXPECT_EQ(ui.Items[std::size_t(i)].Enabled, i >= 78) << i;
  std::vector<int> run;
  ui.OnCommand = [&](int code) { run.push_back(code); };
  EXPECT_TRUE(ui.ClickTV(24));
  EXPECT_TRUE(ui.ClickTV(10));  // no command
  EXPECT_TRUE(ui.ClickFM(6));   // item 46: TV mode
  EXPECT_TRUE(ui.ClickWindowButton(1));
  EXPECT_TRUE(ui.ClickWindowButton(2));  // none
  EXPECT_EQ(run, std::vector<int>({4001, 6000, 3}));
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
  const KeyCase cases[] = {
      {8, {}, {K::Command, 4003}},          {27, {}, {K::LeaveFullScreen, 0}},
      {37, {}, {K::Command, 402}},          {38, {}, {K::Command, 4001}},
      {39, {}, {K::Command, 401}},          {40, {}, {K::Command, 4002}},
      {45, {}, {K::AddPreset, 0}},          {70, {}, {}},
      {70, {false, true, false}, {K::EnterFullScreen, 0}}, {73, {false, true, false}, {K::TogglePictureInPicture, 0}},
      {80, {false, true, false}, {K::Command, 3001}},     {86, {false, true, false}, {}},
      {86, {false, true, true}, {K::ShowVersion, 0}},     {107, {true, true, false}, {K::Command, 401}},
      {107, {false, true, false}, {K::Command, 1006}},    {107, {}, {K::Command, 4001}},
      {109, {true, false, false}, {K::Command, 402}},     {109, {false, true, false}, {K::Command, 1007}},
      {109, {}, {K::Command, 4002}},        {112, {}, {K::Command, 11}},
      {113, {}, {K::Command, 6000}},        {114, {}, {K::Command, 403}},
      {115, {}, {K::Command, 1000}},        {116, {}, {K::Command, 2}},
      {117, {}, {K::Command, 1001}},        {118, {}, {K::Command, 3000}},
      {119, {}, {K::Command, 2000}},        {120, {}, {K::Command, 7}},
      {121, {}, {K::Command, 12}},          {122, {}, {K::Command, 10}},
      {123, {}, {K::ShowPopupMenu, 0}},     {65, {}, {}},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(KeyReleased(c.key, c.m), c.action) << c.key;
}

}  // namespace
}  // namespace orvel::test
