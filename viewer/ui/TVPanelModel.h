#pragma once

#include "viewer/ui/PanelItems.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace orvel {
class TMultiLangInfo;
}  // namespace orvel

namespace orvel::viewer {

class TUIInfo;
struct RecordingProgress;

// A label of a panel: its text and whether it is shown.
struct PanelLabel {
  QString text;
  bool visible = true;
};

// The TV panel's labels, in the order of their design table.
enum class TVLabel { Time, Duration, CurrentPos, State, VideoStandard, ChannelAudio, Channel, Sleep, Mute, Count };
inline constexpr int kTVLabelCount = int(TVLabel::Count);

// What the TV panel shows: its labels, the enabled flags of its items in the
// item table, the volume and the playback position. The view handlers of the
// panel window call it; the window paints what it holds.
class TVPanelModel {
 public:
  TVPanelModel(TUIInfo& items, const TMultiLangInfo* language);

  // The labels' words in the language from now on, the shown ones at once.
  void SetLanguage(const TMultiLangInfo* language);

  // View handlers.
  void StateChanged(uint8_t state, const PanelContext& context, int input, int group);
  void InputChanged(int input, int group);
  void GroupChanged(int group);
  void ChannelChanged(int32_t number);
  void EntryText(const QString& text);
  void AudioModeChanged(const QString& name);
  void StandardChanged(const QString& name);
  void VolumeChanged(int level, bool muted);
  // A running recording's report; timeShiftPlayer: a time-shift player
  // exists, which shows its own position.
  void Progress(const RecordingProgress& progress, bool timeShifting, bool timeShiftPlayer);
  // A player's position and duration in seconds.
  void PlayerProgress(int position, int duration, bool timeShiftPlayer);
  void TimeShiftReady();
  void PlayNotified();
  void PauseNotified();
  // The one-second timer: the time of day, the state label blinking while
  // a recording runs, the sleep label blinking while the sleep timer runs.
  void Tick(const QString& timeOfDay, bool recording, bool sleepRunning);

  const PanelLabel& Label(TVLabel label) const { return labels_[std::size_t(label)]; }
  uint8_t State() const { return state_; }
  int Volume() const { return volume_; }
  bool Muted() const { return muted_; }
  int Position() const { return position_; }
  int Duration() const { return duration_; }
  // The caption of a video source as the input-source menu shows it.
  QString SourceCaption(int input, int group) const;

 private:
  PanelLabel& At(TVLabel label) { return labels_[std::size_t(label)]; }
  void SetTunerKeys(bool tuner);
  // The words the labels show, in the language.
  QString Word(const char* key, const char* english) const;
  QString StateText() const;

  TUIInfo& items_;
  const TMultiLangInfo* language_;
  std::array<PanelLabel, kTVLabelCount> labels_;
  uint8_t state_ = 8;
  int input_ = 0;
  int group_ = 0;
  int volume_ = 0;
  bool muted_ = false;
  int position_ = 0;
  int duration_ = 0;
};

}  // namespace orvel::viewer
