#include "viewer/engine/recording/MediaRecorder.h"

#include "viewer/engine/recording/FfmpegLog.h"
#include "viewer/engine/recording/RecordingSession.h"

#include <cerrno>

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

}  // namespace

MediaRecorder::MediaRecorder(RecordingPlan plan, AudioSourceFormat audioSource, RecorderOptions options)
    : plan_(std::move(plan)), audioSource_(audioSource), options_(options) {
  RouteFfmpegLog();
}

MediaRecorder::~MediaRecorder() { Stop(); }

bool MediaRecorder::Start(const std::string& path, std::string* error) {
  std::string reason;
  if (running_ || session_) {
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
    return false;
  }
  queue_ = std::make_unique<MediaQueue>(options_.limits, options_.policy);
  stopped_ = false;
  failed_ = false;
  result_ = {};
  running_ = true;
  worker_ = std::thread([this] {
    while (auto item = queue_->Pop()) {
      const bool written = std::holds_alternative<VideoFrame>(*item)
                               ? session_->WriteVideo(std::get<VideoFrame>(*item))
                               : session_->WriteAudio(std::get<AudioBlock>(*item));
      if (!written && !failed_.exchange(true)) {
        // Nothing more is taken: a full disk stays full, and a broken
        // encoder does not mend itself.
        queue_->Close();
        queue_->Clear();
        if (OnFailed) OnFailed(session_->Error(), session_->FailedErrno() == ENOSPC);
      }
    }
  });
  return true;
}

bool MediaRecorder::PushVideo(const VideoFrameView& picture) {
  if (!running_.load() || !plan_.video || !IsUsable(picture) || !queue_->TakesPicture()) return false;
  return queue_->Push(VideoFrame::CopyOf(picture));
}

bool MediaRecorder::PushAudio(const AudioBlockView& sound) {
  if (!running_.load() || !plan_.audio || !sound.samples || sound.frames <= 0) return false;
  return queue_->Push(AudioBlock::CopyOf(sound, audioSource_.channels));
}

RecordingResult MediaRecorder::Stop() {
  if (stopped_ || !session_) return result_;
  running_ = false;
  // Offline work drains everything it was given; a live recording ends at the
  // pictures written so far.
  if (options_.policy == QueuePolicy::DropWhenFull) session_->EndAtWrittenPictures();
  queue_->Close();
  if (worker_.joinable()) worker_.join();
  result_ = session_->Finish();
  result_.stats.videoFramesDropped += queue_->DroppedVideoFrames();
  result_.stats.audioBlocksDropped = queue_->DroppedAudioBlocks();
  // A failure seen only while finishing (the trailer did not fit) is a failure too.
  if (!result_.ok) failed_ = true;
  session_.reset();
  stopped_ = true;
  ReturnFreedMemory();
  return result_;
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
  if (stopped_ || !session_) return result_.stats;
  RecordingStats stats = session_->Counters();
  stats.videoFramesDropped += queue_->DroppedVideoFrames();
  stats.audioBlocksDropped = queue_->DroppedAudioBlocks();
  stats.videoFramesQueued = queue_->QueuedVideoFrames();
  stats.audioBlocksQueued = queue_->QueuedAudioBlocks();
  return stats;
}

}  // namespace orvel
