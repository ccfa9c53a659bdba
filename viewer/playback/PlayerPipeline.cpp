#include "viewer/playback/PlayerPipeline.h"

#include "viewer/engine/graph/DeinterlaceFilter.h"
#include "viewer/engine/graph/GrowingFileSource.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <QCoreApplication>

#include <algorithm>

namespace orvel::viewer {

namespace {

constexpr std::int64_t kFirstMarginNs = 1000000000;   // one second holds a key frame of our recordings
constexpr std::int64_t kLongestMarginNs = 30000000000;
constexpr int kBusPollMs = 50;
constexpr std::int64_t kLastPictureNs = 1000000;  // a seek to the very end shows the picture before it

std::optional<std::int64_t> StreamTime(GstPad* pad, GstClockTime pts) {
  if (!GST_CLOCK_TIME_IS_VALID(pts)) return std::nullopt;
  GstEvent* event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
  if (!event) return std::nullopt;
  const GstSegment* segment = nullptr;
  gst_event_parse_segment(event, &segment);
  // Media before a moved segment start has a stream time too: the full
  // form gives it instead of "none".
  guint64 t = 0;
  const int sign = gst_segment_to_stream_time_full(segment, GST_FORMAT_TIME, pts, &t);
  gst_event_unref(event);
  if (sign == 0) return std::nullopt;
  return sign > 0 ? static_cast<std::int64_t>(t) : -static_cast<std::int64_t>(t);
}

}  // namespace

// Shared with a streaming thread: what the sink side may let through.
struct PlayerPipeline::ProbeState {
  bool video = true;
  std::atomic<std::int64_t> dropBefore{-1};  // stream time; earlier media is dropped
  std::atomic<bool> watchFirst{false};
  std::atomic<std::int64_t> firstSeen{-1};   // stream time of the first buffer after watchFirst
};

PlayerPipeline::PlayerPipeline(PlayerOptions options) : options_(std::move(options)) {
  EnsureGstInit();
  videoProbe_ = std::make_unique<ProbeState>();
  audioProbe_ = std::make_unique<ProbeState>();
  audioProbe_->video = false;
  busTimer_.setInterval(kBusPollMs);
  QObject::connect(&busTimer_, &QTimer::timeout, [this] { PollBus(); });
}

PlayerPipeline::~PlayerPipeline() {
  busTimer_.stop();
  if (pipeline_) gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
}

namespace {

// The demuxer's segment starts at the point it was asked for, before the
// target; moved to the target (keeping the stream time of every position),
// the sinks play the target at once instead of waiting out the margin.
GstPadProbeReturn MoveSegmentStart(GstPadProbeInfo* info, std::int64_t targetStreamTime) {
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  const GstSegment* original = nullptr;
  gst_event_parse_segment(event, &original);
  if (original->format != GST_FORMAT_TIME) return GST_PAD_PROBE_OK;
  guint64 target = 0;
  if (gst_segment_position_from_stream_time_full(original, GST_FORMAT_TIME, targetStreamTime, &target) != 1 ||
      target <= original->start || (GST_CLOCK_TIME_IS_VALID(original->stop) && target >= original->stop))
    return GST_PAD_PROBE_OK;
  GstSegment moved;
  gst_segment_copy_into(original, &moved);
  moved.time = static_cast<guint64>(targetStreamTime);
  moved.start = target;
  moved.position = target;
  GstEvent* replacement = gst_event_new_segment(&moved);
  gst_event_set_seqnum(replacement, gst_event_get_seqnum(event));
  gst_event_unref(event);
  GST_PAD_PROBE_INFO_DATA(info) = replacement;
  return GST_PAD_PROBE_OK;
}

}  // namespace

GstPadProbeReturn PlayerPipeline::OnBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
  auto* state = static_cast<ProbeState*>(data);
  const std::int64_t dropBefore = state->dropBefore;
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) != GST_EVENT_SEGMENT || dropBefore < 0) return GST_PAD_PROBE_OK;
    return MoveSegmentStart(info, dropBefore);
  }
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  const auto start = StreamTime(pad, GST_BUFFER_PTS(buffer));
  if (!start) return GST_PAD_PROBE_OK;
  if (state->watchFirst.exchange(false)) state->firstSeen = *start;
  if (dropBefore < 0) return GST_PAD_PROBE_OK;
  // The picture or sound that is playing at the target is kept: media
  // ending at or before it is dropped.
  const GstClockTime duration = GST_BUFFER_DURATION(buffer);
  const std::int64_t length = GST_CLOCK_TIME_IS_VALID(duration) ? static_cast<std::int64_t>(duration) : 1000000;
  return *start + length <= dropBefore ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

