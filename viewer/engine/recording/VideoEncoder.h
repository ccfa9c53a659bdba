#pragma once

// One libavcodec video encoder fed with raw pictures of any size and layout:
// they are scaled and converted to what the encoder takes, their fields kept,
// or deinterlaced first, as the plan's field rule says.

#include "viewer/engine/recording/Deinterlacer.h"
#include "viewer/engine/recording/FfmpegHandles.h"
#include "viewer/engine/recording/RawMedia.h"
#include "viewer/engine/recording/RecordingPlan.h"

#include <functional>
#include <memory>
#include <string>

namespace orvel {

// Receives each encoded packet (time stamps in the encoder's time base); false
// stops the encoding (the write failed).
using PacketSink = std::function<bool(AVPacket* packet)>;

class VideoEncoder {
 public:
  // globalHeader: the multiplexer wants codec headers out of band.
  static std::unique_ptr<VideoEncoder> Create(const VideoPlan& plan, bool globalHeader, std::string* error);

  const AVCodecContext* Context() const { return context_.get(); }
  // For the settings an open encoder reads again for each picture (EffortLadder).
  AVCodecContext* TunableContext() { return context_.get(); }
  // Encodes a picture at `slot` (frames from the start).
  bool Encode(const VideoFrameView& picture, std::int64_t slot, const PacketSink& sink, std::string* error);
  // Encodes the last picture again at `slot` (filling a gap).
  bool Repeat(std::int64_t slot, const PacketSink& sink, std::string* error);
  // Drains the pictures held back (deinterlacer, B-frames, look-ahead).
  bool Flush(const PacketSink& sink, std::string* error);
  bool HasPicture() const { return hasPicture_; }

  struct Parts {
    VideoPlan plan;
    ff::CodecContextPtr context;
    ff::FramePtr frame;
    ff::PacketPtr packet;
  };
  explicit VideoEncoder(Parts parts);  // use Create()

 private:
  bool EncodeDeinterlaced(const VideoFrameView& picture, FieldOrder order, std::int64_t slot,
                          const PacketSink& sink, std::string* error);
  bool EncodeProgressive(const AVFrame* picture, const PacketSink& sink, std::string* error);
  bool FinishDeinterlacing(const PacketSink& sink, std::string* error);
  bool Send(const AVFrame* frame, const PacketSink& sink, std::string* error);

  VideoPlan plan_;
  ff::CodecContextPtr context_;
  ff::FramePtr frame_;    // the converted picture, kept for repeats
  ff::PacketPtr packet_;
  ff::SwsPtr scaler_;
  ff::SwsPtr fieldScaler_;                     // one field at a time
  std::unique_ptr<Deinterlacer> deinterlacer_;
  ff::FramePtr interlaced_;                    // the deinterlacer's input, kept for repeats
  ff::SwsPtr unpacker_;                        // source layout to the deinterlacer's
  bool hasPicture_ = false;
};

}  // namespace orvel
