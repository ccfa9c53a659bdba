/*
 * Wraps a received video sample as a DisplayFrame that keeps the buffer mapped in its original
 * layout and makes an RGB32 QImage only on demand. FromSample maps the buffer and records planes,
 * strides and the YUV matrix; FromImage wraps an existing QImage as a frame that is already
 * converted. Image runs Convert at most once per frame. Every conversion goes through one shared,
 * locked converter that is rebuilt only when the input or output format changes.
 */
#include "viewer/engine/graph/DisplayFrame.h"

#include <optional>

namespace orvel {

namespace {

// The seven formats here must match the list in CapsFormats; any other format gives no layout, so
// Supports and FromSample reject it.
std::optional<PixelLayout> LayoutOf(GstVideoFormat format) {
  switch (format) {
    case GST_VIDEO_FORMAT_I420: return PixelLayout::Planar420;
    case GST_VIDEO_FORMAT_YV12: return PixelLayout::Planar420VU;
    case GST_VIDEO_FORMAT_NV12: return PixelLayout::SemiPlanar420;
    case GST_VIDEO_FORMAT_NV21: return PixelLayout::SemiPlanar420VU;
    case GST_VIDEO_FORMAT_YUY2: return PixelLayout::PackedYUYV;
    case GST_VIDEO_FORMAT_UYVY: return PixelLayout::PackedUYVY;
    case GST_VIDEO_FORMAT_BGRx: return PixelLayout::Rgb32;
    default: return std::nullopt;
  }
}

struct ConverterFree {
  void operator()(GstVideoConverter* c) const { gst_video_converter_free(c); }
};

// Making a converter builds its tables; the software window converts every
// picture of one stream, so the last converter is kept while the format
// stays the same.
class ConverterCache {
 public:
  bool Convert(const GstVideoFrame& in, GstVideoFrame& out) {
    // There is one converter for the whole process, so conversions of different frames take turns.
    std::lock_guard lock(mutex_);
    // A missing converter, or different input or output info, rebuilds it. A failed build leaves
    // it null, and the next call tries again.
    if (!converter_ || !gst_video_info_is_equal(&in.info, &inInfo_) || !gst_video_info_is_equal(&out.info, &outInfo_)) {
      converter_.reset(gst_video_converter_new(const_cast<GstVideoInfo*>(&in.info), &out.info, nullptr));
      inInfo_ = in.info;
      outInfo_ = out.info;
    }
    if (!converter_) return false;
    gst_video_converter_frame(converter_.get(), &in, &out);
    return true;
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<GstVideoConverter, ConverterFree> converter_;
  GstVideoInfo inInfo_{};
  GstVideoInfo outInfo_{};
};

ConverterCache& Converters() {
  static ConverterCache cache;
  return cache;
}

}  // namespace

bool DisplayFrame::Supports(GstVideoFormat format) { return LayoutOf(format).has_value(); }

const char* DisplayFrame::CapsFormats() { return "{ I420, YV12, NV12, NV21, YUY2, UYVY, BGRx }"; }

DisplayFramePtr DisplayFrame::FromSample(SamplePtr sample) {
  if (!sample) return nullptr;
  GstBuffer* buffer = gst_sample_get_buffer(sample.get());
  GstVideoInfo info;
  if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get()))) return nullptr;
  const std::optional<PixelLayout> layout = LayoutOf(GST_VIDEO_INFO_FORMAT(&info));
  if (!layout) return nullptr;
  std::shared_ptr<DisplayFrame> frame(new DisplayFrame);
  // If mapping fails, the frame is dropped with isMapped_ still false, so its destructor does not
  // unmap.
  if (!gst_video_frame_map(&frame->mapped_, &info, buffer, GST_MAP_READ)) return nullptr;
  frame->isMapped_ = true;
  // Holding the sample keeps the mapped buffer alive for the frame's lifetime.
  frame->sample_ = std::move(sample);
  frame->layout_ = *layout;
  frame->width_ = GST_VIDEO_INFO_WIDTH(&info);
  frame->height_ = GST_VIDEO_INFO_HEIGHT(&info);
  frame->planeCount_ = static_cast<int>(GST_VIDEO_FRAME_N_PLANES(&frame->mapped_));
  for (int i = 0; i < frame->planeCount_ && i < 3; ++i)
    frame->planes_[static_cast<std::size_t>(i)] = {
        static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame->mapped_, i)),
        GST_VIDEO_FRAME_PLANE_STRIDE(&frame->mapped_, i)};
  const GstVideoColorimetry& colour = GST_VIDEO_INFO_COLORIMETRY(&info);
  gdouble kr = 0;
  gdouble kb = 0;
  // An unknown matrix keeps the BT.601 defaults; the range is read either way.
  if (gst_video_color_matrix_get_Kr_Kb(colour.matrix, &kr, &kb)) frame->matrix_ = {kr, kb, false};
  frame->matrix_.fullRange = colour.range == GST_VIDEO_COLOR_RANGE_0_255;
  return frame;
}

