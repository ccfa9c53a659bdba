#include "viewer/engine/recording/MediaRecorder.h"

#include "viewer/engine/recording/FfmpegLog.h"
#include "viewer/engine/recording/RecordingSession.h"

#include <QLoggingCategory>
#include <QString>

#include <cerrno>
#include <chrono>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace orvel {
namespace {

bool IsUsable(const VideoFrameView& picture) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  for (int p = 0; p < PlaneCount(picture.format); ++p)
    if (!picture.planes[p] || picture.strides[p] < PlaneRowBytes(picture.format, p, picture.width)) return false;
  return true;
}

// Said once each way per recording: the encoder worked with less effort.
Q_LOGGING_CATEGORY(recorderLog, "orvel.recording", QtInfoMsg)

// The time per picture follows the last few pictures: quick enough to see the
// encoder slow down under load, steady enough not to jump with every picture.
constexpr std::int64_t kCostSmoothing = 8;

}  // namespace

MediaRecorder::MediaRecorder(RecordingPlan plan, AudioSourceFormat audioSource, RecorderOptions options)
    : plan_(std::move(plan)),
      audioSource_(audioSource),
      options_(std::move(options)),
      governor_(options_.limits.videoFrames) {
  RouteFfmpegLog();
}

MediaRecorder::~MediaRecorder() {
  // Leaving, the owner waits for a few pictures, never for a whole backlog.
  Cut();
  Stop();
}

bool MediaRecorder::Start(const std::string& path, std::string* error) {
  std::string reason;
  if (running_ || session_ || worker_.joinable()) {
    reason = "The recording was already started";
  } else if (!plan_.video && !plan_.audio) {
    reason = "The recording has neither picture nor sound";
  } else {
    session_ = RecordingSession::Open(plan_, audioSource_, options_.audioToleranceNs, path, &reason);
  }
  if (!session_) {
    if (error) *error = reason;
    result_ = {};
    result_.error = reason;
    finished_ = true;
    return false;
  }
  queue_ = std::make_unique<MediaQueue>(options_.limits, options_.policy);
  path_ = path;
  finished_ = false;
  failed_ = false;
  result_ = {};
  running_ = true;
  worker_ = std::thread([this] { Work(); });
  return true;
}

void MediaRecorder::Work() {
  while (auto item = queue_->Pop()) {
    const bool written = std::holds_alternative<VideoFrame>(*item) ? WritePicture(std::get<VideoFrame>(*item))
                                                                     : session_->WriteAudio(std::get<AudioBlock>(*item));
    if (!written && !failed_.exchange(true)) {
      // Nothing more is taken: a full disk stays full, and a broken
      // encoder does not mend itself.
      queue_->Close();
      queue_->Clear();
      if (OnFailed) OnFailed(session_->Error(), session_->FailedErrno() == ENOSPC);
    }
  }
  // The pictures dropped after the last one taken still count as time.
  const std::int64_t lastPicture = lastPictureNs_.load();
  if (!failed_ && lastPicture != kNoPicture && !session_->HoldLastPictureUntil(lastPicture) && !failed_.exchange(true))
    if (OnFailed) OnFailed(session_->Error(), session_->FailedErrno() == ENOSPC);

  RecordingResult result = session_->Finish();
  result.stats.videoFramesDropped += queue_->DroppedVideoFrames();
  result.stats.audioBlocksDropped = queue_->DroppedAudioBlocks();
  // A failure seen only while finishing (the trailer did not fit) is a failure too.
  if (!result.ok) failed_ = true;
  ReturnFreedMemory();
  std::unique_ptr<RecordingSession> closing;
  {
    std::lock_guard lock(mutex_);
    result_ = result;
    closing = std::move(session_);
  }
  // Closes the file(s) before the completion, so whoever it tells finds them
  // whole; outside the lock, so a slow disk never holds up the owner asking
  // for counters.
  closing.reset();
  Completion done;
  {
    std::lock_guard lock(mutex_);
    done = std::move(done_);
    finished_ = true;
  }
  if (done) done(result);
}

