#pragma once

#include "viewer/core/ActivityPorts.h"
#include "viewer/core/ViewerPorts.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {
class Clock;
class TCaptureInfo;
class TChannelInfo;
class TSnapshotInfo;
}  // namespace orvel

namespace orvel::viewer {

class DecoderWarmUp;
class PlaybackWindows;
class TFormMainWindow;
class TMainInfo;
class TPlaybackInfo;
class TPlaybackProject;
class TTimeShiftPlaybackProject;
struct TPlaybackItem;

// Time shifting, file playback and the recorded list as the viewer runs
// them: the engine's time-shift recording with its player behind it, the
// file player, the play queue, the snapshots of whichever picture is shown,
// and the recorded items of every recording. The players' pictures go to the
// main window. One player at a time.
class PlayerActivities : public TimeShiftPort, public PlaybackPort, public SnapshotPort {
 public:
  struct Dependencies {
    TCaptureInfo* engine = nullptr;
    // The user's recording settings a time shift starts from.
    const RecordingControl* recording = nullptr;
    TChannelInfo* channels = nullptr;
    TMainInfo* main = nullptr;
    TPlaybackInfo* lists = nullptr;
    TSnapshotInfo* snapshots = nullptr;
    TFormMainWindow* window = nullptr;
    Clock* clock = nullptr;
    // The Playback dialog, the queue window and the snapshot strip.
    PlaybackWindows* windows = nullptr;
  };
  explicit PlayerActivities(Dependencies deps);
  ~PlayerActivities() override;

  // TimeShiftPort.
  bool StartTimeShift() override;
  bool StopTimeShift() override;
  bool StartTimeShiftPlayback() override;
  bool StartPausedTimeShiftPlayback() override;
  bool TimeShiftReady() const override;
  void ToggleTimeShiftPicture() override;

  // PlaybackPort.
  bool PlayFile(const QString& file) override;
  bool ShowPlaybackDialog() override;
  bool PlayQueueItem(int index) override;
  bool StopPlayback() override;
  bool PlayerExists() const override;
  bool FilePlayerExists() const override;
  bool Pause() override;
  bool Resume() override;
  void Forward() override;
  void Backward() override;
  void Faster() override;
  void Slower() override;
  void AddRecordedItem(const QString& file, bool scheduled, int channel) override;
  // A panel's position bar: the file player, else the time-shift player,
  // seeks to this value of the bar (0 ... kBarScale).
  void SeekBar(int value);

  // SnapshotPort: the file player's picture, else the time-shift player's,
  // else the live one; a picture taken shows the snapshot strip.
  bool Snapshot() override;
  QString RefusalText() const override;

  // Position reports of the player (once a second and after each seek).
  std::function<void(int percent, int position, int duration, qint64 pictureMs)> OnPlayerProgress;
  // A file played alone ended (the viewer then stops playback).
  std::function<void()> OnSingleFileEnded;
  // A recorded item was added and the list saved.
  std::function<void(const TPlaybackItem& item)> OnItemAdded;
  // After every snapshot attempt: whether it was taken, the list's count.
  std::function<void(bool taken, int count)> OnSnapshot;

 private:
  bool StopFilePlayback();
  bool StopTimeShiftPlayback();
  bool OpenTimeShiftPlayer(const QString& video, bool live);
  bool OpenFilePlayer(const QString& file);
  void BindTimeShiftPlayer();
  void ShowPlayer(bool thirdSize);
  void WarmUpDecoders();
  void AddItem(TPlaybackItem item);
  int ChannelForItem() const;

  Dependencies d_;
  std::unique_ptr<TPlaybackProject> file_;
  std::unique_ptr<TTimeShiftPlaybackProject> timeShift_;
  // Whether the main window was shown before a video file made it visible.
  bool windowShownBefore_ = true;
  // When the time-shift recording started: the moment of a pause of live TV
  // is this far into the recording.
  QDateTime timeShiftStartedAt_;
  // The start of a kept time shift, until it stops.
  std::optional<double> keptTimeShiftStart_;
  // The players' decoders, loaded while the first minutes of a time shift
  // record or while the playback dialog is open.
  std::unique_ptr<DecoderWarmUp> decoders_;
};

}  // namespace orvel::viewer
