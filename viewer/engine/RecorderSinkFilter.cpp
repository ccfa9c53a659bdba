/*
 * Builds a bin with up to two branches: pictures go through queue, convert, scale, rate and caps
 * filter into an app sink, and sound through queue, convert, resample and caps filter into
 * another. On the streaming threads, each app sink's callback pulls a sample and maps its memory.
 * It wraps the sample as a view stamped with running time, plus the field order for pictures, and
 * hands it to the attached recorder under the mutex. The memory is unmapped only after the
 * recorder returns, so a view is valid only during that call. Attach may swap the recorder at any
 * time.
 */
#include "viewer/engine/RecorderSinkFilter.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <algorithm>
#include <string>

namespace orvel {

namespace {

// A few pictures (a sixth of a second or so) and a second of sound may wait
// for the converters; beyond that the oldest is dropped.
constexpr guint kQueuedPictures = 4;
constexpr guint kQueuedSoundBlocks = 64;

// Only the buffer count limits the queue; zero bytes and zero time lift those limits. Leaky
// downstream drops the oldest waiting buffer, so a fifth picture pushes out the first of four.
ElementPtr LeakyQueue(guint buffers) {
  ElementPtr queue = MakeElement("queue");
  if (!queue) return queue;
  g_object_set(queue.get(), "max-size-buffers", buffers, "max-size-bytes", 0u, "max-size-time", guint64(0),
               nullptr);
  gst_util_set_object_arg(G_OBJECT(queue.get()), "leaky", "downstream");
  return queue;
}

// With drop off and two buffers at most, a full sink holds back its upstream; the leaky queue
// ahead absorbs that. Signals are off because samples arrive through callbacks.
ElementPtr AppSink() {
  ElementPtr sink = MakeElement("appsink");
  if (!sink) return sink;
  // The time stamps carry the timing; the sink must not wait for the clock
  // nor hold the state change of the graph.
  g_object_set(sink.get(), "sync", FALSE, "async", FALSE, "max-buffers", 2u, "drop", FALSE, "emit-signals", FALSE,
               nullptr);
  return sink;
}

// Returns null when the element cannot be made, so the caller can skip the whole branch.
ElementPtr CapsFilter(const std::string& caps) {
  ElementPtr filter = MakeElement("capsfilter");
  if (!filter) return filter;
  CapsPtr parsed = MakeCaps(caps.c_str());
  g_object_set(filter.get(), "caps", parsed.get(), nullptr);
  return filter;
}

// A buffer with no time stamp yields nothing. Without a time segment, the raw stamp is used as it
// is. A stamp the segment cannot map to running time also yields nothing.
std::optional<std::int64_t> RunningTime(GstSample* sample, GstBuffer* buffer) {
  const GstClockTime pts = GST_BUFFER_PTS(buffer);
  if (!GST_CLOCK_TIME_IS_VALID(pts)) return std::nullopt;
  const GstSegment* segment = gst_sample_get_segment(sample);
  if (!segment || segment->format != GST_FORMAT_TIME) return static_cast<std::int64_t>(pts);
  const guint64 running = gst_segment_to_running_time(segment, GST_FORMAT_TIME, pts);
  if (!GST_CLOCK_TIME_IS_VALID(running)) return std::nullopt;
  return static_cast<std::int64_t>(running);
}

// The fields of a picture as its caps and buffer flags tell them; a picture
// of separate fields (alternate mode) is not woven and counts as progressive.
FieldOrder FieldOrderOf(const GstVideoInfo& info, GstBuffer* buffer) {
  // Interleaved caps are woven, and mixed caps only when the buffer is flagged interlaced. Any
  // other mode counts as progressive.
  switch (GST_VIDEO_INFO_INTERLACE_MODE(&info)) {
    case GST_VIDEO_INTERLACE_MODE_INTERLEAVED: break;
    case GST_VIDEO_INTERLACE_MODE_MIXED:
      if (GST_BUFFER_FLAG_IS_SET(buffer, GST_VIDEO_BUFFER_FLAG_INTERLACED)) break;
      return FieldOrder::Progressive;
    default: return FieldOrder::Progressive;
  }
  // A field order fixed in the caps wins; otherwise the buffer's top-field-first flag decides.
  if (GST_VIDEO_INFO_FIELD_ORDER(&info) == GST_VIDEO_FIELD_ORDER_TOP_FIELD_FIRST) return FieldOrder::TopFirst;
  if (GST_VIDEO_INFO_FIELD_ORDER(&info) == GST_VIDEO_FIELD_ORDER_BOTTOM_FIELD_FIRST) return FieldOrder::BottomFirst;
  return GST_BUFFER_FLAG_IS_SET(buffer, GST_VIDEO_BUFFER_FLAG_TFF) ? FieldOrder::TopFirst : FieldOrder::BottomFirst;
}

// Deleter that lets a unique_ptr give back a pulled sample on every return path.
struct SampleRelease {
  void operator()(GstSample* sample) const {
    if (sample) gst_sample_unref(sample);
  }
};

}  // namespace

RecorderSinkFilter::RecorderSinkFilter(const QString& friendlyName, std::optional<VideoInput> video,
                                       std::optional<AudioSourceFormat> audio)
    : Filter(friendlyName) {
  SetBin(AdoptElement(gst_bin_new(nullptr)));
  if (video) {
    // Any format other than YUY2 is recorded as I420.
    const char* format = video->format == RawVideoFormat::YUY2 ? "YUY2" : "I420";
    videoFormat_ = video->format == RawVideoFormat::YUY2 ? RawVideoFormat::YUY2 : RawVideoFormat::I420;
    ElementPtr queue = LeakyQueue(kQueuedPictures);
    ElementPtr convert = MakeElement("videoconvert");
    ElementPtr scale = MakeElement("videoscale");
    ElementPtr rate = MakeElement("videorate");
    // For I420 at 352 x 288 and 25/1, this gives
    // "video/x-raw,format=I420,width=352,height=288,framerate=25/1".
    ElementPtr caps = CapsFilter("video/x-raw,format=" + std::string(format) + ",width=" + std::to_string(video->width) +
                                 ",height=" + std::to_string(video->height) +
                                 ",framerate=" + std::to_string(video->rate.numerator) + "/" +
                                 std::to_string(video->rate.denominator));
    ElementPtr sink = AppSink();
    // If any element is missing, the branch is left out and the filter has no "Video" pin.
    if (queue && convert && scale && rate && caps && sink) {
      for (const auto* e : {&queue, &convert, &scale, &rate, &caps, &sink}) AddToBin(*e);
      gst_element_link_many(queue.get(), convert.get(), scale.get(), rate.get(), caps.get(), sink.get(), nullptr);
      GstAppSinkCallbacks callbacks{};
      callbacks.new_sample = &RecorderSinkFilter::NewVideoSample;
      // `this` is the callback's user data, so the bin must stop before the filter goes; the
      // destructor sees to that.
      gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks, this, nullptr);
      PadPtr input(gst_element_get_static_pad(queue.get(), "sink"));
      AddStreamPin(QStringLiteral("Video"), PinDirection::Input, PinCategory::None, MediaMajor::Video, input.get());
    }
  }
  if (audio) {
    // Kept so PushAudio can turn a byte count into frames.
    channels_ = audio->channels;
    ElementPtr queue = LeakyQueue(kQueuedSoundBlocks);
    ElementPtr convert = MakeElement("audioconvert");
    ElementPtr resample = MakeElement("audioresample");
    ElementPtr caps = CapsFilter("audio/x-raw,format=S16LE,layout=interleaved,rate=" +
                                 std::to_string(audio->sampleRate) + ",channels=" + std::to_string(audio->channels));
    ElementPtr sink = AppSink();
    if (queue && convert && resample && caps && sink) {
      for (const auto* e : {&queue, &convert, &resample, &caps, &sink}) AddToBin(*e);
      gst_element_link_many(queue.get(), convert.get(), resample.get(), caps.get(), sink.get(), nullptr);
      GstAppSinkCallbacks callbacks{};
      callbacks.new_sample = &RecorderSinkFilter::NewAudioSample;
      gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks, this, nullptr);
      PadPtr input(gst_element_get_static_pad(queue.get(), "sink"));
      AddStreamPin(QStringLiteral("Audio"), PinDirection::Input, PinCategory::None, MediaMajor::Audio, input.get());
    }
  }
}

