#pragma once

// One libavcodec video encoder fed with raw pictures of any size and layout:
// they are scaled and converted to what the encoder takes, their fields kept,
// or deinterlaced first, as the plan's field rule says.

#include "viewer/engine/recording/Deinterlacer.h"
#include "viewer/engine/recording/FfmpegHandles.h"
#include "viewer/engine/recording/RawMedia.h"
#include "viewer/engine/recording/RecordingPlan.h"
#include "viewer/engine/recording/SnowSmoother.h"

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
  // The coarsest quantiser the encoder may use, in the quality units
  // (lambda) its packets report; QualityOf reads a packet's, 0 if it has none.
  int CoarsestQuality() const;
  static int QualityOf(const AVPacket* packet);
  // Pictures from now on are smoothed before they are coded, finer than
  // `shrink` pixels (the encoder cannot hold the rate on them as they are:
  // SnowSmoother); 1 codes them as they are.
  void SetSmoothing(int shrink) { smoothing_ = shrink; }
  // How busy the last picture given was, before any smoothing (PictureDetail).
  double LastDetail() const { return detail_; }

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
  // The converted picture in frame_ goes to the encoder: measured, smoothed
  // where asked, sent.
  bool SendPicture(const PacketSink& sink, std::string* error);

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
  int smoothing_ = 1;
  double detail_ = 0;
  SnowSmoother smoother_;
};

}  // namespace orvel
