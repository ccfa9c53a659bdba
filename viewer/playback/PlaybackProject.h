#pragma once

// The file player: one pipeline that plays one recorded or imported file,
// a 100-step position bar, seven play rates, a snapshot of the picture shown
// and a notice at the end of the file. Sound files play without a picture.
// The video window (owned by the window layer) paints from Slot().
//
// Main thread only.

#include "shared/WarningCode.h"
#include "viewer/playback/PlayerPipeline.h"
#include "viewer/playback/PositionBar.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace orvel {
class Clock;
class TSnapshotInfo;
}  // namespace orvel

namespace orvel::viewer {

class TPlaybackProject {
 public:
  TPlaybackProject(Clock& clock, QString fileName, bool audioOnly, PlayerOptions options = {});
  ~TPlaybackProject();
  TPlaybackProject(const TPlaybackProject&) = delete;
  TPlaybackProject& operator=(const TPlaybackProject&) = delete;

  // Builds the pipeline for the file; false when it cannot be played. A file
  // without a known length still plays, with warning 1009.
  bool Open();
  // From the end of the file, playing starts again at 1 %.
  bool Play();
  // A refused pause is tried once more after 200 ms.
  bool Pause();
  bool Stop();
  // Returns at once: Stop leaves the pipeline stopped before it returns.
  void WaitStopped() {}

  int PositionPercent();
  void SeekPercent(int percent);
  void JumpForward();
  void JumpBack();
  // Once a second while playing: OnProgress.
  void Tick();
  // Warning 1028 when the pipeline refuses the rate; the code stays.
  void SetRate(int code);
  void Faster() { SetRate(FasterRateCode(RateCode)); }
  void Slower() { SetRate(SlowerRateCode(RateCode)); }
  // The picture shown goes to the front of the list; false without one.
  bool Snapshot(TSnapshotInfo& snapshots) const;

  const QString& FileName() const { return fileName_; }
  bool IsAudioOnly() const { return audioOnly_; }
  const std::shared_ptr<FrameSlot>& Slot() const { return pipeline_.Slot(); }
  PlayerPipeline& Pipeline() { return pipeline_; }

  bool Playing = false;
  int PlayPosition = 0;  // seconds
  int PlayDuration = 0;  // seconds
  const int BarScale = kBarScale;
  int RateCode = kNormalRateCode;
  int JumpStep = 0;

  std::function<void(TPlaybackProject& player, int percent, int position, int duration)> OnProgress;
  std::function<void(TPlaybackProject& player)> OnEnd;
  std::function<void(WarningCode warning)> OnWarning;

 private:
  void FollowPlaying();
  void Warn(WarningCode warning) {
    if (OnWarning) OnWarning(warning);
  }

  Clock& clock_;
  const QString fileName_;
  const bool audioOnly_;
  PlayerPipeline pipeline_;
  QTimer timer_;
  bool seekable_ = false;
};

}  // namespace orvel::viewer
