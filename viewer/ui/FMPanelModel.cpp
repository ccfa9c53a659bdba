/*
 * Keeps what the FM panel shows and changes it from the viewer's notifications. It holds the label
 * texts and their visibility, the frequency, range, volume and playback position, and each popup
 * item's visible, enabled and checked flags; through the shared TUIInfo it also sets the enabled
 * flags of the panel's items. Only a state change reshapes the menu; the other calls touch just
 * their own labels and fields.
 */
#include "viewer/ui/FMPanelModel.h"

#include "shared/ScheduledUtility.h"
#include "viewer/core/MainInfo.h"
#include "viewer/core/UIInfo.h"
#include "viewer/core/ViewerFanOut.h"
#include "viewer/ui/PanelArithmetic.h"

namespace orvel::viewer {

namespace {

using C = CommandCode;
// clang-format off
constexpr FMMenuItemInfo kMenu[kFMMenuItemCount] = {
  {"itemFindAvaliableUp", "Find Avaliable Up", "", C::SeekUp},
  {"itemFindAvaliableDown", "Find Avaliable Down", "", C::SeekDown},
  {"itemFrequencyUp", "Frequency Up", "FMFreqUp", C::FMStepUp},
  {"itemFrequencyDown", "Frequency Down", "FMFreqDown", C::FMStepDown},
  {"itemN1", "", "", C::None},
  {"itemPreviousChannel", "Previous Channel", "PreChannel", C::PreviousChannel},
  {"itemNextChannel", "Next Channel", "NextChannel", C::NextChannel},
  {"itemMemoChannel", "Memo Channel", "FMMemorized", C::AddFMPreset},
  {"itemRecallChannel", "Recall Channel", "RecallChannel", C::RecallChannel},
  {"itemN2", "", "", C::None},
  {"itemCapture", "Capture", "Capture", C::Capture},
  {"itemPlay", "Play", "Play", C::Play},
  {"itemPause", "Pause", "Pause", C::Pause},
  {"itemStop", "Stop", "Stop", C::Stop},
  {"itemForward", "Forward", "Forward", C::Forward},
  {"itemBackward", "Backward", "Backward", C::Backward},
  {"itemFastSpeed", "Fast Speed", "FastSpeed", C::Faster},
  {"itemSlowspeed", "Slow Speed", "SlowSpeed", C::Slower},
  {"itemMute", "Mute", "Mute", C::Mute},
  {"itemN3", "", "", C::None},
  {"itemConfig", "Setup", "Setup", C::Setup},
  {"itemTVMode", "TV mode", "TVMode", C::FMTV},
  {"itemSchedule", "Schedule", "ScheduledRecording", C::Schedule},
  {"itemN4", "", "", C::None},
  {"itemAbout", "About", "About", C::About},
  {"itemExit", "Exit", "Exit", C::Exit},
};
// clang-format on

bool Recording(uint8_t s) { return s == vsCapture || s == vsScheduledRecording; }

}  // namespace

// Indexes kMenu by the enum value, so the table's rows must stay in FMMenuItem order.
const FMMenuItemInfo& InfoOf(FMMenuItem item) { return kMenu[int(item)]; }

// The frequency starts at the range's minimum. The Mute label starts hidden, and the seek items
// stay hidden until MenuAfterState shows them.
FMPanelModel::FMPanelModel(TUIInfo& items, int32_t fmMinimum, int32_t fmMaximum)
    : items_(items), minimum_(fmMinimum), maximum_(fmMaximum), frequency_(fmMinimum) {
  At(FMLabel::State).text = QStringLiteral("FM");
  At(FMLabel::Time).text = QStringLiteral("00:00:00");
  At(FMLabel::CurrentPos).text = QStringLiteral("0:00:00");
  At(FMLabel::Mute) = {QStringLiteral("Mute"), false};
  At(FMLabel::Channel).text = QStringLiteral("00");
  for (FMMenuItem i : {FMMenuItem::FindAvaliableUp, FMMenuItem::FindAvaliableDown}) MenuAt(i).visible = false;
}

// Stores the range as given; the tuned frequency is left where it is.
void FMPanelModel::SetRange(int32_t minimum, int32_t maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
}

// Only the recording, playback and FM radio states are taken; any other state returns before
// state_, the item flags or the menu change. For example, vsScheduledRecording shows "REC" and
// vsPlayback shows "Play".
void FMPanelModel::StateChanged(uint8_t s, bool mixer) {
  PanelLabel& label = At(FMLabel::State);
  if (Recording(s))
    label.text = QStringLiteral("REC");
  else if (s == vsPlayback)
    label.text = QStringLiteral("Play");
  else if (s == vsFMRadio)
    label.text = QStringLiteral("FM");
  else
    return;  // the TV windows show the other states
  state_ = s;
  label.visible = true;
  ApplyFMEnabled(items_, FMPanelEnabled(s, mixer));
  MenuAfterState(s);
}

void FMPanelModel::MenuAfterState(uint8_t s) {
  using M = FMMenuItem;
  // For vsPlayback, the tuning items, Capture, Play, Config and TVMode hide, while Pause to
  // Slowspeed and Stop show. For vsFMRadio it is the other way round, with Stop hidden. A
  // recording state shows neither group, only Stop.
  const bool fm = s == vsFMRadio;
  // The seek items are the panel's only way to seek, so they show with the
  // other tuning items.
  for (M i : {M::FindAvaliableUp, M::FindAvaliableDown, M::FrequencyDown, M::FrequencyUp, M::N1, M::MemoChannel, M::PreviousChannel, M::NextChannel,
              M::RecallChannel, M::N2, M::Capture, M::Play, M::Config, M::TVMode})
    MenuAt(i).visible = fm;
  for (M i : {M::Pause, M::Forward, M::Backward, M::FastSpeed, M::Slowspeed}) MenuAt(i).visible = s == vsPlayback;
  MenuAt(M::Stop).visible = !fm;
  MenuAt(M::Mute).visible = true;
  // Schedule, About and Exit are enabled again in each taken state.
  for (M i : {M::Schedule, M::About, M::Exit}) MenuAt(i).enabled = true;
}

void FMPanelModel::ChannelChanged(int32_t number, int32_t frequency) {
  // The preset number is shown as a plain decimal, so preset 3 reads "3" where the starting text
  // was "00". The stored frequency, and so the marker, is not changed here.
  At(FMLabel::Channel).text = QString::number(number);
  At(FMLabel::CurrentPos).text = FMFrequencyLabel(frequency);
}

void FMPanelModel::FMTuned(int32_t frequency) {
  frequency_ = frequency;
  At(FMLabel::CurrentPos).text = FMFrequencyLabel(frequency);
}

void FMPanelModel::VolumeChanged(int level, bool muted) {
  volume_ = level;
  muted_ = muted;
  // The Mute label and the Mute item's check both follow the muted flag.
  At(FMLabel::Mute).visible = muted;
  MenuAt(FMMenuItem::Mute).checked = muted;
}

void FMPanelModel::Progress(const RecordingProgress& p) {
  // The recording's elapsed seconds are converted to int32_t before formatting.
  At(FMLabel::CurrentPos).text = FormatSeconds(int32_t(p.elapsedSeconds));
}

void FMPanelModel::PlayerProgress(int position, int duration) {
  position_ = position;
  duration_ = duration;
  At(FMLabel::CurrentPos).text = FormatSeconds(position);
}

void FMPanelModel::PlayNotified() {
  // The panel items are found by adding the FM item index to TUIInfo::kFMFirst. Play and Pause are
  // set opposite to each other, so only one of them is enabled, both on the panel and in the menu.
  items_.Items[std::size_t(TUIInfo::kFMFirst + fmPlay)].Enabled = false;
  items_.Items[std::size_t(TUIInfo::kFMFirst + fmPause)].Enabled = true;
  MenuAt(FMMenuItem::Play).enabled = false;
  MenuAt(FMMenuItem::Pause).enabled = true;
}

void FMPanelModel::PauseNotified() {
  items_.Items[std::size_t(TUIInfo::kFMFirst + fmPlay)].Enabled = true;
  items_.Items[std::size_t(TUIInfo::kFMFirst + fmPause)].Enabled = false;
  MenuAt(FMMenuItem::Play).enabled = true;
  MenuAt(FMMenuItem::Pause).enabled = false;
}

void FMPanelModel::Tick(const QString& timeOfDay, bool recording) {
  At(FMLabel::Time).text = timeOfDay;
  PanelLabel& state = At(FMLabel::State);
  // While recording, each tick flips the State label, so it blinks on, off, on at the tick rate.
  // Otherwise the label is forced visible, which ends a blink in the shown position.
  state.visible = recording ? !state.visible : true;
}

}  // namespace orvel::viewer