// Setting the bin to NULL ends its streaming threads first. Only then is the recorder detached.
RecorderSinkFilter::~RecorderSinkFilter() {
  // No streaming thread may call back into a filter that is going away.
  if (Bin()) gst_element_set_state(Bin(), GST_STATE_NULL);
  Attach(nullptr);
}

void RecorderSinkFilter::Attach(MediaRecorder* recorder) {
  // The same mutex guards both pushes, so Attach waits for any push in progress. Once it returns,
  // the old recorder gets no more calls.
  std::lock_guard lock(mutex_);
  recorder_ = recorder;
}

// Returns OK even when nothing is taken, so the branch keeps streaming.
GstFlowReturn RecorderSinkFilter::NewVideoSample(GstAppSink* sink, gpointer self) {
  std::unique_ptr<GstSample, SampleRelease> sample(gst_app_sink_pull_sample(sink));
  if (sample) static_cast<RecorderSinkFilter*>(self)->PushVideo(sample.get());
  return GST_FLOW_OK;
}

GstFlowReturn RecorderSinkFilter::NewAudioSample(GstAppSink* sink, gpointer self) {
  std::unique_ptr<GstSample, SampleRelease> sample(gst_app_sink_pull_sample(sink));
  if (sample) static_cast<RecorderSinkFilter*>(self)->PushAudio(sample.get());
  return GST_FLOW_OK;
}

