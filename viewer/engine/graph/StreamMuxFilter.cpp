/*
 * Receives compressed video and sound from two app sinks on streaming threads and turns each
 * buffer into a Packet timed in running-time nanoseconds. Under mutex_, Take feeds the packets
 * into a Muxer that writes through libavformat into the appsrc behind the Output pin. Packets
 * before the first video key picture are dropped, and until the input formats are known packets
 * wait in the Muxer's queue; then the header is written and the queue is flushed. Finish sets a
 * stop time, waits briefly for video to reach it, writes the trailer and ends the output stream.
 * SetOutputType starts over with a fresh Muxer that has no origin.
 */
#include "viewer/engine/graph/StreamMuxFilter.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <gst/app/gstappsrc.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "viewer/engine/graph/FileWriterFilter.h"

namespace orvel {

namespace {

// Size of the write buffer handed to the I/O context.
constexpr int kIoBufferBytes = 32 * 1024;
// Packets kept while the file waits for the sound's format (a second or so).
constexpr std::size_t kMaxWaitingPackets = 200;
// Time base of Packet times, so av_rescale_q converts them to each stream's time base; e.g.
// 40,000,000 ns at 1/25 becomes 1.
constexpr AVRational kNanoseconds{1, 1000000000};
// How long a stop waits for the pictures the card captured before it.
constexpr int kStopWaitMs = 1000;

// The AVI container always gets "avi"; the MPEG container follows the output type, and the MPEG-2
// program stream, like any value not listed, falls through to "vob".
const char* MuxerName(StreamMuxFilter::Container container, MuxOutputType type) {
  if (container == StreamMuxFilter::Container::Avi) return "avi";
  switch (type) {
    case MuxOutputType::Mpeg1System: return "mpeg";
    case MuxOutputType::VideoCD: return "vcd";
    case MuxOutputType::SuperVideoCD: return "svcd";
    case MuxOutputType::Dvd: return "dvd";
    case MuxOutputType::Mpeg2Program: break;
  }
  return "vob";
}

// The fallback stays when the field is absent or is not an int.
int IntField(const GstStructure* s, const char* name, int fallback = 0) {
  int value = fallback;
  gst_structure_get_int(s, name, &value);
  return value;
}

// The stream's codec and format as its caps describe them; false when the
// multiplexer cannot carry it.
bool DescribeVideo(const GstCaps* caps, AVCodecParameters* par, AVRational* rate) {
  // Only the first structure of the caps is read.
  const GstStructure* s = gst_caps_get_structure(caps, 0);
  const std::string name = gst_structure_get_name(s);
  par->codec_type = AVMEDIA_TYPE_VIDEO;
  if (name == "video/mpeg") {
    const int version = IntField(s, "mpegversion");
    // mpegversion 1, 2 and 4 choose the codec; any other version, or none (read as 0), leaves
    // AV_CODEC_ID_NONE and the stream is refused.
    par->codec_id = version == 1 ? AV_CODEC_ID_MPEG1VIDEO : version == 2 ? AV_CODEC_ID_MPEG2VIDEO
                                                          : version == 4 ? AV_CODEC_ID_MPEG4 : AV_CODEC_ID_NONE;
  } else if (name == "video/x-divx") {
    par->codec_id = AV_CODEC_ID_MPEG4;
    par->codec_tag = MKTAG('D', 'X', '5', '0');
  }
  // Caps with any other name keep the id the fresh stream parameters start with, AV_CODEC_ID_NONE,
  // so they are refused too.
  if (par->codec_id == AV_CODEC_ID_NONE) return false;
  // A four-character fourcc field overrides the tag, including the DX50 set for DivX.
  if (const char* fourcc = gst_structure_get_string(s, "fourcc"); fourcc && std::string(fourcc).size() == 4)
    par->codec_tag = MKTAG(fourcc[0], fourcc[1], fourcc[2], fourcc[3]);
  // Missing width, height or bitrate become 0.
  par->width = IntField(s, "width");
  par->height = IntField(s, "height");
  par->bit_rate = IntField(s, "bitrate");
  // A missing, zero or negative frame rate falls back to 25/1; a valid one such as 30000/1001 is
  // kept as it is.
  int num = 25, den = 1;
  gst_structure_get_fraction(s, "framerate", &num, &den);
  *rate = num > 0 && den > 0 ? AVRational{num, den} : AVRational{25, 1};
  return true;
}

// Accepts only MPEG-1 audio or little-endian 16-bit PCM, and only with a positive sample rate.
bool DescribeAudio(const GstCaps* caps, AVCodecParameters* par) {
  const GstStructure* s = gst_caps_get_structure(caps, 0);
  const std::string name = gst_structure_get_name(s);
  par->codec_type = AVMEDIA_TYPE_AUDIO;
  par->sample_rate = IntField(s, "rate");
  // Without a channels field the sound is taken as stereo; the layout is the default one for the
  // count.
  const int channels = IntField(s, "channels", 2);
  av_channel_layout_default(&par->ch_layout, channels);
  if (name == "audio/mpeg" && IntField(s, "mpegversion") == 1) {
    // Layer 3 is MP3; layer 1, layer 2 or no layer field is written as MP2.
    par->codec_id = IntField(s, "layer", 2) == 3 ? AV_CODEC_ID_MP3 : AV_CODEC_ID_MP2;
    par->bit_rate = IntField(s, "bitrate");
    return par->sample_rate > 0;
  }
  if (name == "audio/x-raw") {
    const char* format = gst_structure_get_string(s, "format");
    if (!format || std::string(format) != "S16LE") return false;
    par->codec_id = AV_CODEC_ID_PCM_S16LE;
    par->bits_per_coded_sample = 16;
    // One block is a sample for every channel, e.g. 2 bytes × 2 channels = 4; the bit rate at
    // 48000 Hz stereo is 48000 × 16 × 2 = 1,536,000.
    par->block_align = 2 * channels;
    par->bit_rate = std::int64_t(par->sample_rate) * 16 * channels;
    return par->sample_rate > 0;
  }
  return false;
}

// The buffer's time on the graph's running clock, in nanoseconds.
std::optional<std::int64_t> RunningTime(GstSample* sample, GstClockTime time) {
  // An invalid buffer time gives no value, and Take then skips the buffer.
  if (!GST_CLOCK_TIME_IS_VALID(time)) return std::nullopt;
  const GstSegment* segment = gst_sample_get_segment(sample);
  // Without a time segment the buffer time is used unchanged.
  if (!segment || segment->format != GST_FORMAT_TIME) return std::int64_t(time);
  // A time outside the segment has no running time and yields no value.
  const guint64 running = gst_segment_to_running_time(segment, GST_FORMAT_TIME, time);
  if (!GST_CLOCK_TIME_IS_VALID(running)) return std::nullopt;
  return std::int64_t(running);
}

// A copy of one input buffer's bytes and times, so the sample can be released before the packet is
// queued or written.
struct Packet {
  bool video = true;
  bool key = false;
  std::int64_t pts = 0, dts = 0;  // running time, ns
  std::string data;
};

}  // namespace

// ---------------------------------------------------------------- the file

// One file: the libavformat context writing through an I/O context whose
// bytes go out on the output pin with their positions.
class StreamMuxFilter::Muxer {
 public:
  // Allocation results are checked only in Start, so a Muxer whose contexts failed can never
  // start.
  Muxer(const char* format, GstElement* output) : output_(output) {
    avformat_alloc_output_context2(&context_, nullptr, format, nullptr);
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    // The I/O context is writable and calls IoWrite and IoSeek with this Muxer as opaque.
    io_ = avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, &Muxer::IoWrite, &Muxer::IoSeek);
    if (context_ && io_) {
      // Being seekable lets the muxer go back over earlier bytes; each rewrite is pushed as a new
      // buffer whose offset is the position seeked to.
      io_->seekable = AVIO_SEEKABLE_NORMAL;
      context_->pb = io_;
    }
  }
  // A custom pb is not freed with the format context, so buffer and I/O context are freed here;
  // the buffer is taken from io_ because libavformat may have replaced the one allocated above.
  ~Muxer() {
    if (context_) avformat_free_context(context_);
    if (io_) {
      av_freep(&io_->buffer);
      avio_context_free(&io_);
    }
  }
  Muxer(const Muxer&) = delete;
  Muxer& operator=(const Muxer&) = delete;

