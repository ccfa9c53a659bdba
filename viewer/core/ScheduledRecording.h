#pragma once

#include "viewer/core/ViewerPorts.h"

#include <QString>

#include <functional>

namespace orvel {
class TChannelInfo;
struct TScheduledItem;
}  // namespace orvel

namespace orvel::viewer {

class TMainInfo;
class ViewerStateMachine;

// The viewer's side of a recording handed over by the scheduling agent:
// accepts the request in live TV or FM radio, records the entry of
// "Relay.rec" with its own settings, and answers the agent.
// The viewer's source and channel as a schedule entry codes them (the
// agent's Insert dialog starts from them); channel 0: none to suggest.
struct EntryChannel {
  int source = 0;
  int channel = 0;
};
EntryChannel EntryChannelOf(const TChannelInfo& channels);

class TScheduledRecording {
 public:
  struct Dependencies {
    TMainInfo* main = nullptr;
    TChannelInfo* channels = nullptr;
    ViewerStateMachine* states = nullptr;
    LiveControl* live = nullptr;
    RecordingControl* recording = nullptr;
    PlaybackPort* playback = nullptr;  // the recorded list
    AgentLink* agent = nullptr;
    ViewerWindows* windows = nullptr;
    QString relayFile;  // "Relay.rec" in the program folder
    // Runs a command of the command layer (the FM/TV switch).
    std::function<void(CommandCode code)> executeCommand;
    // Runs a step after the work in progress (the event loop's next pass).
    std::function<void(std::function<void()>)> defer;
  };

  explicit TScheduledRecording(Dependencies deps);

  // SRM_START_RECORDING: in live TV or FM radio switch to the scheduled
  // recording state; otherwise answer 3 and stay.
  void StartRecordingRequested();
  // The entry and leave actions of the scheduled-recording state.
  bool StartScheduledRecording();
  bool EndScheduledRecording();

  bool ModeSwitched() const { return modeSwitched_; }

 private:
  void Send(int64_t result);
  void Fail(int64_t result, bool restoreChannels);
  void SelectSource(int source, int32_t channel);
  void SwitchBack();

  Dependencies d_;
  bool modeSwitched_ = false;
};

// What a scheduled entry records: its format, picture, sound, length and
// file over the user's other recording settings.
RecordingRequest RecordingRequestOfEntry(const TScheduledItem& item, RecordingRequest settings);

}  // namespace orvel::viewer