bool MediaRecorder::WritePicture(const VideoFrame& picture) {
  if (options_.beforePicture) options_.beforePicture();
  if (options_.policy == QueuePolicy::DropWhenFull) AdjustEffort();
  const auto begin = std::chrono::steady_clock::now();
  const bool written = session_->WriteVideo(picture);
  const std::int64_t cost =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - begin).count();
  const std::int64_t average = pictureCostNs_.load(std::memory_order_relaxed);
  pictureCostNs_.store(average == 0 ? cost : average + (cost - average) / kCostSmoothing, std::memory_order_relaxed);
  return written;
}

void MediaRecorder::AdjustEffort() {
  switch (governor_.Advise(queue_->QueuedVideoFrames(), session_->Counters().effortStep)) {
    case EffortGovernor::Advice::Keep:
      return;
    case EffortGovernor::Advice::Lower:
      if (!session_->LowerEffort() || saidLowered_) return;
      saidLowered_ = true;
      qCInfo(recorderLog).noquote() << QStringLiteral(
                                           "The computer is too busy for the recording's encoder: it works with less "
                                           "effort until it keeps up again - %1")
                                           .arg(QString::fromStdString(path_));
      return;
    case EffortGovernor::Advice::Raise:
      if (!session_->RaiseEffort() || session_->Counters().effortStep > 0 || saidRestored_) return;
      saidRestored_ = true;
      qCInfo(recorderLog).noquote()
          << QStringLiteral("The recording's encoder keeps up again at its full effort - %1")
                 .arg(QString::fromStdString(path_));
      return;
  }
}

bool MediaRecorder::PushVideo(const VideoFrameView& picture) {
  if (!running_.load() || !plan_.video || !IsUsable(picture)) return false;
  if (picture.timestampNs) lastPictureNs_.store(*picture.timestampNs);
  if (!queue_->TakesPicture()) return false;
  return queue_->Push(VideoFrame::CopyOf(picture));
}

bool MediaRecorder::PushAudio(const AudioBlockView& sound) {
  if (!running_.load() || !plan_.audio || !sound.samples || sound.frames <= 0) return false;
  return queue_->Push(AudioBlock::CopyOf(sound, audioSource_.channels));
}

void MediaRecorder::Finish(Completion done) {
  if (!queue_) {
    // Never started: there is nothing to wait for.
    if (done && !finishing_.exchange(true)) done(result_);
    return;
  }
  if (finishing_.exchange(true)) return;
  running_ = false;
  queue_->Close();
  std::unique_lock lock(mutex_);
  if (!finished_) {
    done_ = std::move(done);
    return;
  }
  const RecordingResult result = result_;
  lock.unlock();
  if (done) done(result);
}

void MediaRecorder::Cut() {
  std::lock_guard lock(mutex_);
  if (session_) session_->EndAtWrittenPictures();
}

RecordingResult MediaRecorder::Stop() {
  Finish();
  if (worker_.joinable()) worker_.join();
  std::lock_guard lock(mutex_);
  return result_;
}

RecordingBacklog MediaRecorder::Backlog() const {
  RecordingBacklog backlog;
  if (!queue_ || finished_) return backlog;
  backlog.pictures = queue_->QueuedVideoFrames();
  backlog.secondsLeft = backlog.pictures * static_cast<double>(pictureCostNs_.load()) / 1e9;
  return backlog;
}

// The queue held up to a second of raw pictures while the worker was behind,
// and the encoders their own buffers; the C library keeps such freed memory
// for the process unless asked to give it back, so a viewer that records now
// and then would stay at its largest recording's size for good.
void MediaRecorder::ReturnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

RecordingStats MediaRecorder::Stats() const {
  std::lock_guard lock(mutex_);
  if (!session_) return result_.stats;
  RecordingStats stats = session_->Counters();
  stats.videoFramesDropped += queue_->DroppedVideoFrames();
  stats.audioBlocksDropped = queue_->DroppedAudioBlocks();
  stats.videoFramesQueued = queue_->QueuedVideoFrames();
  stats.audioBlocksQueued = queue_->QueuedAudioBlocks();
  return stats;
}

}  // namespace orvel