DisplayFramePtr DisplayFrame::FromImage(QImage image) {
  if (image.isNull()) return nullptr;
  if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
  std::shared_ptr<DisplayFrame> frame(new DisplayFrame);
  frame->layout_ = PixelLayout::Rgb32;
  frame->width_ = image.width();
  frame->height_ = image.height();
  frame->planeCount_ = 1;
  frame->image_ = std::move(image);
  frame->planes_[0] = {frame->image_.constBits(), static_cast<int>(frame->image_.bytesPerLine())};
  // Marking the once flag as done makes Image return image_ as it is, without calling Convert.
  std::call_once(frame->converted_, [] {});  // the picture is its own RGB image
  return frame;
}

DisplayFrame::~DisplayFrame() {
  if (isMapped_) gst_video_frame_unmap(&mapped_);
}

QImage DisplayFrame::Image() const {
  // call_once lets concurrent callers share one conversion; the others wait for it to finish.
  std::call_once(converted_, [this] { image_ = Convert(); });
  return image_;
}

QImage DisplayFrame::Convert() const {
  if (!isMapped_) return {};
  QImage image(width_, height_, QImage::Format_RGB32);
  // The same picture in RGB: size, rate and fields as it came.
  const GstVideoInfo& inInfo = mapped_.info;
  GstVideoInfo outInfo;
  gst_video_info_set_interlaced_format(&outInfo, GST_VIDEO_FORMAT_BGRx, GST_VIDEO_INFO_INTERLACE_MODE(&inInfo),
                                       static_cast<guint>(width_), static_cast<guint>(height_));
  GST_VIDEO_INFO_FPS_N(&outInfo) = GST_VIDEO_INFO_FPS_N(&inInfo);
  GST_VIDEO_INFO_FPS_D(&outInfo) = GST_VIDEO_INFO_FPS_D(&inInfo);
  GST_VIDEO_INFO_PAR_N(&outInfo) = GST_VIDEO_INFO_PAR_N(&inInfo);
  GST_VIDEO_INFO_PAR_D(&outInfo) = GST_VIDEO_INFO_PAR_D(&inInfo);
  // Stride and size follow the QImage, so the converter writes each row exactly where the QImage
  // expects it.
  GST_VIDEO_INFO_PLANE_STRIDE(&outInfo, 0) = static_cast<gint>(image.bytesPerLine());
  GST_VIDEO_INFO_SIZE(&outInfo) = static_cast<gsize>(image.sizeInBytes());
  // The buffer wraps the image's bytes without copying and frees nothing, so the QImage keeps
  // ownership and must outlive the buffer, as it does here.
  BufferPtr outBuffer(gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_NO_SHARE, image.bits(),
                                                  static_cast<gsize>(image.sizeInBytes()), 0,
                                                  static_cast<gsize>(image.sizeInBytes()), nullptr, nullptr));
  GstVideoFrame out;
  if (!gst_video_frame_map(&out, &outInfo, outBuffer.get(), GST_MAP_WRITE)) return {};
  const bool done = Converters().Convert(mapped_, out);
  gst_video_frame_unmap(&out);
  // A failed conversion gives a null image, which Image then keeps.
  return done ? image : QImage();
}

}  // namespace orvel
