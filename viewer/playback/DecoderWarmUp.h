#pragma once

// GStreamer loads a plugin when one of its elements is first made, and its
// FFmpeg plugin registers every codec of the library as it loads: a tenth of
// a second on a desktop, several seconds on a slow or emulated processor. A
// player opening its file only then makes its user wait that long for the
// first picture, longer than it waits for one. So the decoders of streams a
// player is about to read are loaded ahead, on a thread of their own.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvel::viewer {

class DecoderWarmUp {
 public:
  // Stream types as GStreamer caps ("video/mpeg, mpegversion=(int)1, ...").
  explicit DecoderWarmUp(std::vector<std::string> streamCaps);
  // Waits for the loading to end.
  ~DecoderWarmUp();
  DecoderWarmUp(const DecoderWarmUp&) = delete;
  DecoderWarmUp& operator=(const DecoderWarmUp&) = delete;

  bool Finished() const { return finished_; }
  // Until the loading ended.
  void Wait();
  // The parsers and decoders loaded (factory names), once finished.
  std::vector<std::string> Loaded() const;

 private:
  void Load(const std::vector<std::string>& streamCaps);

  std::atomic<bool> finished_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> loaded_;  // under mutex_
  std::thread thread_;
};

// The streams of a time-shift recording: elementary MPEG-1 video and MPEG sound.
std::vector<std::string> TimeShiftStreamCaps();

}  // namespace orvel::viewer
