#pragma once

// The worker side of one recording: its files, encoders and time lines. Every
// call but the counters comes from the recording worker thread.

#include "viewer/engine/recording/AudioEncoder.h"
#include "viewer/engine/recording/BitRateGuard.h"
#include "viewer/engine/recording/EffortLadder.h"
#include "viewer/engine/recording/MediaFile.h"
#include "viewer/engine/recording/MediaTimeline.h"
#include "viewer/engine/recording/RawMedia.h"
#include "viewer/engine/recording/RecordingPlan.h"
#include "viewer/engine/recording/RecordingResult.h"
#include "viewer/engine/recording/VideoEncoder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvel {

class RecordingSession {
 public:
  // Creates the file(s), opens the encoders and writes the headers.
  static std::unique_ptr<RecordingSession> Open(const RecordingPlan& plan, const AudioSourceFormat& audioSource,
                                                std::int64_t audioToleranceNs, const std::string& path,
                                                std::string* error);

  // False when encoding or writing failed; Error() then says why.
  bool WriteVideo(const VideoFrame& picture);
  bool WriteAudio(const AudioBlock& sound);
  // The last pictures offered up to timestampNs were dropped before they
  // reached the worker: the previous picture fills their slots, so the
  // recording is as long as the time it ran. Nothing once it was cut short.
  bool HoldLastPictureUntil(std::int64_t timestampNs);
  // From any thread, when the owner does not wait for a stopped recording's
  // backlog (or leaves): it ends at the pictures written so far. An encoder
  // that fell behind would otherwise go on while it fills every gap since;
  // the sound queued after the end is cut where the picture ends, and the
  // sound written before it is covered by the last picture, so that both
  // tracks of the file end together. At most kPicturesAfterStop of the
  // pictures still queued are written, however long the queue.
  void EndAtWrittenPictures() { ending_.store(true, std::memory_order_relaxed); }
  // Drains the encoders and writes the trailers; after a failure only closes
  // what can be closed. The result without the queue's counters.
  RecordingResult Finish();

  // Less (or again more) encoder effort from the next picture on; false
  // when there is no step further that way.
  bool LowerEffort();
  bool RaiseEffort();

  const std::string& Error() const { return error_; }
  int FailedErrno() const;
  std::int64_t BytesWritten() const;
  RecordingStats Counters() const;

  struct Parts {
    RecordingPlan plan;
    AudioSourceFormat audioSource;
    std::unique_ptr<MediaFile> file;       // the recording, or its video for elementary output
    std::unique_ptr<MediaFile> audioFile;  // elementary output: the sound
    std::unique_ptr<VideoEncoder> video;
    std::unique_ptr<AudioEncoder> audio;
    int videoStream = -1;
    int audioStream = -1;
    std::int64_t audioToleranceNs = 0;
  };
  explicit RecordingSession(Parts parts);  // use Open()

 private:
  // Relative to the recording's start, which is the first time stamp seen.
  std::optional<std::int64_t> Relative(std::optional<std::int64_t> timestampNs);
  bool Ending() const { return ending_.load(std::memory_order_relaxed); }
  // Once the recording ends at its pictures, this one and every later one are left out.
  bool LeaveOutPicture();
  // Repeats the last picture in the slots [slot, end); false when it
  // stopped early (the recording ends at its pictures, or a write failed).
  bool RepeatUntil(std::int64_t slot, std::int64_t end);
  bool RepeatAt(std::int64_t slot);
  // A recording that ended at its pictures: the sound written before the
  // end may reach past the last picture (it was queued ahead of pictures
  // that were dropped); the last picture is held that long, so both tracks
  // end together. Bounded by how far the sound was ahead, not by the backlog.
  bool CoverWrittenSound();
  bool WriteSound(const AudioBlock& sound, std::int64_t endSample);
  bool WriteHeldSound();
  std::int64_t PictureEndSample() const;
  bool WriteVideoPacket(AVPacket* packet);
  bool WriteAudioPacket(AVPacket* packet);
  bool Fail(std::string error);

  static constexpr int kPicturesAfterStop = 8;

  Parts parts_;
  std::optional<VideoTimeline> videoTimeline_;
  std::optional<AudioTimeline> audioTimeline_;
  PacketSink videoSink_;
  PacketSink audioSink_;
  std::optional<std::int64_t> startNs_;
  bool failed_ = false;
  std::string error_;
  std::atomic<bool> ending_{false};
  bool picturesEnded_ = false;
  int picturesAfterStop_ = 0;
  std::vector<AudioBlock> heldSound_;  // sound that came after the stop, written at Finish
  std::atomic<std::int64_t> encoded_{0};
  std::atomic<std::int64_t> repeated_{0};
  std::atomic<std::int64_t> smoothedForRate_{0};
  std::atomic<std::int64_t> skipped_{0};
  std::atomic<std::int64_t> samples_{0};
  std::atomic<std::int64_t> pictureSlots_{0};  // slot after the last picture written, gaps included
  std::atomic<std::int64_t> leftOut_{0};
  std::optional<EffortLadder> effort_;
  std::optional<BitRateGuard> rateGuard_;  // encoders given a bit rate
  std::atomic<int> effortStep_{0};
  std::atomic<int> effortLowestStep_{0};
};

}  // namespace orvel
