/*
 * Builds a pass-through video filter whose bin holds one capsfilter fixed to the kind's pixel
 * format. Input and Output are ghost pads on its sink and source pads. A buffer probe on the
 * source pad copies each frame into last_ and hands it to the callback, under the same mutex that
 * LastFrame and SetOnSample take.
 */
#include "viewer/engine/graph/FrameGrabberFilter.h"

#include <gst/video/video.h>

namespace orvel {

namespace {
const char* SubtypeOf(FrameGrabberFilter::Kind kind) {
  switch (kind) {
    case FrameGrabberFilter::Kind::YUY2: return "YUY2";
    case FrameGrabberFilter::Kind::UYVY: return "UYVY";
    // RGB24 breaks out to the shared return below.
    case FrameGrabberFilter::Kind::RGB24: break;
  }
  return "RGB24";
}
}  // namespace

FrameGrabberFilter::FrameGrabberFilter(Kind kind) : Filter(QStringLiteral("Frame Grabber")), kind_(kind) {
  SetBin(AdoptElement(gst_bin_new(nullptr)));
  ElementPtr filter = MakeElement("capsfilter");
  MediaType type;
  type.subtype = QString::fromLatin1(SubtypeOf(kind));
  type.fpsNum = 0;
  CapsPtr caps = type.ToCaps();
  g_object_set(filter.get(), "caps", caps.get(), nullptr);
  AddToBin(filter);
  PadPtr sink(gst_element_get_static_pad(filter.get(), "sink"));
  // Kept in a member so the destructor removes the probe from the same pad.
  probePad_.reset(gst_element_get_static_pad(filter.get(), "src"));
  AddStreamPin(QStringLiteral("Input"), PinDirection::Input, PinCategory::None, MediaMajor::Video, sink.get());
  AddStreamPin(QStringLiteral("Output"), PinDirection::Output, PinCategory::None, MediaMajor::Video,
               probePad_.get());
  probeId_ = gst_pad_add_probe(probePad_.get(), GST_PAD_PROBE_TYPE_BUFFER, &FrameGrabberFilter::Probe, this,
                               nullptr);
}

FrameGrabberFilter::~FrameGrabberFilter() {
  // Stopping the bin first ends streaming, so Keep is not running while the probe is taken off.
  if (Bin()) gst_element_set_state(Bin(), GST_STATE_NULL);
  if (probeId_) gst_pad_remove_probe(probePad_.get(), probeId_);
}

GstPadProbeReturn FrameGrabberFilter::Probe(GstPad* pad, GstPadProbeInfo* info, gpointer self) {
  static_cast<FrameGrabberFilter*>(self)->Keep(pad, GST_PAD_PROBE_INFO_BUFFER(info));
  // The probe only reads the buffer, so it always lets it pass on.
  return GST_PAD_PROBE_OK;
}

void FrameGrabberFilter::Keep(GstPad* pad, GstBuffer* buffer) {
  CapsPtr caps(gst_pad_get_current_caps(pad));
  GstVideoInfo info;
  // Without negotiated caps there is no size to record; the frame is skipped and last_ keeps the
  // previous one.
  if (!caps || !buffer || !gst_video_info_from_caps(&info, caps.get())) return;
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
  GrabbedFrame frame;
  // The subtype comes from the kind, which the capsfilter enforces, not from the caps.
  frame.subtype = QString::fromLatin1(SubtypeOf(kind_));
  frame.width = GST_VIDEO_INFO_WIDTH(&info);
  frame.height = GST_VIDEO_INFO_HEIGHT(&info);
  frame.stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
  frame.bytes = QByteArray(reinterpret_cast<const char*>(map.data), static_cast<qsizetype>(map.size));
  // The bytes now live in the QByteArray copy, so the buffer is unmapped before the lock is taken.
  gst_buffer_unmap(buffer, &map);
  std::lock_guard lock(mutex_);
  last_ = std::move(frame);
  if (onSample_) onSample_(last_);
}

GrabbedFrame FrameGrabberFilter::LastFrame() const {
  std::lock_guard lock(mutex_);
  return last_;
}

void FrameGrabberFilter::SetOnSample(std::function<void(const GrabbedFrame&)> callback) {
  std::lock_guard lock(mutex_);
  onSample_ = std::move(callback);
}

}  // namespace orvel
