/*
 * Changes the viewer's activity in two steps: a leave step stops what the old state runs, and an
 * enter step builds the new one through the live graph, the recording control or an activity port.
 * SwitchState writes the new value into the shared TMainInfo and fires OnStateChanged only when
 * both steps return true. The optional callbacks are checked before every call.
 */
#include "viewer/core/ViewerStateMachine.h"

#include <QFileInfo>

namespace orvel::viewer {

ViewerStateMachine::ViewerStateMachine(TMainInfo& main, LiveControl& live, RecordingControl& recording,
                                       ViewerActivities activities)
    : main_(main), live_(live), recording_(recording), activities_(activities) {}

void ViewerStateMachine::SwitchState(uint8_t newState) {
  const uint8_t old = main_.State;
  // Switching to the current state stops nothing and fires no event.
  if (newState == old) return;
  // Only Leave sets this, when the old state is vsIdle; Enter then builds a fresh preview instead
  // of resuming one.
  bool fromStartup = false;
  if (!Leave(old, newState, fromStartup)) return;
  if (!Enter(old, newState, fromStartup)) return;
  main_.State = newState;
  if (main_.OnStateChanged) main_.OnStateChanged(main_, newState);
}

void ViewerStateMachine::PauseLiveTV() {
  if (main_.State != vsTimeShifting) return;
  // Enter reads the flag for vsTimeShiftPlayback, and it is cleared right after, so only this one
  // switch starts paused.
  holdPlayback_ = true;
  SwitchState(vsTimeShiftPlayback);
  holdPlayback_ = false;
}

bool ViewerStateMachine::StopManualCapture() {
  if (!recording_.StopCapture()) return false;
  // GivenFile and the playback list are updated only after a stop succeeds. A failed stop makes
  // Leave fail, and State stays vsCapture.
  main_.GivenFile = recording_.OutputFile();
  activities_.playback->AddRecordedItem(main_.GivenFile, false, 0);
  return true;
}

bool ViewerStateMachine::Leave(uint8_t old, uint8_t next, bool& fromStartup) {
  switch (old) {
    case vsLive:
      // The mosaic, playback (picture in picture) and FM take the graph over
      // as it stands.
      if (next == vsChannelPreview || next == vsPlayback || next == vsFMRadio) return true;
      return live_.StopGraph();
    case vsChannelPreview:
      return activities_.mosaic->StopChannelPreview();
    case vsCapture:
      return StopManualCapture();
    case vsScheduledRecording:
      return OnEndScheduledRecording ? OnEndScheduledRecording() : true;
    case vsPlayback:
      return activities_.playback->StopPlayback();
    case vsFMRadio:
      // The graph keeps running here because EnterPlayback stops it itself when it comes from FM.
      if (next == vsPlayback) return true;
      return live_.StopGraph();
    case vsTimeShifting:
      if (next == vsTimeShiftPlayback) return true;
      return activities_.timeShift->StopTimeShift();
    case vsTimeShiftPlayback:
      return activities_.timeShift->StopTimeShift();
    case vsIdle:
      // Leaving vsIdle marks this as the first switch, so Enter calls StartPreview rather than
      // ResumePreview.
      fromStartup = true;
      return true;
    default:
      return true;
  }
}

bool ViewerStateMachine::Enter(uint8_t old, uint8_t next, bool fromStartup) {
  switch (next) {
    case vsLive:
      if (old == vsChannelPreview) return true;
      if (old == vsFMRadio) {
        const bool ok = live_.FMOff();
        // The main window is shown even when FMOff fails, but that result still decides the
        // switch.
        if (OnShowMainWindow) OnShowMainWindow();
        return ok;
      }
      // With picture in picture, EnterPlayback never stopped the live graph, so it is run again
      // only when picture in picture is off.
      if (old == vsPlayback) return main_.PictureInPicture ? true : live_.RunGraph();
      return fromStartup ? live_.StartPreview() : live_.ResumePreview();
    case vsChannelPreview:
      return activities_.mosaic->StartChannelPreview();
    case vsCapture:
      // A recording that does not start gives the picture back, as a
      // scheduled one does.
      if (recording_.StartCapture(recording_.Settings())) return true;
      live_.ResumePreview();
      return false;
    case vsScheduledRecording:
      if (OnStartScheduledRecording && OnStartScheduledRecording()) return true;
      live_.ResumePreview();
      return false;
    case vsPlayback:
      return EnterPlayback(old);
    case vsFMRadio:
      if (old == vsLive) return live_.FMOn();
      if (fromStartup)
        live_.StartPreview();
      else
        live_.ResumePreview();
      return true;
    case vsTimeShifting:
      // Leaving live TV stopped the graph: a time shift that does not start
      // gives the picture back rather than leave it frozen.
      if (activities_.timeShift->StartTimeShift()) return true;
      live_.ResumePreview();
      return false;
    case vsTimeShiftPlayback:
      return holdPlayback_ ? activities_.timeShift->StartPausedTimeShiftPlayback()
                           : activities_.timeShift->StartTimeShiftPlayback();
    case vsIdle:
      return true;
    default:
      // Unknown targets are refused, so State only ever takes a value that Enter handles.
      return false;
  }
}

bool ViewerStateMachine::EnterPlayback(uint8_t old) {
  // Leaves full screen first. The graph is stopped unless picture in picture keeps the live
  // preview; coming from FM, it is stopped in either case.
  auto prepare = [&] {
    if (OnLeaveWindowMode) OnLeaveWindowMode();
    if (old == vsFMRadio || !main_.PictureInPicture) live_.StopGraph();
  };
  // Stops the player and, when picture in picture is off, runs the live graph again. The switch
  // then fails.
  auto fail = [&] {
    activities_.playback->StopPlayback();
    if (!main_.PictureInPicture) live_.RunGraph();
    return false;
  };
  if (main_.PlayGivenFile) {
    // A missing file fails before the window mode or the graph is touched. A cancelled dialog
    // below does the same.
    if (!QFileInfo::exists(main_.GivenFile)) return false;
    prepare();
    return activities_.playback->PlayFile(main_.GivenFile) ? true : fail();
  }
  if (!activities_.playback->ShowPlaybackDialog()) return false;
  prepare();
  return activities_.playback->PlayQueueItem(0) ? true : fail();
}

}  // namespace orvel::viewer
