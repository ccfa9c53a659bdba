#include "viewer/ui/MainMenuModel.h"

#include "shared/MultiLangInfo.h"
#include "viewer/core/MainInfo.h"

namespace orvel {

namespace {
constexpr MenuItem kTop = MenuItem::Count;
// clang-format off
constexpr MenuItemInfo kInfo[kMenuItemCount] = {
  {"itemAlwaysontop", "Always on top", "AlwaysOnTop", 0, kTop, false},
  {"itemViewingOption", "Display Aspect Ration", "AspectRatio", 0, kTop, false},
  {"itemNoScale", "Free", "Free", 0, MenuItem::ViewingOption, false},
  {"item4_3", "4:3", "", 0, MenuItem::ViewingOption, false},
  {"item16_9", "16:9", "", 0, MenuItem::ViewingOption, false},
  {"itemFullScreen", "Full Screen", "FullScreen", 3, kTop, true},
  {"itemSwitchSource", "Switch Video Source", "SwitchSource", 0, kTop, false},
  {"itemTunerAntennaMode", "TV Tuner (Antenna)", "Antenna", 201, MenuItem::SwitchSource, false},
  {"itemTunerCableMode", "TV Tuner (Cable)", "Cable", 202, MenuItem::SwitchSource, false},
  {"itemTunerMemoryMode", "TV Tuner (Memory)", "Memory", 203, MenuItem::SwitchSource, false},
  {"itemCompositeMode", "Composite", "Composite", 204, MenuItem::SwitchSource, false},
  {"itemSVideoMode", "S-Video", "SVideo", 205, MenuItem::SwitchSource, false},
  {"itemAuxMode", "Camera", "", 0, MenuItem::SwitchSource, false},
  {"itemPreviousChannel", "Previous Channel", "PreChannel", 4002, kTop, false},
  {"itemNextChannel", "Next Channel", "NextChannel", 4001, kTop, false},
  {"itemRecallChannel", "Recall Channel", "RecallChannel", 4003, kTop, false},
  {"itemMemoChannel", "Memo Channel", "FMMemorized", 4005, kTop, false},
  {"itemChannelPreview", "Channel Preview", "ChannelPreview", 8, kTop, true},
  {"itemCapture", "Capture", "Capture", 1001, kTop, false},
  {"itemPlay", "Play", "Play", 3000, kTop, false},
  {"itemTimeShifting", "Time Shifting", "TimeShifting", 2000, kTop, false},
  {"itemPause", "Pause", "Pause", 1003, kTop, false},
  {"itemStop", "Stop", "Stop", 1002, kTop, false},
  {"itemForward", "Forward", "Forward", 1004, kTop, false},
  {"itemBackward", "Backward", "Backward", 1005, kTop, false},
  {"itemFastSpeed", "Fast Speed", "FastSpeed", 1006, kTop, false},
  {"itemSlowspeed", "Slow Speed", "SlowSpeed", 1007, kTop, false},
  {"itemRealScreen", "Real Screen", "RealScreen", 2001, kTop, false},
  {"itemSnapshot", "Snapshot", "Snapshot", 1000, kTop, false},
  {"itemMute", "Mute", "Mute", 403, kTop, true},
  {"itemConfig", "Setup", "Setup", 7, kTop, false},
  {"itemFMMode", "FM mode", "FMMode", 6000, kTop, false},
  {"itemTVSetupWizard", "Reset TV option", "ResetTV", 9, kTop, false},
  {"itemSleepingTimer", "Sleeping Timer", "SleepTimer", 12, kTop, false},
  {"itemSchedule", "Schedule", "ScheduledRecording", 10, kTop, false},
  {"itemIEPG", "iEPG", "", 14, kTop, true},
  {"itemAbout", "About", "About", 13, kTop, false},
  {"itemExit", "Exit", "Exit", 1, kTop, false},
};
// clang-format on
}  // namespace

const MenuItemInfo& InfoOf(MenuItem item) { return kInfo[int(item)]; }

MainMenuModel::MainMenuModel() {
  At(MenuItem::NoScale).checked = true;
  At(MenuItem::TunerAntennaMode).checked = true;
  Show(MenuItem::IEPG, false);
}

void MainMenuModel::StateChanged(uint8_t s, const MenuContext& c) {
  state_ = s;
  fullScreen_ = c.fullScreen;
  const bool liveOrPip = s == vsLive || c.pipPlayer;
  const bool playback = s == vsPlayback || s == vsTimeShiftPlayback;
  Show(MenuItem::ViewingOption, s != vsChannelPreview && !c.fullScreen);
  for (MenuItem i : {MenuItem::PreviousChannel, MenuItem::NextChannel, MenuItem::RecallChannel})
    Show(i, c.hasTuner && liveOrPip);
  Show(MenuItem::MemoChannel, c.hasTuner && liveOrPip && (c.group == 0 || c.group == 1));
  Show(MenuItem::ChannelPreview, c.hasTuner && (s == vsLive || s == vsChannelPreview));
  // The source submenu stays in the menu; only whether it can be opened changes.
  At(MenuItem::SwitchSource).enabled = liveOrPip;
  Show(MenuItem::Snapshot, s == vsLive || playback);
  for (MenuItem i : {MenuItem::Capture, MenuItem::TimeShifting, MenuItem::Config, MenuItem::SleepingTimer})
    Show(i, s == vsLive);
  Show(MenuItem::Play, s == vsLive || (s == vsTimeShifting && c.timeShiftReady));
  for (MenuItem i : {MenuItem::Pause, MenuItem::Forward, MenuItem::Backward}) Show(i, playback);
  Show(MenuItem::FastSpeed, s == vsPlayback);
  Show(MenuItem::Slowspeed, s == vsPlayback);
  Show(MenuItem::RealScreen, s == vsTimeShiftPlayback);
  Show(MenuItem::Stop, s != vsLive && s != vsChannelPreview);
  Show(MenuItem::TVSetupWizard, c.hasTuner && s == vsLive);
  Show(MenuItem::FMMode, c.oemFM && c.fmAllowed && s == vsLive);
  Show(MenuItem::FullScreen, true);
}

void MainMenuModel::InputChanged(int input, int group) {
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
  Show(MenuItem::RecallChannel, tuner && (group == 0 || group == 1));
}

void MainMenuModel::GroupChanged(int group) {
  At(MenuItem::TunerAntennaMode).checked = group == 0;
  At(MenuItem::TunerCableMode).checked = group == 1;
  At(MenuItem::TunerMemoryMode).checked = group == 2;
}

void MainMenuModel::Capabilities(bool hasTuner, bool hasCamera) {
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
  Show(MenuItem::ViewingOption, !fullScreen && state_ != vsChannelPreview);
}

void MainMenuModel::AspectChanged(int mode) {
  At(MenuItem::NoScale).checked = mode == 0;
  At(MenuItem::Aspect4_3).checked = mode == 1;
  At(MenuItem::Aspect16_9).checked = mode == 2;
}

void MainMenuModel::AlwaysOnTopChanged(bool on) { At(MenuItem::AlwaysOnTop).checked = on; }

void MainMenuModel::MuteChanged(bool available, bool muted) {
  Show(MenuItem::Mute, available);
  At(MenuItem::Mute).checked = available && muted;
}

void MainMenuModel::TimeShiftReady() { Show(MenuItem::Play, true); }

void MainMenuModel::PlayNotified() {
  Show(MenuItem::Play, false);
  Show(MenuItem::Pause, true);
}

void MainMenuModel::PauseNotified() {
  Show(MenuItem::Play, true);
  Show(MenuItem::Pause, false);
}

void MainMenuModel::ToggleRealScreen() { At(MenuItem::RealScreen).checked = !At(MenuItem::RealScreen).checked; }

void MainMenuModel::CountryChanged(int countryCode) { Show(MenuItem::IEPG, countryCode == 81); }

QString MainMenuModel::Caption(MenuItem item, const TMultiLangInfo* language) {
  const MenuItemInfo& info = InfoOf(item);
  if (language && info.key[0] != '\0') {
    const QString text = language->LookupText(QString::fromLatin1(info.key));
    if (!text.isEmpty()) return text;
  }
  return QString::fromLatin1(info.caption);
}

}  // namespace orvel