GstFlowReturn PlayerPipeline::OnSample(GstElement* sink, gpointer self) {
  static_cast<PlayerPipeline*>(self)->Show(SamplePtr(gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 0)));
  return GST_FLOW_OK;
}

// A preroll picture is shown too: that is the picture of a seek in pause.
GstFlowReturn PlayerPipeline::OnPreroll(GstElement* sink, gpointer self) {
  static_cast<PlayerPipeline*>(self)->Show(SamplePtr(gst_app_sink_try_pull_preroll(GST_APP_SINK(sink), 0)));
  return GST_FLOW_OK;
}

void PlayerPipeline::Show(SamplePtr sample) {
  if (!sample) return;
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get()))) return;
  GstBuffer* buffer = gst_sample_get_buffer(sample.get());
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
  const QImage view(map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                    static_cast<qsizetype>(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0)), QImage::Format_RGB32);
  slot_->Store(view.copy(), static_cast<std::int64_t>(GST_BUFFER_PTS(buffer)), -1);
  guint64 streamTime = 0;
  if (gst_segment_to_stream_time_full(gst_sample_get_segment(sample.get()), GST_FORMAT_TIME, GST_BUFFER_PTS(buffer),
                                      &streamTime) > 0)
    pictureStreamTime_ = static_cast<std::int64_t>(streamTime);
  gst_buffer_unmap(buffer, &map);
}

// Recordings keep the fields of interlaced sources; shown woven, anything
// that moves has comb teeth. So the pictures are deinterlaced as the live
// window's are, before the probe: a seek then lands on the picture of a
// field, and the sinks see one picture per field.
PlayerPipeline::Output PlayerPipeline::MakeVideoOutput() {
  GstElement* bin = gst_bin_new(nullptr);
  GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  CapsPtr caps = MakeCaps("video/x-raw,format=BGRx");
  g_object_set(sink, "caps", caps.get(), "emit-signals", TRUE, "max-buffers", 2, "drop", FALSE, nullptr);
  g_signal_connect(sink, "new-sample", G_CALLBACK(&PlayerPipeline::OnSample), this);
  g_signal_connect(sink, "new-preroll", G_CALLBACK(&PlayerPipeline::OnPreroll), this);
  gst_bin_add_many(GST_BIN(bin), convert, sink, nullptr);
  gst_element_link(convert, sink);
  GstElement* entry = convert;
  if (ElementPtr deinterlace = MakeDeinterlaceElement()) {
    gst_bin_add(GST_BIN(bin), deinterlace.get());
    gst_element_link(deinterlace.get(), convert);
    entry = deinterlace.get();
  }
  PadPtr pad(gst_element_get_static_pad(entry, "sink"));
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", pad.get()));
  return {bin, convert};
}

PlayerPipeline::Output PlayerPipeline::MakeAudioOutput() {
  GstElement* bin = gst_bin_new(nullptr);
  GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
  GstElement* resample = gst_element_factory_make("audioresample", nullptr);
  GstElement* sink = gst_element_factory_make(options_.audioSink.c_str(), nullptr);
  if (!sink) sink = gst_element_factory_make("fakesink", nullptr);
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "sync")) g_object_set(sink, "sync", TRUE, nullptr);
  gst_bin_add_many(GST_BIN(bin), convert, resample, sink, nullptr);
  gst_element_link_many(convert, resample, sink, nullptr);
  PadPtr pad(gst_element_get_static_pad(convert, "sink"));
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", pad.get()));
  return {bin, convert};
}

void PlayerPipeline::Watch(GstElement* watched, bool video) {
  PadPtr pad(gst_element_get_static_pad(watched, "sink"));
  gst_pad_add_probe(pad.get(), static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                    &PlayerPipeline::OnBuffer,
                    video ? videoProbe_.get() : audioProbe_.get(), nullptr);
}

// Links a decoded stream to a new output; streams nobody shows go to a
// fake sink, so a file with more streams than outputs still plays.
namespace {
void LinkDecodedPad(GstElement* decoder, GstPad* pad, gpointer data) {
  auto* link = static_cast<std::function<void(GstElement*, GstPad*)>*>(data);
  (*link)(decoder, pad);
}
}  // namespace

bool PlayerPipeline::OpenFile(const QString& path) {
  ElementPtr pipeline = AdoptElement(gst_pipeline_new("player"));
  GstElement* source = gst_element_factory_make("filesrc", nullptr);
  GstElement* decoder = gst_element_factory_make("decodebin", nullptr);
  if (!source || !decoder) {
    error_ = QStringLiteral("GStreamer's file source or decoder is missing");
    return false;
  }
  g_object_set(source, "location", path.toUtf8().constData(), nullptr);
  gst_bin_add_many(GST_BIN(pipeline.get()), source, decoder, nullptr);
  gst_element_link(source, decoder);
  AttachDecoder(decoder, options_.video, true);
  return Build(std::move(pipeline));
}

