/*
 * Keeps what the TV panel shows: each label's text and visibility, the volume, the player
 * position, and the Enabled flags of the panel's items in the shared item table. The panel
 * window's view handlers call it in any order, and the window paints what it holds. It remembers
 * the viewer state, the input and the channel group so the state label can be rebuilt when the
 * language or the source changes. Words come from the language with English fallbacks, so a null
 * language still gives text.
 */
#include "viewer/ui/TVPanelModel.h"

#include "shared/MultiLangInfo.h"
#include "shared/ScheduledUtility.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/MainInfo.h"
#include "viewer/core/UIInfo.h"
#include "viewer/core/ViewerFanOut.h"
#include "viewer/ui/PanelArithmetic.h"

namespace orvel::viewer {

namespace {

// Capture and scheduled recording both count as recording; both show "REC" and make the state
// label blink.
bool Recording(uint8_t s) { return s == vsCapture || s == vsScheduledRecording; }

// The states whose word the state label shows; the others leave it as it is.
bool Labelled(uint8_t s) {
  return s == vsLive || Recording(s) || s == vsPlayback || s == vsTimeShifting || s == vsTimeShiftPlayback;
}

}  // namespace

// Video standard, sleep and mute start hidden; the other labels show their placeholder texts.
TVPanelModel::TVPanelModel(TUIInfo& items, const TMultiLangInfo* language) : items_(items), language_(language) {
  At(TVLabel::Time).text = QStringLiteral("00:00:00");
  At(TVLabel::Duration).text = QStringLiteral("0MB");
  At(TVLabel::CurrentPos).text = QStringLiteral("0:00:00");
  At(TVLabel::State).text = Word("PanelLive", "Live");
  At(TVLabel::VideoStandard) = {QStringLiteral("NTSC M"), false};
  At(TVLabel::ChannelAudio).text = QStringLiteral("Mono");
  At(TVLabel::Channel).text = QStringLiteral("00");
  At(TVLabel::Sleep) = {Word("PanelSleep", "Sleep"), false};
  At(TVLabel::Mute) = {Word("Mute", "Mute"), false};
}

QString TVPanelModel::Word(const char* key, const char* english) const { return LanguageText(language_, key, english); }

void TVPanelModel::SetLanguage(const TMultiLangInfo* language) {
  language_ = language;
  At(TVLabel::Sleep).text = Word("PanelSleep", "Sleep");
  At(TVLabel::Mute).text = Word("Mute", "Mute");
  // Other states leave the state label with whatever text it already has.
  if (Labelled(state_)) At(TVLabel::State).text = StateText();
}

// The state label: the source in live TV, else what runs.
QString TVPanelModel::StateText() const {
  // In live TV the label names the source (for example Cable for the tuner on the cable group)
  // instead of a word for the state.
  if (state_ == vsLive) return SourceCaption(input_, group_);
  if (Recording(state_)) return Word("PanelRec", "REC");
  if (state_ == vsPlayback) return Word("PanelPlay", "Play");
  if (state_ == vsTimeShifting || state_ == vsTimeShiftPlayback) return Word("PanelTimeShift", "Time-Shifting");
  return Word("PanelLive", "Live");
}

// Tuner groups other than cable and memory count as antenna; an unknown input gives an empty
// caption.
QString TVPanelModel::SourceCaption(int input, int group) const {
  switch (input) {
    case kInputTuner:
      if (group == kGroupCable) return LanguageText(language_, "Cable", "Cable");
      if (group == kGroupMemory) return LanguageText(language_, "Memory", "Memory");
      return LanguageText(language_, "Antenna", "Antenna");
    case kInputComposite: return LanguageText(language_, "Composite", "Composite");
    case kInputSVideo: return LanguageText(language_, "SVideo", "S-Video");
    case kInputCamera: return LanguageText(language_, "Aux", "Camera");
    default: return QString();
  }
}

void TVPanelModel::StateChanged(uint8_t s, const PanelContext& context, int input, int group) {
  // Nothing is stored for FM radio, so the TV panel keeps its previous state, labels and enabled
  // items.
  if (s == vsFMRadio) return;  // the FM panel shows FM radio
  PanelLabel& label = At(TVLabel::State);
  state_ = s;
  input_ = input;
  group_ = group;
  if (s == vsLive) {
    // Live TV clears the recording figures left by a recording or playback.
    At(TVLabel::Duration).text = QStringLiteral(" 0MB");
    At(TVLabel::CurrentPos).text = QStringLiteral("0:00:00");
  }
  if (Labelled(s)) label.text = StateText();
  // Ends a blink phase that had hidden the label.
  label.visible = true;
  ApplyTVEnabled(items_, TVPanelEnabled(s, context));
}

void TVPanelModel::SetTunerKeys(bool tuner) {
  // Only narrows: a state without channel keys keeps them disabled.
  auto narrow = [&](int i) { items_.Items[std::size_t(i)].Enabled = items_.Items[std::size_t(i)].Enabled && tuner; };
  narrow(tvChannelPreview);
  narrow(tvSoundMode);
  for (int i = tvFirstChannelKey; i <= tvLastChannelKey; ++i) narrow(i);
}

void TVPanelModel::InputChanged(int input, int group) {
  // The audio mode concerns only the tuner, so its label is hidden for the other inputs.
  At(TVLabel::ChannelAudio).visible = input == kInputTuner;
  input_ = input;
  group_ = group;
  // The source shows only in live TV; a recording keeps its "REC".
  if (state_ == vsLive) At(TVLabel::State).text = SourceCaption(input, group);
  SetTunerKeys(input == kInputTuner);
}

void TVPanelModel::GroupChanged(int group) {
  group_ = group;
  // A group change concerns the tuner only, so the caption is built for the tuner input.
  if (state_ == vsLive) At(TVLabel::State).text = SourceCaption(kInputTuner, group);
}

void TVPanelModel::ChannelChanged(int32_t number) { At(TVLabel::Channel).text = ChannelLabelText(number); }

// Typed channel digits replace the number until ChannelChanged writes it again.
void TVPanelModel::EntryText(const QString& text) { At(TVLabel::Channel).text = text; }

void TVPanelModel::AudioModeChanged(const QString& name) { At(TVLabel::ChannelAudio).text = name; }

void TVPanelModel::StandardChanged(const QString& name) { At(TVLabel::VideoStandard).text = name; }

void TVPanelModel::VolumeChanged(int level, bool muted) {
  volume_ = level;
  muted_ = muted;
  // The mute label shows only while muted; level and mute are kept for the volume bar.
  At(TVLabel::Mute).visible = muted;
}

void TVPanelModel::Progress(const RecordingProgress& p, bool timeShifting, bool timeShiftPlayer) {
  // While time-shifting, Duration shows how full the buffer is; CurrentPos is left to a time-shift
  // player when one exists, since PlayerProgress writes it.
  if (timeShifting) {
    At(TVLabel::Duration).text = TimeShiftFillText(p.bytesWritten, p.freeSpace);
    if (!timeShiftPlayer) At(TVLabel::CurrentPos).text = FormatSeconds(int32_t(p.elapsedSeconds));
    return;
  }
  At(TVLabel::Duration).text = RecordedSizeText(p.bytesWritten);
  At(TVLabel::CurrentPos).text = FormatSeconds(int32_t(p.elapsedSeconds));
}

void TVPanelModel::PlayerProgress(int position, int duration, bool timeShiftPlayer) {
  position_ = position;
  duration_ = duration;
  if (timeShiftPlayer) {
    // Position and duration share one label, for example the texts for 65 and 3600 joined by '/';
    // Duration keeps the buffer fill from Progress.
    At(TVLabel::CurrentPos).text = FormatSeconds(position) + QLatin1Char('/') + FormatSeconds(duration);
    return;
  }
  At(TVLabel::Duration).text = FormatSeconds(duration);
  At(TVLabel::CurrentPos).text = FormatSeconds(position);
}

void TVPanelModel::TimeShiftReady() {
  // Both keys on: Pause here pauses the live picture.
  items_.Items[tvPlay].Enabled = true;
  items_.Items[tvPause].Enabled = true;  // pauses the live picture
}

void TVPanelModel::PlayNotified() {
  // Play and Pause are always left opposite: while playing only Pause is enabled, while paused
  // only Play.
  items_.Items[tvPlay].Enabled = false;
  items_.Items[tvPause].Enabled = true;
}

void TVPanelModel::PauseNotified() {
  items_.Items[tvPlay].Enabled = true;
  items_.Items[tvPause].Enabled = false;
}

void TVPanelModel::Tick(const QString& timeOfDay, bool recording, bool sleepRunning) {
  At(TVLabel::Time).text = timeOfDay;
  PanelLabel& state = At(TVLabel::State);
  // While recording, the label flips each second (shown one second, hidden the next); otherwise it
  // is forced visible.
  state.visible = recording ? !state.visible : true;
  PanelLabel& sleep = At(TVLabel::Sleep);
  // While the sleep timer runs, the label blinks the same way; once it stops, the label is hidden.
  sleep.visible = sleepRunning ? !sleep.visible : false;
}

}  // namespace orvel::viewer
