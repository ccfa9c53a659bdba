/*
 * Relays model and engine events to every registered view. The Bind methods install lambdas in the
 * models' event slots, and those lambdas, like the public forwarding methods, walk the view list
 * and call the matching ViewerView handler. The lambdas capture this, so the fan-out has to
 * outlive the models it is bound to. Views are held as raw pointers, and the list never deletes
 * them.
 */
#include "viewer/core/ViewerFanOut.h"

#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/HotkeyControlInfo.h"
#include "viewer/core/MainInfo.h"

#include <algorithm>

namespace orvel::viewer {

void ViewerFanOut::AddView(ViewerView* view) {
  // Null pointers and views already in the list are ignored, so a view is called once per event
  // however often it is added.
  if (view && std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

// Removes every copy of the pointer; a view that was never added leaves the list unchanged.
void ViewerFanOut::RemoveView(ViewerView* view) { std::erase(views_, view); }

void ViewerFanOut::BindMain(TMainInfo& main) {
  // Replaces any handler the slot held and goes through the public StateChanged, so both routes
  // reach the views the same way.
  main.OnStateChanged = [this](TMainInfo&, uint8_t state) { StateChanged(state); };
}

void ViewerFanOut::BindChannels(TChannelInfo& channels) {
  channels.OnChannelChanged = [this](TChannelInfo&, int32_t number, const QString& caption) {
    ForEach([&](ViewerView& v) { v.ChannelChanged(number, caption); });
  };
  channels.OnGroupChanged = [this](TChannelInfo&, int group) {
    ForEach([&](ViewerView& v) { v.GroupChanged(group); });
  };
  channels.OnInputChanged = [this](TChannelInfo& store) {
    // This slot passes no value, so the input is read from the store when the event fires.
    const int input = store.InputSource;
    ForEach([&](ViewerView& v) { v.InputChanged(input); });
  };
  channels.OnAudioModeChanged = [this](TChannelInfo&, int mode, const QString& name) {
    ForEach([&](ViewerView& v) { v.AudioModeChanged(mode, name); });
  };
  channels.OnStandardChanged = [this](TChannelInfo&, const QString& name) {
    ForEach([&](ViewerView& v) { v.StandardChanged(name); });
  };
}

void ViewerFanOut::BindHotkeys(THotkeyControlInfo& hotkeys) {
  hotkeys.OnDigits = [this](THotkeyControlInfo&, const QString& text) {
    ForEach([&](ViewerView& v) { v.DigitsTyped(text); });
  };
  hotkeys.OnCommitted = [this](THotkeyControlInfo&, const QString& text, int32_t number) {
    ForEach([&](ViewerView& v) { v.EntryCommitted(text, number); });
  };
}

void ViewerFanOut::StateChanged(uint8_t state) {
  ForEach([&](ViewerView& v) { v.StateChanged(state); });
}
void ViewerFanOut::VolumeChanged(int level, bool muted) {
  ForEach([&](ViewerView& v) { v.VolumeChanged(level, muted); });
}
void ViewerFanOut::Progress(const RecordingProgress& progress) {
  ForEach([&](ViewerView& v) { v.Progress(progress); });
}
void ViewerFanOut::TimeShiftReady() {
  ForEach([&](ViewerView& v) { v.TimeShiftReady(); });
}
void ViewerFanOut::Capabilities(bool hasTuner, bool hasCamera) {
  ForEach([&](ViewerView& v) { v.Capabilities(hasTuner, hasCamera); });
}
void ViewerFanOut::FMTuned(int frequency, bool found) {
  ForEach([&](ViewerView& v) { v.FMTuned(frequency, found); });
}
void ViewerFanOut::PlayNotified() {
  ForEach([&](ViewerView& v) { v.PlayNotified(); });
}
void ViewerFanOut::PauseNotified() {
  ForEach([&](ViewerView& v) { v.PauseNotified(); });
}

void ViewerFanOut::RecordingSaved(const QString& file) {
  ForEach([&](ViewerView& v) { v.RecordingSaved(file); });
}

}  // namespace orvel::viewer
