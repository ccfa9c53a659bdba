#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include <gst/video/video.h>

#include "viewer/engine/graph/GstHandles.h"

namespace orvel {

// How a picture's bytes lie in memory, as far as painting it is concerned.
enum class PixelLayout {
  Planar420,      // Y, U and V planes, colour at half size both ways (I420)
  Planar420VU,    // the same with V before U (YV12)
  SemiPlanar420,  // Y plane, then U and V interleaved at half size (NV12)
  SemiPlanar420VU,  // the same with V first (NV21)
  PackedYUYV,     // 4:2:2 in one plane: Y0 U Y1 V (YUY2)
  PackedUYVY,     // 4:2:2 in one plane: U Y0 V Y1 (UYVY)
  Rgb32,          // B G R x bytes, QImage::Format_RGB32
};

// How YUV values map to RGB: the weights of red and blue in the luma and
// whether the values use the whole 0..255 range or the video range.
struct YuvColourMatrix {
  double kr = 0.299;  // BT.601, the matrix of standard-definition television
  double kb = 0.114;
  bool fullRange = false;
};

// One picture as a video sink received it, in the colour format it came in:
// the sink keeps a reference to the buffer instead of converting it, and
// whoever paints decides how to convert (a shader on the GPU, or the RGB
// picture, made from the planes only when someone asks for it). Shared
// read-only between the streaming thread and the main thread.
class DisplayFrame {
 public:
  struct Plane {
    const std::uint8_t* data = nullptr;
    int stride = 0;  // bytes from one line to the next
  };

  // Null when the sample's format is not one of the layouts above.
  static std::shared_ptr<const DisplayFrame> FromSample(SamplePtr sample);
  static std::shared_ptr<const DisplayFrame> FromImage(QImage image);
  static bool Supports(GstVideoFormat format);
  // The formats a sink can take without converting, as a caps string list.
  static const char* CapsFormats();

  ~DisplayFrame();
  DisplayFrame(const DisplayFrame&) = delete;
  DisplayFrame& operator=(const DisplayFrame&) = delete;

  PixelLayout Layout() const { return layout_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int PlaneCount() const { return planeCount_; }
  Plane PlaneAt(int index) const { return planes_[static_cast<std::size_t>(index)]; }
  const YuvColourMatrix& Matrix() const { return matrix_; }

  // The picture as RGB32, converted at the first call and kept.
  QImage Image() const;

 private:
  DisplayFrame() = default;
  QImage Convert() const;

  PixelLayout layout_ = PixelLayout::Rgb32;
  int width_ = 0;
  int height_ = 0;
  int planeCount_ = 0;
  std::array<Plane, 3> planes_{};
  YuvColourMatrix matrix_;
  SamplePtr sample_;  // owns the mapped buffer
  GstVideoFrame mapped_{};
  bool isMapped_ = false;
  mutable std::once_flag converted_;
  mutable QImage image_;  // the RGB picture, once made
};

using DisplayFramePtr = std::shared_ptr<const DisplayFrame>;

}  // namespace orvel
