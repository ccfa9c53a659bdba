#pragma once

// The recording back-end behind every recording format: the graph pushes raw
// pictures and sound from its streaming threads; a worker thread places them on
// the recording's time line, encodes and multiplexes them into the file(s) of
// the plan.
//
// Threads: Start, Stop and the destructor belong to one owner thread. PushVideo
// and PushAudio may be called from any thread, also at the same time; with
// QueuePolicy::DropWhenFull they never wait. OnFailed runs on the worker thread:
// it must return quickly and must not call Stop (that would wait for itself).

#include "viewer/engine/recording/MediaQueue.h"
#include "viewer/engine/recording/RawMedia.h"
#include "viewer/engine/recording/RecordingPlan.h"
#include "viewer/engine/recording/RecordingResult.h"

#include <atomic>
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
};

class RecordingSession;

class MediaRecorder {
 public:
  MediaRecorder(RecordingPlan plan, AudioSourceFormat audioSource, RecorderOptions options = {});
  ~MediaRecorder();  // stops a running recording
  MediaRecorder(const MediaRecorder&) = delete;
  MediaRecorder& operator=(const MediaRecorder&) = delete;

  // Creates the file(s), opens the encoders, writes the headers and starts the
  // worker. An elementary plan writes the sound to the same name ending in "a".
  bool Start(const std::string& path, std::string* error);
  // False when the picture or sound was not taken (dropped when full, or the
  // recording is not running).
  bool PushVideo(const VideoFrameView& picture);
  bool PushAudio(const AudioBlockView& sound);
  // Finishes the file(s) and joins the worker. Offline (WaitWhenFull) all that
  // is queued is written first; a live recording ends at the pictures written
  // so far, its sound cut where its picture ends (RecordingSession::
  // EndAtWrittenPictures). Calling it again gives the same result.
  RecordingResult Stop();

  // Counters so far (owner thread).
  RecordingStats Stats() const;
  bool HasFailed() const { return failed_.load(); }
  const RecordingPlan& Plan() const { return plan_; }

  // Set before Start. Called once, on the worker thread, when a write or an
  // encoder fails; the recording takes nothing more from then on.
  std::function<void(const std::string& error, bool diskFull)> OnFailed;

 private:
  static void ReturnFreedMemory();

  const RecordingPlan plan_;
  const AudioSourceFormat audioSource_;
  const RecorderOptions options_;
  std::unique_ptr<MediaQueue> queue_;
  std::unique_ptr<RecordingSession> session_;
  std::thread worker_;
  std::atomic<bool> running_{false};
  std::atomic<bool> failed_{false};
  bool stopped_ = false;
  RecordingResult result_;
};

}  // namespace orvel
