#include "viewer/engine/graph/VideoSinkFilter.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

namespace orvel {

namespace {
constexpr guint kQueuedBuffers = 4;  // two pictures, or the two fields of each of two pictures
}  // namespace

VideoSinkFilter::VideoSinkFilter(const QString& friendlyName)
    : Filter(friendlyName), slot_(std::make_shared<FrameSlot>()) {
  SetBin(AdoptElement(gst_bin_new(nullptr)));
  ElementPtr queue = MakeElement("queue");
  ElementPtr convert = MakeElement("videoconvert");
  appsink_ = MakeElement("appsink");
  if (!queue || !convert || !appsink_) return;
  // A window that falls behind sees the newest pictures, never a backlog. A
  // deinterlacer hands over both fields of a picture at once, each to be
  // shown at its own time, so the queue holds two pictures' fields: with
  // room for one only, the next picture arriving while the second field
  // waits for its time pushed a field out.
  g_object_set(queue.get(), "max-size-buffers", kQueuedBuffers, "max-size-bytes", 0, "max-size-time", guint64(0),
               "leaky", 2, nullptr);
  // The pictures stay in the source's own format when it is one the window
  // paints directly (YUV planes go to the GPU as they are); the converter
  // works only for other formats. BGRx is QImage::Format_RGB32 in memory on
  // little-endian machines.
  CapsPtr caps = MakeCaps((QByteArray("video/x-raw,format=") + DisplayFrame::CapsFormats()).constData());
  g_object_set(appsink_.get(), "caps", caps.get(), "emit-signals", TRUE, "max-buffers", 2, "drop", TRUE,
               "sync", TRUE, nullptr);
  AddToBin(queue);
  AddToBin(convert);
  AddToBin(appsink_);
  gst_element_link_many(queue.get(), convert.get(), appsink_.get(), nullptr);
  sampleHandler_ = g_signal_connect(appsink_.get(), "new-sample", G_CALLBACK(&VideoSinkFilter::OnNewSample), this);
  inputPad_.reset(gst_element_get_static_pad(queue.get(), "sink"));
  probeId_ = gst_pad_add_probe(inputPad_.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
                               &VideoSinkFilter::OnInputEvent, this, nullptr);
  AddStreamPin(QStringLiteral("Input"), PinDirection::Input, PinCategory::None, MediaMajor::Video,
               inputPad_.get());
}

VideoSinkFilter::~VideoSinkFilter() {
  // No callback may run once this object is gone: stop streaming first.
  if (Bin()) gst_element_set_state(Bin(), GST_STATE_NULL);
  if (sampleHandler_) g_signal_handler_disconnect(appsink_.get(), sampleHandler_);
  if (probeId_) gst_pad_remove_probe(inputPad_.get(), probeId_);
}

GstPadProbeReturn VideoSinkFilter::OnInputEvent(GstPad*, GstPadProbeInfo* info, gpointer self) {
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
  GstCaps* caps = nullptr;
  gst_event_parse_caps(event, &caps);
  GstVideoInfo video;
  if (caps && gst_video_info_from_caps(&video, caps)) {
    const QString format = QString::fromLatin1(gst_video_format_to_string(GST_VIDEO_INFO_FORMAT(&video)));
    static_cast<VideoSinkFilter*>(self)->slot_->SetInput(MediaType::SubtypeOfGstFormat(format),
                                                         GST_VIDEO_INFO_WIDTH(&video),
                                                         GST_VIDEO_INFO_HEIGHT(&video));
  }
  return GST_PAD_PROBE_OK;
}

GstFlowReturn VideoSinkFilter::OnNewSample(GstElement* sink, gpointer self) {
  SamplePtr sample(gst_app_sink_pull_sample(GST_APP_SINK(sink)));
  GstBuffer* buffer = sample ? gst_sample_get_buffer(sample.get()) : nullptr;
  if (!buffer) return GST_FLOW_OK;
  const std::int64_t pts = GST_BUFFER_PTS_IS_VALID(buffer) ? std::int64_t(GST_BUFFER_PTS(buffer)) : -1;
  const std::int64_t number =
      GST_BUFFER_OFFSET_IS_VALID(buffer) ? std::int64_t(GST_BUFFER_OFFSET(buffer)) : -1;
  // The frame keeps the buffer: no copy and no conversion here.
  DisplayFramePtr frame = DisplayFrame::FromSample(std::move(sample));
  if (frame) static_cast<VideoSinkFilter*>(self)->slot_->Store(std::move(frame), pts, number);
  return GST_FLOW_OK;
}

}  // namespace orvel
