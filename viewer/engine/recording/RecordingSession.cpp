#include "viewer/engine/recording/RecordingSession.h"

#include <cerrno>

namespace orvel {

RecordingSession::RecordingSession(Parts parts) : parts_(std::move(parts)) {
  const RecordingPlan& plan = parts_.plan;
  if (parts_.video) {
    // An elementary stream has no time stamps: every slot needs a picture.
    videoTimeline_.emplace(plan.video->rate, plan.elementary);
    videoSink_ = [this](AVPacket* packet) { return WriteVideoPacket(packet); };
  }
  if (parts_.audio) {
    audioTimeline_.emplace(parts_.audioSource.sampleRate, parts_.audioToleranceNs);
    audioSink_ = [this](AVPacket* packet) { return WriteAudioPacket(packet); };
  }
}

std::unique_ptr<RecordingSession> RecordingSession::Open(const RecordingPlan& plan,
                                                         const AudioSourceFormat& audioSource,
                                                         std::int64_t audioToleranceNs, const std::string& path,
                                                         std::string* error) {
  Parts parts;
  parts.plan = plan;
  parts.audioSource = audioSource;
  parts.audioToleranceNs = audioToleranceNs;
  parts.file = MediaFile::Open(path, plan.muxer, error);
  if (!parts.file) return nullptr;
  if (plan.elementary && plan.audio) {
    parts.audioFile = MediaFile::Open(ElementaryAudioFileName(path), plan.audioMuxer, error);
    if (!parts.audioFile) return nullptr;
  }
  MediaFile& audioFile = parts.audioFile ? *parts.audioFile : *parts.file;
  if (plan.video) {
    parts.video = VideoEncoder::Create(*plan.video, parts.file->WantsGlobalHeaders(), error);
    if (!parts.video) return nullptr;
    parts.videoStream = parts.file->AddStream(parts.video->Context());
  }
  if (plan.audio) {
    parts.audio = AudioEncoder::Create(*plan.audio, audioSource, audioFile.WantsGlobalHeaders(), error);
    if (!parts.audio) return nullptr;
    parts.audioStream = audioFile.AddStream(parts.audio->Context());
  }
  if ((plan.video && parts.videoStream < 0) || (plan.audio && parts.audioStream < 0)) {
    *error = "Cannot add a stream to the " + plan.muxer + " file";
    return nullptr;
  }
  if (!parts.file->Begin(plan.muxerOptions, plan.flushEveryPacket, error)) return nullptr;
  if (parts.audioFile && !parts.audioFile->Begin({}, plan.flushEveryPacket, error)) return nullptr;
  return std::make_unique<RecordingSession>(std::move(parts));
}

std::optional<std::int64_t> RecordingSession::Relative(std::optional<std::int64_t> timestampNs) {
  if (!timestampNs) return std::nullopt;
  if (!startNs_) startNs_ = *timestampNs;
  return *timestampNs - *startNs_;
}

bool RecordingSession::Fail(std::string error) {
  if (!failed_) {
    failed_ = true;
    error_ = std::move(error);
  }
  return false;
}

bool RecordingSession::WriteVideoPacket(AVPacket* packet) {
  std::string error;
  if (!parts_.file->Write(packet, parts_.videoStream, parts_.video->Context()->time_base, &error))
    return Fail(error);
  return true;
}

bool RecordingSession::WriteAudioPacket(AVPacket* packet) {
  MediaFile& file = parts_.audioFile ? *parts_.audioFile : *parts_.file;
  std::string error;
  if (!file.Write(packet, parts_.audioStream, parts_.audio->Context()->time_base, &error)) return Fail(error);
  return true;
}

bool RecordingSession::WriteVideo(const VideoFrame& picture) {
  if (failed_) return false;
  if (!parts_.video) return true;
  const auto placement = videoTimeline_->Place(Relative(picture.timestampNs));
  if (placement.drop) {
    skipped_.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  std::string error;
  VideoEncoder& encoder = *parts_.video;
  std::int64_t slot = placement.slot - placement.repeats;
  // Before the first picture there is nothing to repeat: this one fills the gap.
  if (!encoder.HasPicture() && placement.repeats > 0) {
    if (!encoder.Encode(picture.View(), slot++, videoSink_, &error)) return Fail(error);
    repeated_.fetch_add(1, std::memory_order_relaxed);
  }
  for (; slot < placement.slot; ++slot) {
    if (!encoder.Repeat(slot, videoSink_, &error)) return Fail(error);
    repeated_.fetch_add(1, std::memory_order_relaxed);
  }
  if (!encoder.Encode(picture.View(), placement.slot, videoSink_, &error)) return Fail(error);
  encoded_.fetch_add(1, std::memory_order_relaxed);
  return true;
}

bool RecordingSession::WriteAudio(const AudioBlock& sound) {
  if (failed_) return false;
  if (!parts_.audio || sound.frames <= 0) return true;
  const auto placement = audioTimeline_->Place(Relative(sound.timestampNs), sound.frames);
  std::string error;
  if (placement.silenceBefore > 0 && !parts_.audio->Push(nullptr, placement.silenceBefore, audioSink_, &error))
    return Fail(error);
  const std::int64_t frames = sound.frames - placement.skip;
  if (frames > 0) {
    const std::int16_t* first = sound.samples.data() + placement.skip * parts_.audioSource.channels;
    if (!parts_.audio->Push(first, frames, audioSink_, &error)) return Fail(error);
  }
  samples_.store(audioTimeline_->NextSample(), std::memory_order_relaxed);
  return true;
}

RecordingResult RecordingSession::Finish() {
  std::string error;
  if (!failed_) {
    if (parts_.video && !parts_.video->Flush(videoSink_, &error)) Fail(error);
  }
  if (!failed_) {
    if (parts_.audio && !parts_.audio->Flush(audioSink_, &error)) Fail(error);
  }
  // The trailers are written even after a failure: they release the
  // multiplexers, and a program-stream file stays playable up to the failure.
  if (!parts_.file->Finish(&error)) Fail(error);
  if (parts_.audioFile && !parts_.audioFile->Finish(&error)) Fail(error);

  RecordingResult result;
  result.ok = !failed_;
  result.error = error_;
  result.systemError = FailedErrno();
  result.diskFull = result.systemError == ENOSPC;
  double duration = 0;
  if (videoTimeline_) duration = static_cast<double>(videoTimeline_->NextSlot()) / parts_.plan.video->rate.PerSecond();
  if (audioTimeline_)
    duration = std::max(duration, static_cast<double>(audioTimeline_->NextSample()) / parts_.audioSource.sampleRate);
  result.durationSeconds = duration;
  result.stats = Counters();
  return result;
}

int RecordingSession::FailedErrno() const {
  if (const int failed = parts_.file->FailedErrno()) return failed;
  return parts_.audioFile ? parts_.audioFile->FailedErrno() : 0;
}

std::int64_t RecordingSession::BytesWritten() const {
  return parts_.file->BytesWritten() + (parts_.audioFile ? parts_.audioFile->BytesWritten() : 0);
}

RecordingStats RecordingSession::Counters() const {
  RecordingStats stats;
  stats.bytesWritten = BytesWritten();
  stats.videoFramesEncoded = encoded_.load(std::memory_order_relaxed);
  stats.videoFramesRepeated = repeated_.load(std::memory_order_relaxed);
  stats.videoFramesSkipped = skipped_.load(std::memory_order_relaxed);
  stats.audioSamplesWritten = samples_.load(std::memory_order_relaxed);
  return stats;
}

}  // namespace orvel