bool PlayerPipeline::OpenElementary(const QString& videoPath, const QString& audioPath, bool growing) {
  ElementPtr pipeline = AdoptElement(gst_pipeline_new("timeshift-player"));
  const char* sourceFactory = growing && RegisterGrowingFileSource() ? kGrowingFileSourceFactory : "filesrc";
  auto addFile = [&](const QString& path, bool video) {
    GstElement* source = gst_element_factory_make(sourceFactory, nullptr);
    GstElement* decoder = gst_element_factory_make("decodebin", nullptr);
    if (!source || !decoder) return false;
    g_object_set(source, "location", path.toUtf8().constData(), nullptr);
    gst_bin_add_many(GST_BIN(pipeline.get()), source, decoder, nullptr);
    gst_element_link(source, decoder);
    AttachDecoder(decoder, video, !video);
    return true;
  };
  if (!addFile(videoPath, true) || (!audioPath.isEmpty() && !addFile(audioPath, false))) {
    error_ = QStringLiteral("GStreamer's file source or decoder is missing");
    return false;
  }
  return Build(std::move(pipeline));
}

void PlayerPipeline::AttachDecoder(GstElement* decoder, bool wantVideo, bool wantAudio) {
  auto link = std::make_unique<std::function<void(GstElement*, GstPad*)>>(
      [this, wantVideo, wantAudio](GstElement* element, GstPad* pad) {
        CapsPtr caps(gst_pad_get_current_caps(pad));
        if (!caps) caps.reset(gst_pad_query_caps(pad, nullptr));
        const char* name = gst_structure_get_name(gst_caps_get_structure(caps.get(), 0));
        const bool video = g_str_has_prefix(name, "video/");
        const bool audio = g_str_has_prefix(name, "audio/");
        Output made;
        {
          std::lock_guard lock(linkMutex_);
          if (video && wantVideo && !videoLinked_) {
            videoLinked_ = true;
            made = MakeVideoOutput();
          } else if (audio && wantAudio && !audioLinked_) {
            audioLinked_ = true;
            made = MakeAudioOutput();
          }
        }
        GstElement* output = made.bin;
        if (output) {
          Watch(made.watched, video);
        } else {
          output = gst_element_factory_make("fakesink", nullptr);
          g_object_set(output, "sync", FALSE, "async", FALSE, nullptr);
        }
        GstObject* parent = gst_element_get_parent(element);
        gst_bin_add(GST_BIN(parent), output);
        gst_object_unref(parent);
        gst_element_sync_state_with_parent(output);
        PadPtr sinkPad(gst_element_get_static_pad(output, "sink"));
        gst_pad_link(pad, sinkPad.get());
      });
  g_signal_connect(decoder, "pad-added", G_CALLBACK(&LinkDecodedPad), link.get());
  links_.push_back(std::move(link));
}

bool PlayerPipeline::Build(ElementPtr pipeline) {
  pipeline_ = std::move(pipeline);
  if (QCoreApplication::instance()) busTimer_.start();
  videoProbe_->watchFirst = true;
  if (gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE || !WaitForPicture()) {
    PollBus();
    if (error_.isEmpty()) error_ = QStringLiteral("The file cannot be played");
    gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
    pipeline_.reset();
    return false;
  }
  // Some demuxers count the time line from their first pack rather than
  // from the first picture; positions are given from the first picture.
  const std::int64_t first = videoProbe_->firstSeen;
  startOffsetNs_ = videoLinked_ && first > 0 ? first : 0;
  return true;
}

bool PlayerPipeline::WaitForPicture() {
  const GstStateChangeReturn result = gst_element_get_state(
      pipeline_.get(), nullptr, nullptr, static_cast<GstClockTime>(options_.stateTimeoutMs) * GST_MSECOND);
  return result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL;
}

bool PlayerPipeline::Play() {
  if (!pipeline_) return false;
  // Held at the written end: it plays on by itself once the data came.
  if (starved_) return playing_ = true;
  playing_ = gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
  return playing_;
}

// A growing-file source waits (0 %) or has its data again (100 %); the
// clock is held while any of them waits.
void PlayerPipeline::Buffering(const void* source, int percent) {
  if (percent < 100)
    waitingSources_.insert(source);
  else
    waitingSources_.erase(source);
  const bool starved = !waitingSources_.empty();
  if (starved == starved_) return;
  starved_ = starved;
  if (playing_) gst_element_set_state(pipeline_.get(), starved ? GST_STATE_PAUSED : GST_STATE_PLAYING);
}

