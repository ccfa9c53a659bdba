/*
 * Sizes the planes of each raw pixel layout and copies caller-owned pictures and sound into owned
 * buffers that outlive the push call. CopyOf packs the planes one after another with strides of
 * exactly PlaneRowBytes, which drops any row padding in the source. View then exposes that packed
 * buffer again, valid while its bytes are not resized.
 */
#include "viewer/engine/recording/RawMedia.h"

#include <cstring>

namespace orvel {

int PlaneCount(RawVideoFormat format) { return format == RawVideoFormat::I420 ? 3 : 1; }

int PlaneRows(RawVideoFormat format, int plane, int height) {
  // I420 chroma planes are half the height, rounded up: 575 rows give 288.
  if (format == RawVideoFormat::I420 && plane > 0) return (height + 1) / 2;
  return height;
}

int PlaneRowBytes(RawVideoFormat format, int plane, int width) {
  switch (format) {
    case RawVideoFormat::I420: return plane == 0 ? width : (width + 1) / 2;
    case RawVideoFormat::YUY2:
    // Packed 4:2:2 puts two pixels in four bytes, so an odd width rounds up: 719 pixels take 1440
    // bytes.
    case RawVideoFormat::UYVY: return ((width + 1) / 2) * 4;
    case RawVideoFormat::RGB24:
    case RawVideoFormat::BGR24: return width * 3;
    case RawVideoFormat::BGRx: return width * 4;
  }
  return width;
}

VideoFrame VideoFrame::CopyOf(const VideoFrameView& view) {
  VideoFrame frame;
  frame.format = view.format;
  frame.width = view.width;
  frame.height = view.height;
  frame.timestampNs = view.timestampNs;
  frame.fieldOrder = view.fieldOrder;
  const int planes = PlaneCount(view.format);
  // An I420 720 × 576 picture gets offsets 0, 414720 and 518400, and 622080 bytes in all.
  std::size_t total = 0;
  for (int p = 0; p < planes; ++p) {
    frame.offsets[p] = total;
    frame.strides[p] = PlaneRowBytes(view.format, p, view.width);
    total += static_cast<std::size_t>(frame.strides[p]) * static_cast<std::size_t>(PlaneRows(view.format, p, view.height));
  }
  frame.bytes.resize(total);
  for (int p = 0; p < planes; ++p) {
    // A missing source plane stays zero-filled from resize.
    if (!view.planes[p]) continue;
    const int rows = PlaneRows(view.format, p, view.height);
    for (int row = 0; row < rows; ++row)
      std::memcpy(frame.bytes.data() + frame.offsets[p] + static_cast<std::size_t>(row) * frame.strides[p],
                  view.planes[p] + static_cast<std::ptrdiff_t>(row) * view.strides[p],
                  static_cast<std::size_t>(frame.strides[p]));
  }
  return frame;
}

VideoFrameView VideoFrame::View() const {
  VideoFrameView view;
  view.format = format;
  view.width = width;
  view.height = height;
  view.timestampNs = timestampNs;
  view.fieldOrder = fieldOrder;
  for (int p = 0; p < PlaneCount(format); ++p) {
    view.planes[p] = bytes.data() + offsets[p];
    view.strides[p] = strides[p];
  }
  return view;
}

AudioBlock AudioBlock::CopyOf(const AudioBlockView& view, int channels) {
  AudioBlock block;
  block.frames = view.frames;
  block.timestampNs = view.timestampNs;
  // A null pointer or a non-positive count leaves samples empty, while frames still keeps the
  // view's count.
  if (view.samples && view.frames > 0)
    block.samples.assign(view.samples, view.samples + static_cast<std::ptrdiff_t>(view.frames) * channels);
  return block;
}

}  // namespace orvel