  // Starts the file once the streams are known: video from its caps, and
  // sound when a sound format is given.
  bool Start(const GstCaps* videoCaps, const GstCaps* audioCaps) {
    // Once Start fails, Take marks the Muxer failed, so it is never retried.
    if (!context_ || !io_) return false;
    AVStream* video = avformat_new_stream(context_, nullptr);
    AVRational rate{25, 1};
    if (!video || !DescribeVideo(videoCaps, video->codecpar, &rate)) return false;
    // The video time base is one frame period, e.g. 25/1 gives 1/25 s.
    video->time_base = av_inv_q(rate);
    video->avg_frame_rate = rate;
    video_ = video->index;
    if (audioCaps) {
      AVStream* audio = avformat_new_stream(context_, nullptr);
      if (!audio || !DescribeAudio(audioCaps, audio->codecpar)) return false;
      // The sound time base is one sample; the header may change either time base, which is why
      // Write reads it back from the stream.
      audio->time_base = AVRational{1, audio->codecpar->sample_rate};
      audio_ = audio->index;
    }
    // started_ stays false if the header fails, so Finish writes no trailer.
    started_ = avformat_write_header(context_, nullptr) >= 0;
    return started_;
  }

  bool Write(const Packet& p, std::int64_t origin) {
    const int index = p.video ? video_ : audio_;
    // A packet for a stream the file lacks, e.g. sound when Audio was not connected, is skipped
    // and still counts as success.
    if (index < 0) return true;
    AVStream* stream = context_->streams[index];
    AVPacket* packet = av_packet_alloc();
    if (!packet || av_new_packet(packet, int(p.data.size())) < 0) {
      av_packet_free(&packet);
      return false;
    }
    std::copy(p.data.begin(), p.data.end(), packet->data);
    packet->stream_index = index;
    // Times become relative to origin, the dts of the first key picture; e.g. a pts 80 ms after it
    // at time base 1/25 gives 2.
    packet->pts = av_rescale_q(p.pts - origin, kNanoseconds, stream->time_base);
    packet->dts = av_rescale_q(p.dts - origin, kNanoseconds, stream->time_base);
    if (p.key) packet->flags |= AV_PKT_FLAG_KEY;
    // The packet is freed whether or not the write succeeded.
    const bool ok = av_interleaved_write_frame(context_, packet) >= 0;
    av_packet_free(&packet);
    (p.video ? videoPackets_ : audioPackets_) += ok ? 1 : 0;
    return ok;
  }

