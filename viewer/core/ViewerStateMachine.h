#pragma once

#include "viewer/core/MainInfo.h"
#include "viewer/core/ViewerPorts.h"

#include <functional>

namespace orvel::viewer {

// The one way the viewer's activity changes: leaving the old state stops
// what it runs, entering the new one builds it, and only when both succeed
// does TMainInfo::State change and OnStateChanged fire.
class ViewerStateMachine {
 public:
  ViewerStateMachine(TMainInfo& main, LiveControl& live, RecordingControl& recording, ViewerActivities activities);

  void SwitchState(uint8_t newState);
  // Pause while time shifting: into time-shift playback, with the player
  // held on the picture of this moment.
  void PauseLiveTV();
  uint8_t State() const { return main_.State; }

  // The entry and leave actions of the scheduled recording.
  std::function<bool()> OnStartScheduledRecording;
  std::function<bool()> OnEndScheduledRecording;
  // Shows the main window when it is hidden (live TV after FM radio).
  std::function<void()> OnShowMainWindow;
  // Leaves any special window mode (full screen) before playback.
  std::function<void()> OnLeaveWindowMode;

 private:
  bool Leave(uint8_t old, uint8_t next, bool& fromStartup);
  bool Enter(uint8_t old, uint8_t next, bool fromStartup);
  bool EnterPlayback(uint8_t old);
  bool StopManualCapture();

  TMainInfo& main_;
  LiveControl& live_;
  RecordingControl& recording_;
  ViewerActivities activities_;
  bool holdPlayback_ = false;  // the time-shift playback entered starts paused
};

}  // namespace orvel::viewer
