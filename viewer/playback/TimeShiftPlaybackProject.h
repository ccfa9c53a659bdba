#pragma once

// The time-shift player: plays the time-shift recording (MPEG-1 video in
// one file, its MPEG sound in a second file named like it but ending in
// "a") behind the live picture while the recording goes on, or a saved
// time-shift recording. Playback keeps at least 9 seconds behind the
// recording; at the live edge it pauses itself and resumes by itself once
// the recording has grown past the playing position.
//
// The growing files are read by a source that waits at their written end
// for more (the pipeline holds its clock meanwhile), so playback goes on by
// itself as the recording grows.
//
// Main thread only.

#include "viewer/playback/PlaybackProject.h"

#include <QString>
#include <QTimer>

#include <functional>

namespace orvel::viewer {

class TTimeShiftPlaybackProject {
 public:
  // programStream: a saved recording rather than the growing one.
  TTimeShiftPlaybackProject(Clock& clock, bool programStream, PlayerOptions options = {});
  ~TTimeShiftPlaybackProject();
  TTimeShiftPlaybackProject(const TTimeShiftPlaybackProject&) = delete;
  TTimeShiftPlaybackProject& operator=(const TTimeShiftPlaybackProject&) = delete;

  // Opens VideoFile and, when it exists, AudioFile. Warning 1023 when the
  // reader of the files is missing.
  bool Open();
  bool Play();
  // A refused pause is tried once more after 200 ms. A live player's timer
  // keeps running while paused, so it can resume at the live edge.
  bool Pause();
  bool Stop();
  void WaitStopped() {}
  // Live TV paused: shows the picture `positionNs` into the recording (the
  // moment of the pause; a picture not written yet is waited for) and stays
  // there, as a pause of the user, until Play goes on from it.
  bool Hold(std::int64_t positionNs);

  int PositionPercent();
  void SeekPercent(int percent);
  void JumpForward();
  void JumpBack();
  void Tick();
  bool Snapshot(TSnapshotInfo& snapshots) const;

  const std::shared_ptr<FrameSlot>& Slot() const { return pipeline_.Slot(); }
  PlayerPipeline& Pipeline() { return pipeline_; }

  const bool ProgramStream;
  bool Playing = false;
  QString VideoFile;
  QString AudioFile;
  bool HasAudioFile = false;
  bool AtEnd = false;
  int TickCount = 0;
  bool LiveSource = false;
  int PlayPosition = 0;
  int PlayDuration = 0;
  const int BarScale = kBarScale;
  int JumpStep = 0;

  // Seconds recorded so far: the length of a growing recording.
  std::function<int()> ElapsedSeconds;
  std::function<void(TTimeShiftPlaybackProject& player, int percent, int position, int duration)> OnProgress;
  std::function<void(WarningCode warning)> OnWarning;
  // A refused seek: "Cannot set video position" with the target and the stop.
  std::function<void(const QString& text)> OnWarningText;

 private:
  std::int64_t StopNs() const;

  Clock& clock_;
  PlayerPipeline pipeline_;
  std::int64_t savedLengthNs_ = 0;
  QTimer timer_;
};

// How far behind the recording a seek in a growing recording keeps.
inline constexpr std::int64_t kLiveDistanceNs = 9 * kNsPerSecond;

}  // namespace orvel::viewer
