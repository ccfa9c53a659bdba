#pragma once

#include "viewer/core/CommandCode.h"

#include <QString>

#include <array>
#include <cstdint>

namespace orvel {
class TMultiLangInfo;
}  // namespace orvel

namespace orvel::viewer {

// The items of the main window's popup menu, in menu order.
enum class MenuItem {
  AlwaysOnTop, ViewingOption, NoScale, Aspect4_3, Aspect16_9, FullScreen,
  SwitchSource, TunerAntennaMode, TunerCableMode, TunerMemoryMode, CompositeMode, SVideoMode, AuxMode,
  PreviousChannel, NextChannel, RecallChannel, MemoChannel, ChannelPreview,
  Capture, Play, TimeShifting, Pause, Stop, Forward, Backward, FastSpeed, Slowspeed, RealScreen, Snapshot, Mute,
  Config, FMMode, TVSetupWizard, SleepingTimer, Schedule, IEPG,
  About, Exit,
  Count
};
inline constexpr int kMenuItemCount = int(MenuItem::Count);

// The fixed description of one item.
struct MenuItemInfo {
  const char* name;      // "itemFullScreen"
  const char* caption;   // English caption
  const char* key;       // language key, "" none
  CommandCode command;   // None: handled by the window
  MenuItem parent;       // Count: top level
  bool separatorAfter;
};
const MenuItemInfo& InfoOf(MenuItem item);

struct MenuItemState {
  bool visible = true;
  bool enabled = true;
  bool checked = false;
};

// What the visibility rules read besides the new state.
struct MenuContext {
  bool hasTuner = true;
  bool hasCamera = false;
  bool pipPlayer = false;  // picture in picture on and a file player exists
  int group = 0;
  bool timeShiftReady = false;
  bool timeShiftAllowed = true;  // false on cards with a hardware encoder
  bool oemFM = false;
  bool fmAllowed = true;
  bool fullScreen = false;
};

// Which items of the popup menu are visible, enabled and checked: the rules
// after each change of state, input, group, capabilities and display.
class MainMenuModel {
 public:
  MainMenuModel();

  const MenuItemState& State(MenuItem item) const { return items_[std::size_t(item)]; }
  bool Visible(MenuItem item) const { return State(item).visible; }
  bool Checked(MenuItem item) const { return State(item).checked; }
  bool Enabled(MenuItem item) const { return State(item).enabled; }

  void StateChanged(uint8_t state, const MenuContext& context);
  void InputChanged(int input, int group);
  void GroupChanged(int group);
  void Capabilities(bool hasTuner, bool hasCamera);
  void DisplayChanged(bool fullScreen);
  void AspectChanged(int mode);
  void AlwaysOnTopChanged(bool on);
  void MuteChanged(bool available, bool muted);
  void TimeShiftReady();
  void PlayNotified();
  void PauseNotified();
  void ToggleRealScreen();
  void CountryChanged(int countryCode);

  // The caption in the language (the English one where it has none).
  static QString Caption(MenuItem item, const TMultiLangInfo* language);

 private:
  MenuItemState& At(MenuItem item) { return items_[std::size_t(item)]; }
  void Show(MenuItem item, bool on) { At(item).visible = on; }
  std::array<MenuItemState, kMenuItemCount> items_;
  uint8_t state_ = 8;
  bool fullScreen_ = false;
};

}  // namespace orvel::viewer
