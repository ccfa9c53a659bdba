#pragma once

#include <gst/gst.h>
#include <gst/video/video.h>

#include <functional>
#include <memory>

namespace orvel {

// The compressed formats the virtual encoder card makes.
enum class CardStreamCodec { Mpeg1, Mpeg2, Mpeg4 };

struct CardStreamFormat {
  CardStreamCodec codec = CardStreamCodec::Mpeg2;
  int width = 720;
  int height = 576;
  int fpsNum = 25;
  int fpsDen = 1;
  int bitRate = 4000000;
  const char* fourcc = "";  // MPEG-4 in AVI: "MP4S" or "DX50"

  bool operator==(const CardStreamFormat&) const = default;
};

// The virtual card's hardware encoder: raw I420 pictures in, one compressed
// picture out for each, with the picture's time stamp (no B pictures, so
// the stream's order is the pictures' order). Made with libavcodec, once,
// inside the card: what leaves the card is this stream. Streaming thread
// only, apart from construction.
class VirtualMpegEncoder {
 public:
  explicit VirtualMpegEncoder(const CardStreamFormat& format);
  ~VirtualMpegEncoder();
  VirtualMpegEncoder(const VirtualMpegEncoder&) = delete;
  VirtualMpegEncoder& operator=(const VirtualMpegEncoder&) = delete;

  bool IsOpen() const;
  // Encodes one picture; `deliver` receives each compressed picture (key
  // pictures without the delta flag).
  bool Encode(GstBuffer* picture, const GstVideoInfo& info, const std::function<void(GstBuffer*)>& deliver);

  // The caps of the stream this encoder makes.
  static GstCaps* CapsOf(const CardStreamFormat& format);

 private:
  struct Codec;
  std::unique_ptr<Codec> codec_;
};

}  // namespace orvel
