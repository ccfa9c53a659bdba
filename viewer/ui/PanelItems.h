#pragma once

// Which items of the two panels may be used in each state of the viewer, and
// the roles of the items that are not plain buttons. Item numbers are those
// of the item table (TUIInfo): the TV panel 0..39, the FM panel relative to
// its first item 40 (0..37).

#include <array>
#include <cstdint>

namespace orvel::viewer {

class TUIInfo;

inline constexpr int kTVItemCount = 40;
inline constexpr int kFMItemCount = 38;

// TV panel items with a role of their own.
enum TVItem : int {
  tvSwitchSource = 3,
  tvChannelPreview = 6,
  tvSoundMode = 9,
  tvFirstChannelKey = 12,  // digits, Enter, Recall, Next and Previous: 12..25
  tvLastChannelKey = 25,
  tvPlay = 29,
  tvPause = 30,
  tvTimeShift = 35,
  tvMuteIndicator = 37,
  tvPositionBar = 38,
  tvVolumeBar = 39,
};

// FM panel items, relative to the panel's first item.
enum FMItem : int {
  fmPlay = 26,
  fmPause = 27,
  fmMuteIndicator = 33,
  fmPositionBar = 34,
  fmVolumeBar = 35,
  fmScale = 36,
  fmScaleMarker = 37,
};

// What the enabled rules read besides the new state.
struct PanelContext {
  bool tunerInput = true;
  bool pipPlayer = false;  // picture in picture on and a file player exists
  bool mixer = true;       // a sound mixer is available
  bool timeShiftReady = false;
  // Cards with a hardware encoder have no time shifting.
  bool timeShiftAllowed = true;
};

using TVEnabledTable = std::array<bool, kTVItemCount>;
using FMEnabledTable = std::array<bool, kFMItemCount>;

// The TV panel's items after a change to state s. The channel keys and the
// channel preview belong to the tuner input.
TVEnabledTable TVPanelEnabled(uint8_t s, const PanelContext& context);
// The FM panel's items after a change to state s.
FMEnabledTable FMPanelEnabled(uint8_t s, bool mixer);

// Writes a table into the item table's enabled flags.
void ApplyTVEnabled(TUIInfo& items, const TVEnabledTable& table);
void ApplyFMEnabled(TUIInfo& items, const FMEnabledTable& table);

// The roles of one panel's items, for its mouse handling and painting.
struct PanelRoles {
  int first = 0;           // the panel's first item in the item table
  int count = 0;           // its items
  int lookButtons = 0;     // items below this are buttons with four looks
  int muteIndicator = -1;  // relative numbers; -1 for none
  int positionBar = -1;
  int volumeBar = -1;
  int fmScale = -1;
  bool IsBar(int i) const { return i >= 0 && (i == positionBar || i == volumeBar || i == fmScale); }
};

PanelRoles TVPanelRoles();
PanelRoles FMPanelRoles();

}  // namespace orvel::viewer