  // Flushing pushes out through IoWrite the bytes still in the I/O buffer; clearing started_ keeps
  // a second Finish from writing another trailer.
  void Finish() {
    if (started_) av_write_trailer(context_);
    if (io_) avio_flush(io_);
    started_ = false;
  }

  bool Started() const { return started_; }
  std::int64_t videoPackets_ = 0, audioPackets_ = 0;

 private:
  // Each chunk becomes a buffer whose offset is its file position; end_ keeps the furthest
  // position reached, and a refused push reports EIO to libavformat.
  static int IoWrite(void* opaque, std::uint8_t* data, int size) {
    auto* self = static_cast<Muxer*>(opaque);
    GstBuffer* buffer = gst_buffer_new_memdup(data, gsize(size));
    GST_BUFFER_OFFSET(buffer) = guint64(self->position_);
    self->position_ += size;
    self->end_ = std::max(self->end_, self->position_);
    return gst_app_src_push_buffer(GST_APP_SRC(self->output_), buffer) == GST_FLOW_OK ? size : AVERROR(EIO);
  }
  // AVSEEK_FORCE is ignored and AVSEEK_SIZE reports the bytes written without moving; e.g.
  // SEEK_END with offset -4 after 100 bytes moves to 96, and an unknown whence gives -1.
  static std::int64_t IoSeek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<Muxer*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE: return self->end_;
      case SEEK_SET: self->position_ = offset; break;
      case SEEK_CUR: self->position_ += offset; break;
      case SEEK_END: self->position_ = self->end_ + offset; break;
      default: return -1;
    }
    return self->position_;
  }

  // The filter's appsrc, held as a plain pointer; the filter's destructor resets the Muxer first.
  GstElement* output_;
  AVFormatContext* context_ = nullptr;
  AVIOContext* io_ = nullptr;
  std::int64_t position_ = 0, end_ = 0;
  // -1 means the file has no such stream.
  int video_ = -1, audio_ = -1;
  bool started_ = false;

 public:
  // Packets that came before the file could start, and where time begins.
  std::deque<Packet> waiting;
  std::optional<std::int64_t> origin;
  // Once set, Take stops writing into this file; only a fresh Muxer from SetOutputType starts
  // clear.
  bool failed = false;
};

