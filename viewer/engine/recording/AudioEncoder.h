#pragma once

// One libavcodec audio encoder fed with interleaved 16-bit samples of the
// source's rate and channels: they are resampled and cut into the encoder's
// frame size.

#include "viewer/engine/recording/FfmpegHandles.h"
#include "viewer/engine/recording/RecordingPlan.h"
#include "viewer/engine/recording/VideoEncoder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orvel {

class AudioEncoder {
 public:
  static std::unique_ptr<AudioEncoder> Create(const AudioPlan& plan, const AudioSourceFormat& source,
                                              bool globalHeader, std::string* error);

  const AVCodecContext* Context() const { return parts_.context.get(); }
  // Appends `frames` samples per channel (null: silence).
  bool Push(const std::int16_t* samples, std::int64_t frames, const PacketSink& sink, std::string* error);
  // Encodes what is left (padded to a whole frame where the encoder needs it)
  // and drains the encoder.
  bool Flush(const PacketSink& sink, std::string* error);

  struct Parts {
    ff::CodecContextPtr context;
    ff::SwrPtr resampler;
    ff::AudioFifoPtr fifo;
    ff::FramePtr frame;
    ff::PacketPtr packet;
    AudioSourceFormat source;
    int frameSize = 0;
  };
  explicit AudioEncoder(Parts parts);  // use Create()

 private:
  bool Convert(const std::int16_t* samples, int frames, std::string* error);
  bool EncodeFull(const PacketSink& sink, std::string* error);
  bool EncodeFrame(int frames, const PacketSink& sink, std::string* error);
  bool Send(const AVFrame* frame, const PacketSink& sink, std::string* error);

  Parts parts_;
  std::int64_t nextPts_ = 0;  // samples handed to the encoder
  std::vector<std::int16_t> silence_;
  std::vector<std::uint8_t*> planes_;
  std::vector<std::vector<std::uint8_t>> converted_;
};

}  // namespace orvel
