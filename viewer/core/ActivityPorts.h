#pragma once

#include "viewer/core/CommandCode.h"

#include <QString>

namespace orvel::viewer {

// The activities of the viewer beyond live TV and recording, one port per
// feature. The composition root binds each port to the part that realises
// it, or, while a feature does not exist yet, to its stand-in in
// UnavailableActivities.h, which tells the user so.

// The channel preview mosaic.
class MosaicPort {
 public:
  virtual ~MosaicPort() = default;
  virtual bool StartChannelPreview() = 0;
  virtual bool StopChannelPreview() = 0;
  // A key of the mosaic: Enter, Left, Right, or ChannelPreview (open the
  // selected cell).
  virtual void MosaicKey(CommandCode key) = 0;
};

// Time shifting: the time-shift recording of live TV and its player.
class TimeShiftPort {
 public:
  virtual ~TimeShiftPort() = default;
  virtual bool StartTimeShift() = 0;
  virtual bool StopTimeShift() = 0;
  virtual bool StartTimeShiftPlayback() = 0;
  // Live TV paused: the time-shift player opens on the picture of this
  // moment and waits there until Play.
  virtual bool StartPausedTimeShiftPlayback() = 0;
  // Enough has been recorded to play it back.
  virtual bool TimeShiftReady() const = 0;
  // The small preview picture while time shifting, or the player's hidden
  // state while it plays.
  virtual void ToggleTimeShiftPicture() = 0;
};

// File playback: the players, the play queue and its dialog, and the
// recorded list.
class PlaybackPort {
 public:
  virtual ~PlaybackPort() = default;
  virtual bool PlayFile(const QString& file) = 0;
  // The playback dialog; true when the user confirmed a queue to play.
  virtual bool ShowPlaybackDialog() = 0;
  virtual bool PlayQueueItem(int index) = 0;
  virtual bool StopPlayback() = 0;
  // A file player or a time-shift player exists.
  virtual bool PlayerExists() const = 0;
  virtual bool FilePlayerExists() const = 0;
  virtual bool Pause() = 0;
  virtual bool Resume() = 0;
  virtual void Forward() = 0;
  virtual void Backward() = 0;
  virtual void Faster() = 0;
  virtual void Slower() = 0;
  // Adds the finished recording to the recorded list; scheduled marks it.
  virtual void AddRecordedItem(const QString& file, bool scheduled, int channel) = 0;
};

// Snapshots of the picture.
class SnapshotPort {
 public:
  virtual ~SnapshotPort() = default;
  // Grabs the current picture into the snapshot list; false when there is
  // no picture to grab.
  virtual bool Snapshot() = 0;
  // Why the last snapshot was refused when it was not for want of a picture
  // (the list is full); empty otherwise.
  virtual QString RefusalText() const { return {}; }
};

// FM seek (a second press stops a running seek) and FM step; both act in FM
// mode only.
class FMTuningPort {
 public:
  virtual ~FMTuningPort() = default;
  virtual void SeekFM(bool up) = 0;
  virtual void StepFM(bool up) = 0;
};

// The channel store's scan of the antenna or the cable table.
class ChannelScanPort {
 public:
  virtual ~ChannelScanPort() = default;
  virtual void ScanTable(bool antenna) = 0;
};

// The dialogs that set the viewer up: setup, the TV setup wizard, and the
// dialogs that add a memory channel or an FM preset.
class SetupDialogsPort {
 public:
  virtual ~SetupDialogsPort() = default;
  virtual void ShowSetup() = 0;
  virtual void RunWizard() = 0;
  virtual void AddMemoryChannel() = 0;
  virtual void AddFMPreset() = 0;
};

// The ports as the state machine and the command layer receive them; none
// is null.
struct ViewerActivities {
  MosaicPort* mosaic = nullptr;
  TimeShiftPort* timeShift = nullptr;
  PlaybackPort* playback = nullptr;
  SnapshotPort* snapshots = nullptr;
  FMTuningPort* fm = nullptr;
  ChannelScanPort* scan = nullptr;
  SetupDialogsPort* dialogs = nullptr;
};

}  // namespace orvel::viewer