// ---------------------------------------------------------------- the filter

namespace {

// An appsink that accepts only the given caps and neither syncs to the clock nor waits to preroll,
// so packets come as fast as the card makes them.
ElementPtr InputSink(const char* caps) {
  ElementPtr sink = MakeElement("appsink");
  // A failed element is returned empty; the constructor checks for it.
  if (!sink) return sink;
  CapsPtr accepted = MakeCaps(caps);
  // Nothing is dropped: a recording keeps every packet the card made.
  g_object_set(sink.get(), "caps", accepted.get(), "sync", FALSE, "async", FALSE, "max-buffers", 0u, "drop", FALSE,
               nullptr);
  return sink;
}

}  // namespace

StreamMuxFilter::StreamMuxFilter(const QString& friendlyName, Container container)
    : Filter(friendlyName), container_(container) {
  SetBin(AdoptElement(gst_bin_new(nullptr)));
  videoSink_ = InputSink("video/mpeg,systemstream=false;video/x-divx");
  // The AVI kind takes raw 16-bit sound or MPEG audio; the MPEG kind takes only MPEG-1 audio.
  audioSink_ = InputSink(container == Container::Avi ? "audio/x-raw,format=S16LE,layout=interleaved;audio/mpeg"
                                                     : "audio/mpeg,mpegversion=1");
  output_ = MakeElement("appsrc");
  // If an element is missing, the filter gets no pins and no Muxer, and Failed then reports true.
  if (!videoSink_ || !audioSink_ || !output_) return;
  CapsPtr caps = MakeCaps(kMuxedStreamCaps);
  g_object_set(output_.get(), "caps", caps.get(), "is-live", FALSE, "block", FALSE, "max-bytes",
               guint64(64) << 20, nullptr);
  // Byte format, so the buffer offsets IoWrite sets are byte positions.
  gst_util_set_object_arg(G_OBJECT(output_.get()), "format", "bytes");
  for (const auto* e : {&videoSink_, &audioSink_, &output_}) AddToBin(*e);
  // Each sink calls Take on its own streaming thread, with this filter as user data.
  GstAppSinkCallbacks video{};
  video.new_sample = &StreamMuxFilter::OnVideo;
  gst_app_sink_set_callbacks(GST_APP_SINK(videoSink_.get()), &video, this, nullptr);
  GstAppSinkCallbacks audio{};
  audio.new_sample = &StreamMuxFilter::OnAudio;
  gst_app_sink_set_callbacks(GST_APP_SINK(audioSink_.get()), &audio, this, nullptr);
  PadPtr videoPad(gst_element_get_static_pad(videoSink_.get(), "sink"));
  PadPtr audioPad(gst_element_get_static_pad(audioSink_.get(), "sink"));
  PadPtr outPad(gst_element_get_static_pad(output_.get(), "src"));
  AddStreamPin(QStringLiteral("Video"), PinDirection::Input, PinCategory::None, MediaMajor::Mpeg, videoPad.get());
  AddStreamPin(QStringLiteral("Audio"), PinDirection::Input, PinCategory::None, MediaMajor::Audio, audioPad.get());
  AddStreamPin(QStringLiteral("Output"), PinDirection::Output, PinCategory::None, MediaMajor::Mpeg, outPad.get());
  // The default type, MPEG-2 program stream, gives "vob" for the MPEG kind.
  muxer_ = std::make_unique<Muxer>(MuxerName(container_, type_), output_.get());
}

