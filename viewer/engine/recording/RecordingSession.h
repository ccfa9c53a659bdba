#pragma once

// The worker side of one recording: its files, encoders and time lines. Every
// call but the counters comes from the recording worker thread.

#include "viewer/engine/recording/AudioEncoder.h"
#include "viewer/engine/recording/MediaFile.h"
#include "viewer/engine/recording/MediaTimeline.h"
#include "viewer/engine/recording/RawMedia.h"
#include "viewer/engine/recording/RecordingPlan.h"
#include "viewer/engine/recording/VideoEncoder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvel {

struct RecordingStats {
  std::int64_t bytesWritten = 0;         // all files of the recording
  std::int64_t videoFramesEncoded = 0;   // pictures taken from the graph and encoded
  std::int64_t videoFramesRepeated = 0;  // gap slots filled with the previous picture
  std::int64_t videoFramesSkipped = 0;   // pictures for a slot already filled (source faster than the rate)
  std::int64_t videoFramesDropped = 0;   // pictures dropped because the encoder fell behind
  std::int64_t audioBlocksDropped = 0;
  std::int64_t audioSamplesWritten = 0;  // per channel, at the source's rate, silence included
};

struct RecordingResult {
  bool ok = false;        // everything written and the file(s) closed properly
  bool diskFull = false;  // a write failed because the file system is full
  int systemError = 0;    // errno of the failed write; 0 when no write failed
  std::string error;      // what went wrong, empty when ok
  double durationSeconds = 0;
  RecordingStats stats;
};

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
