#pragma once

#include "viewer/core/CommandCode.h"
#include "viewer/ui/PanelItems.h"
#include "viewer/ui/TVPanelModel.h"

#include <QString>

#include <array>
#include <cstdint>

namespace orvel::viewer {

class TUIInfo;
struct RecordingProgress;

// The FM panel's labels.
enum class FMLabel { State, Time, CurrentPos, Mute, Channel, Count };
inline constexpr int kFMLabelCount = int(FMLabel::Count);

// The items of the FM panel's popup menu, in menu order (separators
// included, so that they show and hide with their neighbours).
enum class FMMenuItem {
  FindAvaliableUp, FindAvaliableDown, FrequencyUp, FrequencyDown, N1,
  PreviousChannel, NextChannel, MemoChannel, RecallChannel, N2,
  Capture, Play, Pause, Stop, Forward, Backward, FastSpeed, Slowspeed, Mute, N3,
  Config, TVMode, Schedule, N4,
  About, Exit,
  Count
};
inline constexpr int kFMMenuItemCount = int(FMMenuItem::Count);

struct FMMenuItemInfo {
  const char* name;     // "itemFrequencyUp"
  const char* caption;  // English caption; empty for a separator
  const char* key;      // language key, "" none
  CommandCode command;
};
const FMMenuItemInfo& InfoOf(FMMenuItem item);

struct FMMenuItemState {
  bool visible = true;
  bool enabled = true;
  bool checked = false;
};

// What the FM panel shows: labels, the enabled flags of its items, the
// volume, the tuned frequency on the scale, the playback position, and the
// state of its popup menu.
class FMPanelModel {
 public:
  // The FM range of the tuner, for the scale.
  FMPanelModel(TUIInfo& items, int32_t fmMinimum, int32_t fmMaximum);

  void SetRange(int32_t minimum, int32_t maximum);
  void StateChanged(uint8_t state, bool mixer);
  void ChannelChanged(int32_t number, int32_t frequency);
  void FMTuned(int32_t frequency);
  void VolumeChanged(int level, bool muted);
  void Progress(const RecordingProgress& progress);
  void PlayerProgress(int position, int duration);
  void PlayNotified();
  void PauseNotified();
  void Tick(const QString& timeOfDay, bool recording);

  const PanelLabel& Label(FMLabel label) const { return labels_[std::size_t(label)]; }
  const FMMenuItemState& Menu(FMMenuItem item) const { return menu_[std::size_t(item)]; }
  uint8_t State() const { return state_; }
  int Volume() const { return volume_; }
  bool Muted() const { return muted_; }
  int32_t Frequency() const { return frequency_; }
  int32_t Minimum() const { return minimum_; }
  int32_t Maximum() const { return maximum_; }
  int Position() const { return position_; }
  int Duration() const { return duration_; }

 private:
  PanelLabel& At(FMLabel label) { return labels_[std::size_t(label)]; }
  FMMenuItemState& MenuAt(FMMenuItem item) { return menu_[std::size_t(item)]; }
  void MenuAfterState(uint8_t s);

  TUIInfo& items_;
  std::array<PanelLabel, kFMLabelCount> labels_;
  std::array<FMMenuItemState, kFMMenuItemCount> menu_;
  uint8_t state_ = 8;
  int32_t minimum_, maximum_;
  int32_t frequency_;
  int volume_ = 0;
  bool muted_ = false;
  int position_ = 0;
  int duration_ = 0;
};

}  // namespace orvel::viewer
