/*
 * Builds each panel's enabled table from the viewer state and a few conditions, copies it into the
 * shared item table, and names the items that are bars, the mute indicator and four-look buttons.
 * Tables start all false, so any item no rule sets stays disabled. Some rules read entries set
 * earlier in the same function, so the order of the assignments matters.
 */
#include "viewer/ui/PanelItems.h"

#include "viewer/core/MainInfo.h"
#include "viewer/core/UIInfo.h"

namespace orvel::viewer {

namespace {

bool PlaybackState(uint8_t s) { return s == vsPlayback || s == vsTimeShiftPlayback; }

}  // namespace

TVEnabledTable TVPanelEnabled(uint8_t s, const PanelContext& c) {
  TVEnabledTable e{};
  const bool live = s == vsLive;
  // Items 0, 1 and 36 are enabled in every state.
  for (int i : {0, 1, 36}) e[std::size_t(i)] = true;
  for (int i : {2, 3, 4, 5, 8, 34, 35}) e[std::size_t(i)] = live;
  e[tvChannelPreview] = live && c.tunerInput;
  e[7] = live || PlaybackState(s);
  // Reads e[tvChannelPreview], so this must follow the line above: the channel keys need the tuner
  // input plus either channel preview or a picture-in-picture player.
  const bool channelKeys = (e[tvChannelPreview] || c.pipPlayer) && c.tunerInput;
  e[tvSoundMode] = channelKeys;
  for (int i = tvFirstChannelKey; i <= tvLastChannelKey; ++i) e[std::size_t(i)] = channelKeys;
  for (int i : {26, 27, 28, int(tvVolumeBar)}) e[std::size_t(i)] = c.mixer;
  e[tvTimeShift] = live && c.timeShiftAllowed;
  e[tvPlay] = live || (s == vsTimeShifting && c.timeShiftReady);
  // This loop sets pause for playback only; the next statement widens it, so it must stay after
  // this loop.
  for (int i : {int(tvPause), 32, 33, int(tvPositionBar)}) e[std::size_t(i)] = PlaybackState(s);
  // Pause during time shifting freezes the live picture where it is.
  e[tvPause] = e[tvPause] || (s == vsTimeShifting && c.timeShiftReady);
  // Item 31 is enabled in every state except live and channel preview.
  e[31] = s != vsLive && s != vsChannelPreview;
  // 10 (the TV guide), 11 (FM mode) and the mute indicator stay disabled.
  return e;
}

FMEnabledTable FMPanelEnabled(uint8_t s, bool mixer) {
  FMEnabledTable e{};
  const bool fm = s == vsFMRadio;
  // Items 0 to 3 are enabled in every state.
  for (int i = 0; i <= 3; ++i) e[std::size_t(i)] = true;
  for (int i = 4; i <= 22; ++i) e[std::size_t(i)] = fm;
  for (int i : {int(fmPlay), 31, int(fmScale)}) e[std::size_t(i)] = fm;
  for (int i : {23, 24, 25, int(fmMuteIndicator), int(fmVolumeBar)}) e[std::size_t(i)] = mixer;
  for (int i : {int(fmPause), 29, 30, int(fmPositionBar)}) e[std::size_t(i)] = s == vsPlayback;
  // Item 28 is enabled only outside FM radio.
  e[28] = !fm;
  // 32 (About) and the marker's picture stay disabled.
  return e;
}

void ApplyTVEnabled(TUIInfo& items, const TVEnabledTable& table) {
  for (int i = 0; i < kTVItemCount; ++i) items.Items[std::size_t(i)].Enabled = table[std::size_t(i)];
}

void ApplyFMEnabled(TUIInfo& items, const FMEnabledTable& table) {
  // The FM table is written from kFMFirst onward in the shared item table.
  for (int i = 0; i < kFMItemCount; ++i) items.Items[std::size_t(TUIInfo::kFMFirst + i)].Enabled = table[std::size_t(i)];
}

PanelRoles TVPanelRoles() {
  PanelRoles r;
  r.first = 0;
  r.count = kTVItemCount;
  // Items below the mute indicator count as four-look buttons, which leaves out the indicator, the
  // bars and the FM scale.
  r.lookButtons = tvMuteIndicator;
  r.muteIndicator = tvMuteIndicator;
  r.positionBar = tvPositionBar;
  r.volumeBar = tvVolumeBar;
  return r;
}

PanelRoles FMPanelRoles() {
  PanelRoles r;
  r.first = TUIInfo::kFMFirst;
  r.count = kFMItemCount;
  r.lookButtons = fmMuteIndicator;
  r.muteIndicator = fmMuteIndicator;
  r.positionBar = fmPositionBar;
  r.volumeBar = fmVolumeBar;
  r.fmScale = fmScale;
  return r;
}

}  // namespace orvel::viewer
