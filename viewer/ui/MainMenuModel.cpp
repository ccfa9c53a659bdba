/*
 * Holds each popup item's visible, enabled and checked flags and rewrites them as events arrive;
 * kInfo gives each item's fixed name, caption, language key, command, parent and separator.
 * StateChanged applies the main visibility rules for a viewer state. The other handlers touch only
 * the items their event concerns, so the result depends on the order of calls: a later
 * StateChanged can undo what InputChanged or Capabilities set. DisplayChanged reads the state kept
 * by the last StateChanged.
 */
#include "viewer/ui/MainMenuModel.h"

#include "shared/MultiLangInfo.h"
#include "viewer/core/MainInfo.h"

namespace orvel::viewer {

namespace {
// Count serves as the parent of top-level items, since no real item has that value.
constexpr MenuItem kTop = MenuItem::Count;
using C = CommandCode;
// clang-format off
constexpr MenuItemInfo kInfo[kMenuItemCount] = {
  {"itemAlwaysontop", "Always on top", "AlwaysOnTop", C::None, kTop, false},
  {"itemViewingOption", "Display Aspect Ration", "AspectRatio", C::None, kTop, false},
  {"itemNoScale", "Free", "Free", C::None, MenuItem::ViewingOption, false},
  {"item4_3", "4:3", "", C::None, MenuItem::ViewingOption, false},
  {"item16_9", "16:9", "", C::None, MenuItem::ViewingOption, false},
  {"itemFullScreen", "Full Screen", "FullScreen", C::FullScreen, kTop, true},
  {"itemSwitchSource", "Switch Video Source", "SwitchSource", C::None, kTop, false},
  {"itemTunerAntennaMode", "TV Tuner (Antenna)", "Antenna", C::Antenna, MenuItem::SwitchSource, false},
  {"itemTunerCableMode", "TV Tuner (Cable)", "Cable", C::Cable, MenuItem::SwitchSource, false},
  {"itemTunerMemoryMode", "TV Tuner (Memory)", "Memory", C::Memory, MenuItem::SwitchSource, false},
  {"itemCompositeMode", "Composite", "Composite", C::Composite, MenuItem::SwitchSource, false},
  {"itemSVideoMode", "S-Video", "SVideo", C::SVideo, MenuItem::SwitchSource, false},
  {"itemAuxMode", "Camera", "", C::None, MenuItem::SwitchSource, false},
  {"itemPreviousChannel", "Previous Channel", "PreChannel", C::PreviousChannel, kTop, false},
  {"itemNextChannel", "Next Channel", "NextChannel", C::NextChannel, kTop, false},
  {"itemRecallChannel", "Recall Channel", "RecallChannel", C::RecallChannel, kTop, false},
  {"itemMemoChannel", "Memo Channel", "FMMemorized", C::AddMemoryChannel, kTop, false},
  {"itemChannelPreview", "Channel Preview", "ChannelPreview", C::ChannelPreview, kTop, true},
  {"itemCapture", "Capture", "Capture", C::Capture, kTop, false},
  {"itemPlay", "Play", "Play", C::Play, kTop, false},
  {"itemTimeShifting", "Time Shifting", "TimeShifting", C::TimeShift, kTop, false},
  {"itemPause", "Pause", "Pause", C::Pause, kTop, false},
  {"itemStop", "Stop", "Stop", C::Stop, kTop, false},
  {"itemForward", "Forward", "Forward", C::Forward, kTop, false},
  {"itemBackward", "Backward", "Backward", C::Backward, kTop, false},
  {"itemFastSpeed", "Fast Speed", "FastSpeed", C::Faster, kTop, false},
  {"itemSlowspeed", "Slow Speed", "SlowSpeed", C::Slower, kTop, false},
  {"itemRealScreen", "Real Screen", "RealScreen", C::TimeShiftPicture, kTop, false},
  {"itemSnapshot", "Snapshot", "Snapshot", C::Snapshot, kTop, false},
  {"itemMute", "Mute", "Mute", C::Mute, kTop, true},
  {"itemConfig", "Setup", "Setup", C::Setup, kTop, false},
  {"itemFMMode", "FM mode", "FMMode", C::FMTV, kTop, false},
  {"itemTVSetupWizard", "Reset TV option", "ResetTV", C::Wizard, kTop, false},
  {"itemSleepingTimer", "Sleeping Timer", "SleepTimer", C::SleepTimer, kTop, false},
  {"itemSchedule", "Schedule", "ScheduledRecording", C::Schedule, kTop, false},
  {"itemIEPG", "iEPG", "", C::TvGuide, kTop, true},
  {"itemAbout", "About", "About", C::About, kTop, false},
  {"itemExit", "Exit", "Exit", C::Exit, kTop, false},
};
// clang-format on
}  // namespace

const MenuItemInfo& InfoOf(MenuItem item) { return kInfo[int(item)]; }

MainMenuModel::MainMenuModel() {
  // The starting checks are the free aspect and the antenna tuner; iEPG stays hidden until
  // CountryChanged shows it.
  At(MenuItem::NoScale).checked = true;
  At(MenuItem::TunerAntennaMode).checked = true;
  Show(MenuItem::IEPG, false);
}

void MainMenuModel::StateChanged(uint8_t s, const MenuContext& c) {
  state_ = s;
  fullScreen_ = c.fullScreen;
  // Channel and source items treat a picture-in-picture player the same as live TV.
  const bool liveOrPip = s == vsLive || c.pipPlayer;
  const bool playback = s == vsPlayback || s == vsTimeShiftPlayback;
  Show(MenuItem::ViewingOption, s != vsChannelPreview && !c.fullScreen);
  for (MenuItem i : {MenuItem::PreviousChannel, MenuItem::NextChannel, MenuItem::RecallChannel})
    Show(i, c.hasTuner && liveOrPip);
  // Memory channels can be added only from group 0 or 1 (antenna or cable), never while group 2,
  // the memory list, is chosen.
  Show(MenuItem::MemoChannel, c.hasTuner && liveOrPip && (c.group == 0 || c.group == 1));
  Show(MenuItem::ChannelPreview, c.hasTuner && (s == vsLive || s == vsChannelPreview));
  // The source submenu stays in the menu; only whether it can be opened changes.
  At(MenuItem::SwitchSource).enabled = liveOrPip;
  Show(MenuItem::Snapshot, s == vsLive || playback);
  for (MenuItem i : {MenuItem::Capture, MenuItem::TimeShifting, MenuItem::Config, MenuItem::SleepingTimer})
    Show(i, s == vsLive);
  // This runs after the loop that may have shown Time Shifting, so that it overrides the loop.
  if (!c.timeShiftAllowed) Show(MenuItem::TimeShifting, false);
  Show(MenuItem::Play, s == vsLive || (s == vsTimeShifting && c.timeShiftReady));
  for (MenuItem i : {MenuItem::Pause, MenuItem::Forward, MenuItem::Backward}) Show(i, playback);
  // This overrides the line above, which hid Pause outside playback: during ready time shifting,
  // Pause is offered as well.
  if (s == vsTimeShifting && c.timeShiftReady) Show(MenuItem::Pause, true);  // pauses live TV
  Show(MenuItem::FastSpeed, s == vsPlayback);
  Show(MenuItem::Slowspeed, s == vsPlayback);
  Show(MenuItem::RealScreen, s == vsTimeShiftPlayback);
  Show(MenuItem::Stop, s != vsLive && s != vsChannelPreview);
  Show(MenuItem::TVSetupWizard, c.hasTuner && s == vsLive);
  Show(MenuItem::FMMode, c.oemFM && c.fmAllowed && s == vsLive);
  Show(MenuItem::FullScreen, true);
  // The mosaic covers the screen: it is not kept on top, and its item is checked.
  At(MenuItem::ChannelPreview).checked = s == vsChannelPreview;
  At(MenuItem::AlwaysOnTop).enabled = s != vsChannelPreview;
}

void MainMenuModel::InputChanged(int input, int group) {
  // Input 0 is the tuner, where groups 0, 1 and 2 check antenna, cable and memory; inputs 1 to 3
  // check Composite, S-Video and AuxMode.
  const bool tuner = input == 0;
  At(MenuItem::TunerAntennaMode).checked = tuner && group == 0;
  At(MenuItem::TunerCableMode).checked = tuner && group == 1;
  At(MenuItem::TunerMemoryMode).checked = tuner && group == 2;
  At(MenuItem::CompositeMode).checked = input == 1;
  At(MenuItem::SVideoMode).checked = input == 2;
  At(MenuItem::AuxMode).checked = input == 3;
  for (MenuItem i : {MenuItem::PreviousChannel, MenuItem::NextChannel, MenuItem::ChannelPreview,
                     MenuItem::TVSetupWizard, MenuItem::MemoChannel})
    Show(i, tuner);
  // Recall is offered only for antenna and cable, the same groups as MemoChannel in StateChanged.
  Show(MenuItem::RecallChannel, tuner && (group == 0 || group == 1));
}

void MainMenuModel::GroupChanged(int group) {
  At(MenuItem::TunerAntennaMode).checked = group == 0;
  At(MenuItem::TunerCableMode).checked = group == 1;
  At(MenuItem::TunerMemoryMode).checked = group == 2;
}

void MainMenuModel::Capabilities(bool hasTuner, bool hasCamera) {
  // Without a tuner, every tuner item is hidden. A later InputChanged with input 0 shows several
  // of them again, because it reads only the input.
  for (MenuItem i : {MenuItem::TunerAntennaMode, MenuItem::TunerCableMode, MenuItem::TunerMemoryMode,
                     MenuItem::PreviousChannel, MenuItem::NextChannel, MenuItem::RecallChannel,
                     MenuItem::MemoChannel, MenuItem::ChannelPreview, MenuItem::TVSetupWizard})
    Show(i, hasTuner);
  Show(MenuItem::AuxMode, hasCamera);
}

void MainMenuModel::DisplayChanged(bool fullScreen) {
  fullScreen_ = fullScreen;
  Show(MenuItem::AlwaysOnTop, !fullScreen);
  At(MenuItem::FullScreen).checked = fullScreen;
  // Uses the state kept from the last StateChanged, so Viewing option stays hidden in the mosaic
  // even when leaving full screen.
  Show(MenuItem::ViewingOption, !fullScreen && state_ != vsChannelPreview);
}

void MainMenuModel::AspectChanged(int mode) {
  // Modes 0, 1 and 2 check Free, 4:3 and 16:9; any other value leaves all three unchecked.
  At(MenuItem::NoScale).checked = mode == 0;
  At(MenuItem::Aspect4_3).checked = mode == 1;
  At(MenuItem::Aspect16_9).checked = mode == 2;
}

void MainMenuModel::AlwaysOnTopChanged(bool on) { At(MenuItem::AlwaysOnTop).checked = on; }

void MainMenuModel::MuteChanged(bool available, bool muted) {
  Show(MenuItem::Mute, available);
  // An unavailable mute is never shown checked, even when muted is true.
  At(MenuItem::Mute).checked = available && muted;
}

void MainMenuModel::TimeShiftReady() {
  Show(MenuItem::Play, true);
  Show(MenuItem::Pause, true);  // pauses the live picture
}

// Play and Pause swap with each notification, so only the one that changes the playback is
// offered.
void MainMenuModel::PlayNotified() {
  Show(MenuItem::Play, false);
  Show(MenuItem::Pause, true);
}

void MainMenuModel::PauseNotified() {
  Show(MenuItem::Play, true);
  Show(MenuItem::Pause, false);
}

void MainMenuModel::ToggleRealScreen() { At(MenuItem::RealScreen).checked = !At(MenuItem::RealScreen).checked; }

// iEPG appears only for country code 81; any other code hides it.
void MainMenuModel::CountryChanged(int countryCode) { Show(MenuItem::IEPG, countryCode == 81); }

QString MainMenuModel::Caption(MenuItem item, const TMultiLangInfo* language) {
  const MenuItemInfo& info = InfoOf(item);
  return LanguageText(language, info.key, info.caption);
}

}  // namespace orvel::viewer