void RecorderSinkFilter::PushVideo(GstSample* sample) {
  // Counted before any check, so buffers that cannot be read or mapped still count.
  ++videoBuffers_;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstCaps* caps = gst_sample_get_caps(sample);
  GstVideoInfo info;
  if (!buffer || !caps || !gst_video_info_from_caps(&info, caps)) return;
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return;
  VideoFrameView view;
  view.format = videoFormat_;
  view.width = GST_VIDEO_INFO_WIDTH(&info);
  view.height = GST_VIDEO_INFO_HEIGHT(&info);
  // I420 fills three planes and YUY2 only one; more than three are not passed on.
  const int planes = std::min<int>(GST_VIDEO_FRAME_N_PLANES(&frame), 3);
  for (int p = 0; p < planes; ++p) {
    view.planes[std::size_t(p)] = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, p));
    view.strides[std::size_t(p)] = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, p);
  }
  view.timestampNs = RunningTime(sample, buffer);
  view.fieldOrder = FieldOrderOf(info, buffer);
  {
    std::lock_guard lock(mutex_);
    // The lock is held through the recorder's call, so Attach cannot drop a recorder in mid-push.
    if (recorder_) recorder_->PushVideo(view);
  }
  // The mapped planes stay valid until here, after the recorder has returned.
  gst_video_frame_unmap(&frame);
}

void RecorderSinkFilter::PushAudio(GstSample* sample) {
  ++audioBuffers_;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  if (!buffer) return;
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
  AudioBlockView view;
  view.samples = reinterpret_cast<const std::int16_t*>(map.data);
  // Frames are bytes over two times channels: 7680 bytes of stereo make 1920 frames. A zero
  // channel count is treated as one.
  view.frames = static_cast<int>(map.size / (sizeof(std::int16_t) * std::size_t(std::max(channels_, 1))));
  view.timestampNs = RunningTime(sample, buffer);
  {
    std::lock_guard lock(mutex_);
    if (recorder_) recorder_->PushAudio(view);
  }
  gst_buffer_unmap(buffer, &map);
}

}  // namespace orvel
