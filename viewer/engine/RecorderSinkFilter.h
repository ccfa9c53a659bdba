#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include <gst/app/gstappsink.h>

#include "viewer/engine/graph/Filter.h"
#include "viewer/engine/recording/MediaRecorder.h"
#include "viewer/engine/recording/RawMedia.h"

namespace orvel {

// The end of a recording branch: pictures and sound arrive on the input pins
// "Video" and "Audio", are converted to what the recording wants (picture
// size, frame rate and layout; sample rate and channels as signed 16-bit
// interleaved) and handed to a MediaRecorder from the streaming threads.
//
// Each branch starts with a leaky queue and the recorder never waits, so a
// recording that falls behind drops pictures instead of stalling the split
// that also feeds the live picture. Buffer time stamps are passed on as
// running time, so picture and sound keep their relation.
class RecorderSinkFilter : public Filter {
 public:
  struct VideoInput {
    RawVideoFormat format = RawVideoFormat::I420;  // I420 or YUY2
    int width = 0;
    int height = 0;
    FrameRate rate;
  };

  // A filter with a "Video" input when video is given and an "Audio" input
  // when audio is given.
  RecorderSinkFilter(const QString& friendlyName, std::optional<VideoInput> video,
                     std::optional<AudioSourceFormat> audio);
  ~RecorderSinkFilter() override;

  // Pictures and sound go to the recorder from now on; null stops handing
  // them on. The recorder must outlive its attachment.
  void Attach(MediaRecorder* recorder);

  // Buffers that reached the end of each branch (taken or not).
  std::int64_t VideoBuffers() const { return videoBuffers_.load(); }
  std::int64_t AudioBuffers() const { return audioBuffers_.load(); }

 private:
  static GstFlowReturn NewVideoSample(GstAppSink* sink, gpointer self);
  static GstFlowReturn NewAudioSample(GstAppSink* sink, gpointer self);
  void PushVideo(GstSample* sample);
  void PushAudio(GstSample* sample);

  std::mutex mutex_;
  MediaRecorder* recorder_ = nullptr;
  RawVideoFormat videoFormat_ = RawVideoFormat::I420;
  int channels_ = 2;
  std::atomic<std::int64_t> videoBuffers_{0};
  std::atomic<std::int64_t> audioBuffers_{0};
};

}  // namespace orvel
