#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace orvel {
class TChannelInfo;
}  // namespace orvel

namespace orvel::viewer {

class THotkeyControlInfo;
class TMainInfo;

// One report of a running recording, once a second.
struct RecordingProgress {
  int64_t elapsedSeconds = 0;
  int64_t bytesWritten = 0;
  int64_t freeSpace = 0;  // free bytes of the target minus the reserve
  bool mustStop = false;  // time limit reached or the disk nearly full
  // Pictures the encoder could not take in time, since the recording began.
  int64_t droppedPictures = 0;
  // Steps the encoder works below the effort asked, so as to keep up (0: at it).
  int effortStep = 0;
};

// A window that shows what the viewer does (main window, TV panel, FM
// panel). Each handler does nothing unless the window cares.
class ViewerView {
 public:
  virtual ~ViewerView() = default;
  virtual void StateChanged(uint8_t /*state*/) {}
  virtual void VolumeChanged(int /*level*/, bool /*muted*/) {}
  virtual void DigitsTyped(const QString& /*text*/) {}
  virtual void EntryCommitted(const QString& /*text*/, int32_t /*number*/) {}
  virtual void GroupChanged(int /*group*/) {}
  virtual void ChannelChanged(int32_t /*number*/, const QString& /*caption*/) {}
  virtual void InputChanged(int /*input*/) {}
  virtual void AudioModeChanged(int /*mode*/, const QString& /*name*/) {}
  virtual void StandardChanged(const QString& /*name*/) {}
  virtual void Progress(const RecordingProgress& /*progress*/) {}
  virtual void TimeShiftReady() {}
  virtual void Capabilities(bool /*hasTuner*/, bool /*hasCamera*/) {}
  // An FM tune ended: the frequency in Hz and whether a station answered.
  virtual void FMTuned(int /*frequency*/, bool /*found*/) {}
  virtual void PlayNotified() {}
  virtual void PauseNotified() {}
  // A recording the user keeps is complete in this file.
  virtual void RecordingSaved(const QString& /*file*/) {}
};

// Forwards the events of the model objects to every view that exists.
// Views are added when they are created and removed before they go.
class ViewerFanOut {
 public:
  void AddView(ViewerView* view);
  void RemoveView(ViewerView* view);

  // Binds the event slots of the models to the forwarding functions.
  void BindMain(TMainInfo& main);
  void BindChannels(TChannelInfo& channels);
  void BindHotkeys(THotkeyControlInfo& hotkeys);

  void StateChanged(uint8_t state);
  void VolumeChanged(int level, bool muted);
  void Progress(const RecordingProgress& progress);
  void TimeShiftReady();
  void Capabilities(bool hasTuner, bool hasCamera);
  void FMTuned(int frequency, bool found);
  void PlayNotified();
  void PauseNotified();
  void RecordingSaved(const QString& file);

 private:
  template <class F>
  void ForEach(F f) {
    // A handler may add or remove views; walk a copy.
    const std::vector<ViewerView*> views = views_;
    for (ViewerView* v : views) f(*v);
  }
  std::vector<ViewerView*> views_;
};

}  // namespace orvel::viewer