StreamMuxFilter::~StreamMuxFilter() {
  // Streaming stops before the Muxer goes, so no Take can reach a freed Muxer; the lock then waits
  // for any other holder of mutex_.
  if (Bin()) gst_element_set_state(Bin(), GST_STATE_NULL);
  std::lock_guard lock(mutex_);
  muxer_.reset();
}

ControlInterface* StreamMuxFilter::Interface(InterfaceKind kind, PinCategory) {
  // Only the MPEG kind offers output-type settings; the AVI kind answers nullptr for every kind.
  if (kind == InterfaceKind::MuxSettings && container_ == Container::Mpeg) return static_cast<MuxSettings*>(this);
  return nullptr;
}

bool StreamMuxFilter::SetOutputType(int code) {
  // Codes outside Mpeg1System..Dvd are refused.
  if (code < int(MuxOutputType::Mpeg1System) || code > int(MuxOutputType::Dvd)) return false;
  std::lock_guard lock(mutex_);
  type_ = MuxOutputType(code);
  // The old Muxer is freed without a trailer, and its queued packets and counts go with it; the
  // next key picture sets a new origin.
  muxer_ = std::make_unique<Muxer>(MuxerName(container_, type_), output_.get());
  return true;
}

// Forwards the video sink's callback to Take; self is the filter registered with the sink.
GstFlowReturn StreamMuxFilter::OnVideo(GstAppSink* sink, gpointer self) {
  return static_cast<StreamMuxFilter*>(self)->Take(sink, true);
}

GstFlowReturn StreamMuxFilter::OnAudio(GstAppSink* sink, gpointer self) {
  return static_cast<StreamMuxFilter*>(self)->Take(sink, false);
}

