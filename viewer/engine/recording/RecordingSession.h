#pragma once

// The worker side of one recording: its files, encoders and time lines. Every
// call but the counters comes from the recording worker thread.

#include "viewer/engine/recording/AudioEncoder.h"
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
  // Drains the encoders and writes the trailers; after a failure only closes
  // what can be closed. The result without the queue's counters.
  RecordingResult Finish();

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
  bool WriteVideoPacket(AVPacket* packet);
  bool WriteAudioPacket(AVPacket* packet);
  bool Fail(std::string error);

  Parts parts_;
  std::optional<VideoTimeline> videoTimeline_;
  std::optional<AudioTimeline> audioTimeline_;
  PacketSink videoSink_;
  PacketSink audioSink_;
  std::optional<std::int64_t> startNs_;
  bool failed_ = false;
  std::string error_;
  std::atomic<std::int64_t> encoded_{0};
  std::atomic<std::int64_t> repeated_{0};
  std::atomic<std::int64_t> skipped_{0};
  std::atomic<std::int64_t> samples_{0};
};

}  // namespace orvel
