/*
 * Drives one recording on the worker thread. Open builds the files, encoders and streams and
 * writes the headers; WriteVideo and WriteAudio then place each picture and sound block on a time
 * line measured from the first time stamp seen, and the encoders return packets through two sinks
 * that write them to the file, or to the separate sound file for elementary output. The first
 * failure is kept in failed_ and error_, and every write after it returns false. A stop flag set
 * from another thread caps the pictures still written and holds back later sound, so that Finish
 * can cover the sound and cut it at the picture's end before draining the encoders and writing the
 * trailers.
 */
#include "viewer/engine/recording/RecordingSession.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

namespace orvel {

RecordingSession::RecordingSession(Parts parts) : parts_(std::move(parts)) {
  const RecordingPlan& plan = parts_.plan;
  if (parts_.video) {
    // Every slot holds a picture, in every container: an elementary stream
    // has no time stamps, and a gap left in a program stream or AVI file
    // (a picture the encoder fell behind on) shortens what disc tools and
    // many players take as the recording's length.
    videoTimeline_.emplace(plan.video->rate, true);
    // The sinks capture this. The atomic members already make the class neither copyable nor
    // movable, and Open hands the session out behind a unique_ptr.
    videoSink_ = [this](AVPacket* packet) { return WriteVideoPacket(packet); };
    effort_.emplace(parts_.video->TunableContext());
    // A guard exists only for a plan with a bit rate; WriteVideo takes its smoothing factor from
    // it and lets it lift the minimum rate.
    if (plan.video->bitRate > 0)
      rateGuard_.emplace(plan.video->bitRate, plan.video->rate, parts_.video->CoarsestQuality());
  }
  if (parts_.audio) {
    audioTimeline_.emplace(parts_.audioSource.sampleRate, parts_.audioToleranceNs);
    audioSink_ = [this](AVPacket* packet) { return WriteAudioPacket(packet); };
  }
}

// Each step that fails returns nullptr with *error set by the callee; whatever was built so far is
// released when parts goes out of scope.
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
  // Only elementary output with sound gets a second file, named by ElementaryAudioFileName;
  // otherwise sound goes into the one file.
  if (plan.elementary && plan.audio) {
    parts.audioFile = MediaFile::Open(ElementaryAudioFileName(path), plan.audioMuxer, error);
    if (!parts.audioFile) return nullptr;
  }
  MediaFile& audioFile = parts.audioFile ? *parts.audioFile : *parts.file;
  if (plan.video) {
    // Each encoder asks the file its stream goes into whether that file wants global headers, so
    // sound asks audioFile and not parts.file.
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
  // Headers are written only once every stream has been added; the sound file gets no muxer
  // options.
  if (!parts.file->Begin(plan.muxerOptions, plan.flushEveryPacket, error)) return nullptr;
  if (parts.audioFile && !parts.audioFile->Begin({}, plan.flushEveryPacket, error)) return nullptr;
  return std::make_unique<RecordingSession>(std::move(parts));
}

// Both tracks share one start. For example, a picture at 5,000,000 ns followed by sound at
// 5,040,000 ns places the sound 40,000 ns in. A missing stamp stays missing and does not fix the
// start.
std::optional<std::int64_t> RecordingSession::Relative(std::optional<std::int64_t> timestampNs) {
  if (!timestampNs) return std::nullopt;
  if (!startNs_) startNs_ = *timestampNs;
  return *timestampNs - *startNs_;
}

// Only the first error is kept. It always returns false, so callers can write return Fail(...).
bool RecordingSession::Fail(std::string error) {
  if (!failed_) {
    failed_ = true;
    error_ = std::move(error);
  }
  return false;
}

bool RecordingSession::WriteVideoPacket(AVPacket* packet) {
  // The guard hears of every packet's size, quality and pts before the write, even a write that
  // then fails.
  if (rateGuard_) rateGuard_->Spent(packet->size, VideoEncoder::QualityOf(packet), packet->pts);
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

// Setting picturesEnded_ makes every later WriteVideo leave its picture out as well. The picture
// counts as dropped in the stats, and the call returns true because leaving a picture out is not a
// failure.
bool RecordingSession::LeaveOutPicture() {
  picturesEnded_ = true;
  leftOut_.fetch_add(1, std::memory_order_relaxed);
  return true;
}

bool RecordingSession::WriteVideo(const VideoFrame& picture) {
  if (failed_) return false;
  if (!parts_.video) return true;
  if (picturesEnded_) return LeaveOutPicture();
  // The counter rises only once the stop flag is seen. With kPicturesAfterStop at 8, the ninth
  // picture after the stop ends the picture track.
  if (Ending() && ++picturesAfterStop_ > kPicturesAfterStop) return LeaveOutPicture();
  // placement.slot is this picture's slot and placement.repeats the number of gap slots before it.
  // For example, slot 10 with 3 repeats gives slot 7, so slots 7 to 9 are filled before the
  // picture goes into 10.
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
    pictureSlots_.store(slot, std::memory_order_relaxed);
  }
  // An early stop leaves this picture uncoded. It returns true unless the stop came from a write
  // failure.
  if (!RepeatUntil(slot, placement.slot)) return !failed_;
  // A factor of 1 means no smoothing. It is set for every picture, so a factor from an earlier
  // picture does not carry over.
  const int shrink = rateGuard_ ? rateGuard_->Shrink() : 1;
  encoder.SetSmoothing(shrink);
  if (!encoder.Encode(picture.View(), placement.slot, videoSink_, &error)) return Fail(error);
  if (rateGuard_) {
    rateGuard_->Coded(placement.slot, encoder.LastDetail());
    // Read by the encoder's buffer model at every picture.
    if (parts_.plan.video->minRate > 0)
      encoder.TunableContext()->rc_min_rate = rateGuard_->Holding() ? 0 : parts_.plan.video->minRate;
  }
  // Counts only the pictures that were coded shrunk.
  if (shrink > 1) smoothedForRate_.fetch_add(1, std::memory_order_relaxed);
  encoded_.fetch_add(1, std::memory_order_relaxed);
  // Repeats have already advanced pictureSlots_ through the gap; this moves it past the picture's
  // own slot.
  pictureSlots_.store(placement.slot + 1, std::memory_order_relaxed);
  return true;
}

// An empty range (slot >= end) writes nothing and returns true.
bool RecordingSession::RepeatUntil(std::int64_t slot, std::int64_t end) {
  for (; slot < end; ++slot) {
    // Checked at every repeat: a gap may be minutes long when the encoder fell behind.
    if (Ending()) {
      LeaveOutPicture();
      return false;
    }
    if (!RepeatAt(slot)) return false;
  }
  return true;
}

// The guard is told of the repeat before the encoder sends it, and pictureSlots_ moves past the
// slot only once the repeat succeeded.
bool RecordingSession::RepeatAt(std::int64_t slot) {
  std::string error;
  if (rateGuard_) rateGuard_->Repeated(slot);
  if (!parts_.video->Repeat(slot, videoSink_, &error)) return Fail(error);
  repeated_.fetch_add(1, std::memory_order_relaxed);
  pictureSlots_.store(slot + 1, std::memory_order_relaxed);
  return true;
}

bool RecordingSession::HoldLastPictureUntil(std::int64_t timestampNs) {
  if (failed_) return false;
  if (!parts_.video || !parts_.video->HasPicture() || picturesEnded_ || Ending()) return true;
  // A given stamp always yields a value, so *time below is set.
  const std::optional<std::int64_t> time = Relative(timestampNs);
  const std::int64_t first = videoTimeline_->NextSlot();
  // The held slots start at the time line's next slot; RepeatUntil fills them from there.
  const std::int64_t held = videoTimeline_->HoldUntil(*time);
  // A stop part way through the hold is not a failure.
  return RepeatUntil(first, first + held) || !failed_;
}

bool RecordingSession::WriteAudio(const AudioBlock& sound) {
  if (failed_) return false;
  // Empty blocks are ignored and do not fix the recording's start.
  if (!parts_.audio || sound.frames <= 0) return true;
  // Only a recording with pictures holds sound back; a sound-only recording keeps writing through
  // a stop.
  if (Ending() && parts_.video) {
    // Where the picture will end is known only once the last picture is in.
    heldSound_.push_back(sound);
    return true;
  }
  // The largest end means the block is never cut.
  return WriteSound(sound, std::numeric_limits<std::int64_t>::max());
}

// For example, with start 1000, endSample 1500, silenceBefore 200, skip 0 and 480 frames: room is
// 500, silence 200 and frames clamp(480, 0, 300) = 300, so the time line is cut at 1500 and 180
// frames of the block are lost.
bool RecordingSession::WriteSound(const AudioBlock& sound, std::int64_t endSample) {
  const std::int64_t start = audioTimeline_->NextSample();
  const auto placement = audioTimeline_->Place(Relative(sound.timestampNs), sound.frames);
  const std::int64_t room = std::max<std::int64_t>(0, endSample - start);
  const std::int64_t silence = std::min(placement.silenceBefore, room);
  const std::int64_t frames = std::clamp<std::int64_t>(sound.frames - placement.skip, 0, room - silence);
  // The time line is cut at the end of what is actually pushed, which falls short of the block
  // when endSample cut it.
  audioTimeline_->CutAt(start + silence + frames);
  std::string error;
  // Silence is pushed with a null sample pointer.
  if (silence > 0 && !parts_.audio->Push(nullptr, silence, audioSink_, &error)) return Fail(error);
  if (frames > 0) {
    // skip counts frames while the samples are interleaved, hence the multiplication by the
    // channel count.
    const std::int16_t* first = sound.samples.data() + placement.skip * parts_.audioSource.channels;
    if (!parts_.audio->Push(first, frames, audioSink_, &error)) return Fail(error);
  }
  samples_.store(audioTimeline_->NextSample(), std::memory_order_relaxed);
  return true;
}

std::int64_t RecordingSession::PictureEndSample() const {
  const std::int64_t written = pictureSlots_.load(std::memory_order_relaxed);
  // A recording whose picture never came keeps all its sound.
  if (written == 0) return std::numeric_limits<std::int64_t>::max();
  const FrameRate rate = parts_.plan.video->rate;
  // Slots are converted to samples in long double to avoid overflow. 25 slots at 25/1 and 48000 Hz
  // give 48000; 30 slots at 30000/1001 give 30 × 1001 × 48000 / 30000 = 48048.
  return static_cast<std::int64_t>(std::llround(static_cast<long double>(written) * rate.denominator *
                                                parts_.audioSource.sampleRate / rate.numerator));
}

bool RecordingSession::WriteHeldSound() {
  const std::int64_t end = PictureEndSample();
  // Every block is measured against the same end. Once the time line reaches it, room is 0 and
  // later blocks push nothing. After a failure the held blocks are not cleared.
  for (const AudioBlock& sound : heldSound_)
    if (!WriteSound(sound, end)) return false;
  heldSound_.clear();
  return true;
}

bool RecordingSession::CoverWrittenSound() {
  if (!parts_.video || !parts_.audio || !parts_.video->HasPicture()) return true;
  const FrameRate rate = parts_.plan.video->rate;
  // The number of slots the written sound spans, rounded. 48048 samples at 48000 Hz and 30000/1001
  // give 48048 × 30000 / (1001 × 48000) = 30 slots.
  const std::int64_t soundEnd = std::llround(static_cast<long double>(audioTimeline_->NextSample()) *
                                             rate.numerator / (static_cast<long double>(rate.denominator) *
                                                               parts_.audioSource.sampleRate));
  for (std::int64_t slot = pictureSlots_.load(std::memory_order_relaxed); slot < soundEnd; ++slot)
    if (!RepeatAt(slot)) return false;
  return true;
}

RecordingResult RecordingSession::Finish() {
  std::string error;
  // Cover first. PictureEndSample then reads the slots the cover added, so held sound is cut where
  // the extended picture ends.
  if (!failed_ && Ending()) CoverWrittenSound();
  if (!failed_) WriteHeldSound();
  if (!failed_) {
    // The video is flushed before the sound; both flushes write through the sinks and can still
    // fail.
    if (parts_.video && !parts_.video->Flush(videoSink_, &error)) Fail(error);
  }
  if (!failed_) {
    if (parts_.audio && !parts_.audio->Flush(audioSink_, &error)) Fail(error);
  }
  // The trailers are written even after a failure: they release the
  // multiplexers, and a program-stream file stays playable up to the failure.
  if (!parts_.file->Finish(&error)) Fail(error);
  // Both trailers are attempted; error ends up holding the last message, but only the first
  // failure reaches error_.
  if (parts_.audioFile && !parts_.audioFile->Finish(&error)) Fail(error);

  RecordingResult result;
  result.ok = !failed_;
  // The first failure recorded, not the last message in the local error.
  result.error = error_;
  result.systemError = FailedErrno();
  // Only ENOSPC from either file counts as a full disk.
  result.diskFull = result.systemError == ENOSPC;
  double duration = 0;
  // The longer track sets the length: 250 slots at 25 per second give 10 s, and 490000 samples at
  // 48000 Hz give about 10.21 s, so the result is about 10.21.
  if (videoTimeline_) duration = static_cast<double>(pictureSlots_.load()) / parts_.plan.video->rate.PerSecond();
  if (audioTimeline_)
    duration = std::max(duration, static_cast<double>(audioTimeline_->NextSample()) / parts_.audioSource.sampleRate);
  result.durationSeconds = duration;
  result.stats = Counters();
  return result;
}

bool RecordingSession::LowerEffort() {
  if (!effort_ || !effort_->StepDown()) return false;
  effortStep_.store(effort_->Step(), std::memory_order_relaxed);
  // Only lowering updates this; it keeps the largest step number reached, and RaiseEffort leaves
  // it alone.
  effortLowestStep_.store(std::max(effortLowestStep_.load(std::memory_order_relaxed), effort_->Step()),
                          std::memory_order_relaxed);
  return true;
}

bool RecordingSession::RaiseEffort() {
  if (!effort_ || !effort_->StepUp()) return false;
  effortStep_.store(effort_->Step(), std::memory_order_relaxed);
  return true;
}

int RecordingSession::FailedErrno() const {
  // The main file's errno comes first; the sound file's is used only when the main file has none.
  if (const int failed = parts_.file->FailedErrno()) return failed;
  return parts_.audioFile ? parts_.audioFile->FailedErrno() : 0;
}

std::int64_t RecordingSession::BytesWritten() const {
  return parts_.file->BytesWritten() + (parts_.audioFile ? parts_.audioFile->BytesWritten() : 0);
}

RecordingStats RecordingSession::Counters() const {
  // Each value is read on its own with a relaxed load, so from another thread the set is current
  // field by field but not one snapshot.
  RecordingStats stats;
  stats.bytesWritten = BytesWritten();
  stats.videoFramesEncoded = encoded_.load(std::memory_order_relaxed);
  stats.videoFramesRepeated = repeated_.load(std::memory_order_relaxed);
  stats.videoFramesSmoothedForRate = smoothedForRate_.load(std::memory_order_relaxed);
  stats.videoFramesSkipped = skipped_.load(std::memory_order_relaxed);
  stats.videoFramesDropped = leftOut_.load(std::memory_order_relaxed);
  stats.videoSlotsWritten = pictureSlots_.load(std::memory_order_relaxed);
  stats.audioSamplesWritten = samples_.load(std::memory_order_relaxed);
  stats.audioSampleRate = parts_.audioSource.sampleRate;
  stats.effortStep = effortStep_.load(std::memory_order_relaxed);
  stats.effortLowestStep = effortLowestStep_.load(std::memory_order_relaxed);
  stats.effortSteps = effort_ ? effort_->LowestStep() : 0;
  return stats;
}

}  // namespace orvel