// Sound waits for the first key picture; the file starts when the formats
// of every connected input are known.
GstFlowReturn StreamMuxFilter::Take(GstAppSink* sink, bool video) {
  // A missing sample or buffer, a buffer with no running time or one that can't be mapped is
  // skipped; GST_FLOW_OK keeps the sink streaming.
  SamplePtr sample(gst_app_sink_pull_sample(sink));
  GstBuffer* buffer = sample ? gst_sample_get_buffer(sample.get()) : nullptr;
  if (!buffer) return GST_FLOW_OK;
  const auto pts = RunningTime(sample.get(), GST_BUFFER_PTS(buffer));
  if (!pts) return GST_FLOW_OK;
  Packet packet;
  packet.video = video;
  // A buffer is a key picture unless it is marked as a delta unit.
  packet.key = !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
  packet.pts = *pts;
  // Without a dts the pts stands in for it.
  packet.dts = RunningTime(sample.get(), GST_BUFFER_DTS(buffer)).value_or(*pts);
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_FLOW_OK;
  packet.data.assign(reinterpret_cast<const char*>(map.data), map.size);
  gst_buffer_unmap(buffer, &map);

  std::lock_guard lock(mutex_);
  Muxer& m = *muxer_;
  // After Finish or a failure every packet is dropped.
  if (finished_ || m.failed) return GST_FLOW_OK;
  // Once a stop time is set, packets at or past it are dropped; a video one still reports its time
  // so that Finish's wait ends as soon as the pictures reach the stop.
  if (stopAt_ && packet.pts >= *stopAt_) {
    if (video) {
      videoEnd_ = packet.pts;
      videoCame_.notify_all();
    }
    return GST_FLOW_OK;
  }
  if (video) {
    // videoEnd_ is where the picture ends, e.g. pts 1.00 s with a 40 ms duration gives 1.04 s,
    // which Finish compares with the stop time.
    videoEnd_ = packet.pts + std::int64_t(GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0);
    videoCame_.notify_all();
  }
  if (!m.origin) {
    // Only a video key picture may set the origin, as its dts; sound and non-key pictures before
    // it are dropped.
    if (!video || !packet.key) return GST_FLOW_OK;
    m.origin = packet.dts;
  }
  // Packets decoding before the origin, e.g. sound captured just before the key picture, are
  // dropped.
  if (packet.dts < *m.origin) return GST_FLOW_OK;
  if (!m.Started()) {
    m.waiting.push_back(std::move(packet));
    PadPtr videoPad(gst_element_get_static_pad(videoSink_.get(), "sink"));
    PadPtr audioPad(gst_element_get_static_pad(audioSink_.get(), "sink"));
    CapsPtr videoCaps(gst_pad_get_current_caps(videoPad.get()));
    CapsPtr audioCaps(gst_pad_get_current_caps(audioPad.get()));
    // Sound's format is needed only when something is connected to the Audio pin.
    const bool withAudio = PinByName(QStringLiteral("Audio"))->IsConnected();
    const bool ready = videoCaps && (!withAudio || audioCaps);
    // Waiting stops at 200 queued packets: the file then starts with what is known, fails if the
    // video format is still missing, and without sound if only its format is missing.
    if (!ready && m.waiting.size() < kMaxWaitingPackets) return GST_FLOW_OK;
    if (!videoCaps || !m.Start(videoCaps.get(), withAudio ? audioCaps.get() : nullptr)) {
      m.failed = true;
      return GST_FLOW_OK;
    }
    // Once one write fails, the short-circuit skips the rest of the queue.
    for (const Packet& p : m.waiting) m.failed = m.failed || !m.Write(p, *m.origin);
    m.waiting.clear();
    return GST_FLOW_OK;
  }
  if (!m.Write(packet, *m.origin)) m.failed = true;
  return GST_FLOW_OK;
}

void StreamMuxFilter::Finish() {
  {
    std::unique_lock lock(mutex_);
    if (finished_) return;
    // The stop is the bin's current running time; without a valid time or a started file, Finish
    // ends at once.
    const GstClockTime now = gst_element_get_current_running_time(Bin());
    if (GST_CLOCK_TIME_IS_VALID(now) && muxer_ && muxer_->Started()) {
      stopAt_ = std::int64_t(now);
      // The wait releases mutex_ so Take can keep writing pictures from before the stop; it ends
      // when videoEnd_ reaches stopAt_, or after one second.
      videoCame_.wait_for(lock, std::chrono::milliseconds(kStopWaitMs), [this] { return videoEnd_ >= *stopAt_; });
    }
    // From here on Finish returns at once and Take drops everything.
    finished_ = true;
    if (muxer_) muxer_->Finish();
  }
  // End of stream is sent outside the lock, after Muxer::Finish has pushed the file's last bytes.
  gst_app_src_end_of_stream(GST_APP_SRC(output_.get()));
}

std::int64_t StreamMuxFilter::VideoPackets() const {
  std::lock_guard lock(mutex_);
  // Counts belong to the current Muxer, so SetOutputType resets them to 0.
  return muxer_ ? muxer_->videoPackets_ : 0;
}

std::int64_t StreamMuxFilter::AudioPackets() const {
  std::lock_guard lock(mutex_);
  return muxer_ ? muxer_->audioPackets_ : 0;
}

bool StreamMuxFilter::Failed() const {
  std::lock_guard lock(mutex_);
  // Also true when construction left no Muxer.
  return !muxer_ || muxer_->failed;
}

}  // namespace orvel
