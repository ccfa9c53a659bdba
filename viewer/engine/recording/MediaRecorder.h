#pragma once

// The recording back-end behind every recording format: the graph pushes raw
// pictures and sound from its streaming threads; a worker thread places them on
// the recording's time line, encodes and multiplexes them into the file(s) of
// the plan.
//
// Threads: Start, Finish, Cut, Stop and the destructor belong to one owner
// thread. PushVideo and PushAudio may be called from any thread, also at the
// same time; with QueuePolicy::DropWhenFull they never wait. OnFailed and the
// completion given to Finish run on the worker thread: they must return
// quickly and must not call Stop (that would wait for itself).

#include "viewer/engine/recording/EffortLadder.h"
#include "viewer/engine/recording/MediaQueue.h"
#include "viewer/engine/recording/RawMedia.h"
#include "viewer/engine/recording/RecordingPlan.h"
#include "viewer/engine/recording/RecordingResult.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace orvel {

struct RecorderOptions {
  QueueLimits limits;
  QueuePolicy policy = QueuePolicy::DropWhenFull;
  // Sound whose time stamps stray less than this from the samples counted so
  // far is written on, so clock jitter never turns into clicks or drift.
  std::int64_t audioToleranceNs = 40000000;
  // Called on the worker before it takes each picture from the queue. Tests
  // hold the worker here to make it fall behind; empty in the programs.
  std::function<void()> beforePicture;
};

// What a stopped recording still has to encode.
struct RecordingBacklog {
  int pictures = 0;         // queued, not encoded yet
  double secondsLeft = 0;   // at the speed the encoder had lately
};

class RecordingSession;

class MediaRecorder {
 public:
  MediaRecorder(RecordingPlan plan, AudioSourceFormat audioSource, RecorderOptions options = {});
  // Cuts a recording still running or finishing and waits for the worker.
  ~MediaRecorder();
  MediaRecorder(const MediaRecorder&) = delete;
  MediaRecorder& operator=(const MediaRecorder&) = delete;

  // Creates the file(s), opens the encoders, writes the headers and starts the
  // worker. An elementary plan writes the sound to the same name ending in "a".
  bool Start(const std::string& path, std::string* error);
  // False when the picture or sound was not taken (dropped when full, or the
  // recording is not running).
  bool PushVideo(const VideoFrameView& picture);
  bool PushAudio(const AudioBlockView& sound);
  // Ends the recording without waiting: nothing more is taken, the worker
  // encodes everything queued (a picture dropped on the way becomes a repeat
  // of the one before, up to the last picture offered), finishes the file(s)
  // and hands the result to `done` on the worker thread (at once, on this
  // thread, when the worker is already through). Only the first call counts.
  using Completion = std::function<void(const RecordingResult& result)>;
  void Finish(Completion done = {});
  // Leaves the backlog out: the recording ends at the pictures written so
  // far, its sound cut where its picture ends (RecordingSession::
  // EndAtWrittenPictures), so the worker is through after a few pictures.
  void Cut();
  // Finish and wait for the worker: the whole recording is in the file(s).
  // Calling it again gives the same result.
  RecordingResult Stop();
  // True once the file(s) are closed.
  bool Finished() const { return finished_.load(); }
  RecordingBacklog Backlog() const;

  // Counters so far (owner thread).
  RecordingStats Stats() const;
  bool HasFailed() const { return failed_.load(); }
  const RecordingPlan& Plan() const { return plan_; }

  // Set before Start. Called once, on the worker thread, when a write or an
  // encoder fails; the recording takes nothing more from then on.
  std::function<void(const std::string& error, bool diskFull)> OnFailed;

 private:
  static constexpr std::int64_t kNoPicture = INT64_MIN;

  void Work();
  bool WritePicture(const VideoFrame& picture);
  // Live recordings step their encoder's effort down as the queue fills, and
  // up again once it stayed low; said once each way in the log.
  void AdjustEffort();
  static void ReturnFreedMemory();

  const RecordingPlan plan_;
  const AudioSourceFormat audioSource_;
  const RecorderOptions options_;
  std::unique_ptr<MediaQueue> queue_;
  EffortGovernor governor_;
  std::string path_;
  // Worker only: each way is said once per recording.
  bool saidLowered_ = false;
  bool saidRestored_ = false;
  std::unique_ptr<RecordingSession> session_;
  std::thread worker_;
  std::atomic<bool> running_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> finishing_{false};
  std::atomic<bool> finished_{false};
  // The time stamp of the last picture offered, taken or not: the file's
  // picture track reaches it.
  std::atomic<std::int64_t> lastPictureNs_{kNoPicture};
  // The encoder's recent time per picture, for the time a backlog takes.
  std::atomic<std::int64_t> pictureCostNs_{0};
  // Guards result_, done_ and the session's life: the worker closes the
  // file(s) when it is through, while the owner may still ask for counters.
  mutable std::mutex mutex_;
  RecordingResult result_;
  Completion done_;
};

}  // namespace orvel