bool PlayerPipeline::Pause() {
  if (!pipeline_) return false;
  const bool paused = gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
  if (paused) playing_ = false;
  return paused;
}

bool PlayerPipeline::Stop() {
  if (!pipeline_) return false;
  const bool stopped = gst_element_set_state(pipeline_.get(), GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
  if (stopped) {
    playing_ = false;
    starved_ = false;
    waitingSources_.clear();
  }
  return stopped;
}

std::optional<std::int64_t> PlayerPipeline::Position() const {
  gint64 position = 0;
  if (!pipeline_ || !gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &position)) return std::nullopt;
  return std::max<std::int64_t>(0, position - startOffsetNs_);
}

std::optional<std::int64_t> PlayerPipeline::PicturePosition() const {
  const std::int64_t streamTime = pictureStreamTime_;
  if (streamTime < 0) return std::nullopt;
  return std::max<std::int64_t>(0, streamTime - startOffsetNs_);
}

std::optional<std::int64_t> PlayerPipeline::Duration() const {
  gint64 duration = 0;
  if (!pipeline_ || !gst_element_query_duration(pipeline_.get(), GST_FORMAT_TIME, &duration) || duration <= 0)
    return std::nullopt;
  return duration;
}

bool PlayerPipeline::SeekOnce(std::int64_t fileTargetNs, std::int64_t marginNs) {
  videoProbe_->dropBefore = fileTargetNs;
  audioProbe_->dropBefore = fileTargetNs;
  videoProbe_->firstSeen = -1;
  videoProbe_->watchFirst = true;
  const std::int64_t start = std::max<std::int64_t>(0, fileTargetNs - marginNs);
  const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  if (!gst_element_seek(pipeline_.get(), rate_, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, start,
                        GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE))
    return false;
  ended_ = false;
  return WaitForPicture();
}

bool PlayerPipeline::Seek(std::int64_t targetNs) {
  if (!pipeline_) return false;
  // The end of the file shows its last picture.
  const auto duration = Duration();
  if (duration) targetNs = std::min(targetNs, *duration - kLastPictureNs);
  const std::int64_t fileTarget = std::max<std::int64_t>(0, targetNs) + startOffsetNs_;
  while (true) {
    if (!SeekOnce(fileTarget, marginNs_)) return false;
    const std::int64_t first = videoProbe_->firstSeen;
    // Without a video stream, or when the demuxer started early enough, the
    // sinks have dropped everything before the target: done. No picture at
    // all means the demuxer refused a point near the end of its time line.
    const bool early = !videoLinked_ || (first >= 0 && first <= fileTarget);
    if (early || fileTarget - marginNs_ <= 0 || marginNs_ >= kLongestMarginNs) return true;
    const std::int64_t late = first >= 0 ? first - fileTarget : 0;
    marginNs_ = std::max(kFirstMarginNs, marginNs_ * 2 + late);
  }
}

bool PlayerPipeline::SetRate(double rate) {
  if (!pipeline_ || rate <= 0) return false;
  // The new rate starts at the picture shown.
  const std::int64_t position = PicturePosition().value_or(Position().value_or(0));
  rate_ = rate;
  if (!Seek(position)) return false;
  GstQuery* query = gst_query_new_segment(GST_FORMAT_TIME);
  double applied = 0;
  if (gst_element_query(pipeline_.get(), query)) gst_query_parse_segment(query, &applied, nullptr, nullptr, nullptr);
  gst_query_unref(query);
  return applied == rate;
}

void PlayerPipeline::PollBus() {
  if (!pipeline_) return;
  BusPtr bus(gst_element_get_bus(pipeline_.get()));
  while (MessagePtr message{gst_bus_pop(bus.get())}) {
    switch (GST_MESSAGE_TYPE(message.get())) {
      case GST_MESSAGE_EOS:
        ended_ = true;
        if (OnEnd) OnEnd();
        break;
      case GST_MESSAGE_BUFFERING: {
        int percent = 100;
        gst_message_parse_buffering(message.get(), &percent);
        Buffering(GST_MESSAGE_SRC(message.get()), percent);
        break;
      }
      case GST_MESSAGE_ERROR: {
        GError* raw = nullptr;
        gst_message_parse_error(message.get(), &raw, nullptr);
        GErrorPtr error(raw);
        error_ = QString::fromUtf8(error ? error->message : "playback error");
        if (OnError) OnError(error_);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace orvel::viewer
