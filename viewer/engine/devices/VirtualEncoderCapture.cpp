/*
 * Simulates a capture device whose chip encodes its picture. The live picture is scaled to the
 * stream's size and pulled by an appsink. On that sink's streaming thread it is encoded under a
 * mutex and pushed into an appsrc, whose output a tee hands to both video pins. ApplyFormat turns
 * the chosen format_ into raw caps, compressed caps and streamFormat_, and drops the encoder so
 * the next picture builds one for the new format. Card changes reach Follow through a
 * subscription.
 */
#include "viewer/engine/devices/VirtualEncoderCapture.h"

#include <gst/app/gstappsrc.h>

#include <algorithm>

#include "viewer/engine/devices/VirtualCardProbes.h"

namespace orvel {

namespace {

// The encoder chip keeps about two pictures in hand.
constexpr GstClockTime kEncoderLatency = 80 * GST_MSECOND;

struct StreamKind {
  const char* subtype;
  CardStreamCodec codec;
  const char* fourcc;
};
// Maps a stream subtype to its codec and to the fourcc the encoder is given; the two MPEG-4
// subtypes differ only in fourcc.
constexpr StreamKind kKinds[] = {
    {"MPEG1", CardStreamCodec::Mpeg1, ""},
    {"MPEG2", CardStreamCodec::Mpeg2, ""},
    {"MP4S", CardStreamCodec::Mpeg4, "MP4S"},
    {"DX50", CardStreamCodec::Mpeg4, "DX50"},
};

struct Size {
  int width, height;
};
// The sizes the chip scales to, per kind of stream.
constexpr Size kMpeg1Sizes[] = {{352, 288}, {352, 240}, {320, 240}, {320, 288}, {240, 176}, {160, 120}};
constexpr Size kMpeg2Sizes[] = {{720, 576}, {720, 480}, {640, 480}, {640, 240}, {480, 576}, {480, 480},
                                {352, 288}, {320, 288}, {320, 240}, {160, 120}};
constexpr Size kMpeg4Sizes[] = {{720, 576}, {720, 480}, {640, 480}, {640, 240},
                                {352, 288}, {352, 240}, {320, 240}, {160, 120}};

// Returns null for a subtype that is not in kKinds.
const StreamKind* KindOf(const QString& subtype) {
  for (const auto& k : kKinds)
    if (subtype == QLatin1String(k.subtype)) return &k;
  return nullptr;
}

// The chip's own bit rates: what a VCD, SVCD or DVD carries, and MPEG-4 at
// the rate of the recording profile.
int BitRateFor(CardStreamCodec codec, int width) {
  // Only MPEG-2 looks at the width: 720 wide gets 4000000, 480 gets 2300000 and 352 gets 2000000.
  if (codec == CardStreamCodec::Mpeg1) return 1150000;
  if (codec == CardStreamCodec::Mpeg4) return 2000000;
  if (width >= 640) return 4000000;
  return width >= 480 ? 2300000 : 2000000;
}

// Keeps only sizes no taller than the standard's native height, so where NativeHeight gives 480
// the 576-row sizes are left out.
template <class Sizes>
void AddSizes(std::vector<MediaType>& types, const Sizes& sizes, const char* subtype, long standard) {
  for (const Size& s : sizes)
    if (s.height <= NativeHeight(standard))
      types.push_back(CaptureVideoType(MediaMajor::Mpeg, QString::fromLatin1(subtype), s.width, s.height, standard));
}

// Whether the chip offers a stream of this kind and size.
bool OffersStream(const std::vector<MediaType>& offered, const MediaType& type) {
  // Frame rate is not compared, since the callers set it from the standard themselves.
  return std::any_of(offered.begin(), offered.end(), [&](const MediaType& t) {
    return t.subtype == type.subtype && t.width == type.width && t.height == type.height;
  });
}

}  // namespace

VirtualCardConfig VirtualEncoderCardConfig() {
  VirtualCardConfig c;
  const QString card = QStringLiteral("Wis Virtual MPEG Encoder");
  c.videoName = card + QStringLiteral(" Video Capture");
  c.audioName = card + QStringLiteral(" Audio Capture");
  c.tunerName = card + QStringLiteral(" TV Tuner");
  c.tvAudioName = card + QStringLiteral(" TV Audio");
  c.crossbarName = card + QStringLiteral(" Crossbar");
  c.hardwareEncoder = true;
  return c;
}

VirtualEncoderCapture::VirtualEncoderCapture(const QString& friendlyName, std::shared_ptr<VirtualCard> card)
    : VirtualCardCapture(friendlyName, std::move(card)) {
  SetBin(AdoptElement(gst_bin_new(nullptr)));
  // The picture: drawn, adjusted, scaled to the stream's size, and handed to
  // the encoder.
  ElementPtr scale = AddLivePicture();
  rawCaps_ = MakeElement("capsfilter");
  rawSink_ = MakeElement("appsink");
  // The stream: out of the encoder, to both video pins.
  stream_ = MakeElement("appsrc");
  ElementPtr tee = MakeElement("tee");
  for (const auto* e : {&rawCaps_, &rawSink_, &stream_, &tee}) AddToBin(*e);
  // An encoder that falls behind drops pictures, as a chip does.
  g_object_set(rawSink_.get(), "sync", FALSE, "async", FALSE, "max-buffers", 2u, "drop", TRUE, nullptr);
  // The source is live with the chip's latency. Timestamps come from the encoded buffers rather
  // than from the source, and with block off a push never waits on a full queue.
  g_object_set(stream_.get(), "is-live", TRUE, "do-timestamp", FALSE, "block", FALSE, "min-latency",
               gint64(kEncoderLatency), "max-buffers", guint64(64), nullptr);
  gst_util_set_object_arg(G_OBJECT(stream_.get()), "format", "time");
  gst_util_set_object_arg(G_OBJECT(stream_.get()), "leaky-type", "downstream");
  // Lets the stream run while one of the video pins is not connected.
  g_object_set(tee.get(), "allow-not-linked", TRUE, nullptr);
  gst_element_link_many(scale.get(), rawCaps_.get(), rawSink_.get(), nullptr);
  gst_element_link(stream_.get(), tee.get());
  streamPad_.reset(gst_element_get_static_pad(stream_.get(), "src"));
  // Caps queries coming up from downstream are answered here, so they see the format the chip is
  // set to.
  capsProbe_ = gst_pad_add_probe(streamPad_.get(), GST_PAD_PROBE_TYPE_QUERY_UPSTREAM,
                                 &VirtualEncoderCapture::OnCapsQuery, this, nullptr);
  // The frame number is drawn after scaling and before encoding, so it lands in the encoded
  // picture at the stream's size.
  if (card_->Config().frameMarks) AddMarkProbe(rawCaps_, "src", MarkKind::FrameNumbers);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = &VirtualEncoderCapture::OnPicture;
  gst_app_sink_set_callbacks(GST_APP_SINK(rawSink_.get()), &callbacks, this, nullptr);
  rawPad_.reset(gst_element_get_static_pad(rawSink_.get(), "sink"));
  // Watches for stream-start on the sink so that each run of the graph gets a fresh encoder.
  startProbe_ = gst_pad_add_probe(rawPad_.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
                                  &VirtualEncoderCapture::OnStreamStart, this, nullptr);

  AddAnalogPin(QStringLiteral("Analog Video In"), PinDirection::Input, PinCategory::AnalogVideoIn,
               MediaMajor::AnalogVideo, QStringLiteral("DecoderVideo"));
  AddAnalogPin(QStringLiteral("Analog Audio In"), PinDirection::Input, PinCategory::None, MediaMajor::AnalogAudio,
               QStringLiteral("DecoderAudio"));
  for (const char* name : {"Capture", "Preview"}) {
    PadPtr pad(gst_element_request_pad_simple(tee.get(), "src_%u"));
    // Both pins take a request pad of the same tee and so carry the identical stream; only the
    // first letter tells their categories apart.
    const PinCategory category = name[0] == 'C' ? PinCategory::Capture : PinCategory::Preview;
    AddStreamPin(QString::fromLatin1(name), PinDirection::Output, category, MediaMajor::Mpeg, pad.get());
  }
  ChipSound sound = AddChipSound();
  audioSource_ = std::move(sound.source);
  audioVolume_ = std::move(sound.volume);

  std::vector<MediaType> offered = Capabilities();
  auto mpeg2 = std::find_if(offered.begin(), offered.end(), [](const MediaType& t) { return t.subtype == "MPEG2"; });
  // The first MPEG-2 entry becomes the starting format, with the first entry of any kind as the
  // fallback.
  format_ = mpeg2 != offered.end() ? *mpeg2 : offered.front();
  ApplyFormat();
  // Follow runs once before subscribing, so the picture and sound match the card from the start.
  Follow();
  subscription_ = card_->Subscribe([this] { Follow(); });
}

VirtualEncoderCapture::~VirtualEncoderCapture() {
  // Unsubscribing first keeps card changes from calling Follow during teardown. Stopping the bin
  // before removing the probes ends the streaming that runs them.
  card_->Unsubscribe(subscription_);
  if (Bin()) gst_element_set_state(Bin(), GST_STATE_NULL);
  if (startProbe_) gst_pad_remove_probe(rawPad_.get(), startProbe_);
  if (capsProbe_) gst_pad_remove_probe(streamPad_.get(), capsProbe_);
}

// The stream's format is what the chip is set to, also while stopped (the
// source would answer with the format of its last run).
GstPadProbeReturn VirtualEncoderCapture::OnCapsQuery(GstPad*, GstPadProbeInfo* info, gpointer self) {
  GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
  if (GST_QUERY_TYPE(query) != GST_QUERY_CAPS) return GST_PAD_PROBE_OK;
  auto* capture = static_cast<VirtualEncoderCapture*>(self);
  CardStreamFormat format;
  {
    std::lock_guard lock(capture->mutex_);
    format = capture->streamFormat_;
  }
  CapsPtr caps(VirtualMpegEncoder::CapsOf(format));
  GstCaps* filter = nullptr;
  gst_query_parse_caps(query, &filter);
  // A filter from the asker narrows the answer to what both sides allow.
  if (filter) caps.reset(gst_caps_intersect(filter, caps.get()));
  gst_query_set_caps_result(query, caps.get());
  // Returning handled keeps the query from reaching the appsrc's own caps handling.
  return GST_PAD_PROBE_HANDLED;
}

void VirtualEncoderCapture::Follow() {
  const VirtualPicture picture = card_->Picture();
  pattern_->Set(picture.pattern, 0xff000000u | picture.background, LiveSourcePattern::kWhite);
  ShowCardPicture(picture);
  // The station's tone, or near silence between stations (the frequency is
  // a plain value the generator reads between buffers).
  if (!picture.noiseSound) g_object_set(audioSource_.get(), "freq", picture.toneHz, nullptr);
  // Snow keeps the generator's last tone but plays it near silent; a station plays at the louder
  // level.
  g_object_set(audioVolume_.get(), "volume", picture.noiseSound ? 0.02 : 0.3, nullptr);
}

void VirtualEncoderCapture::ApplyFormat() {
  const StreamKind* kind = KindOf(format_.subtype);
  CardStreamFormat stream;
  stream.codec = kind->codec;
  stream.fourcc = kind->fourcc;
  stream.width = format_.width;
  stream.height = format_.height;
  stream.fpsNum = format_.fpsNum;
  stream.fpsDen = format_.fpsDen;
  stream.bitRate = BitRateFor(kind->codec, format_.width);
  CapsPtr raw(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT,
                                  stream.width, "height", G_TYPE_INT, stream.height, "framerate", GST_TYPE_FRACTION,
                                  stream.fpsNum, stream.fpsDen, nullptr));
  // These caps make the picture branch deliver I420 at the stream's size and frame rate to the
  // appsink.
  g_object_set(rawCaps_.get(), "caps", raw.get(), nullptr);
  CapsPtr compressed(VirtualMpegEncoder::CapsOf(stream));
  g_object_set(stream_.get(), "caps", compressed.get(), nullptr);
  std::lock_guard lock(mutex_);
  streamFormat_ = stream;
  // Dropping the encoder under the lock makes the next picture build a new one from the new
  // streamFormat_. The callbacks never see a half-changed format.
  encoder_.reset();
}

// A new stream (the graph started again) starts the encoder afresh, so the
// first compressed picture is a key picture.
GstPadProbeReturn VirtualEncoderCapture::OnStreamStart(GstPad*, GstPadProbeInfo* info, gpointer self) {
  if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) != GST_EVENT_STREAM_START) return GST_PAD_PROBE_OK;
  auto* capture = static_cast<VirtualEncoderCapture*>(self);
  std::lock_guard lock(capture->mutex_);
  capture->encoder_.reset();
  return GST_PAD_PROBE_OK;
}

GstFlowReturn VirtualEncoderCapture::OnPicture(GstAppSink* sink, gpointer self) {
  auto* capture = static_cast<VirtualEncoderCapture*>(self);
  SamplePtr sample(gst_app_sink_pull_sample(sink));
  GstBuffer* buffer = sample ? gst_sample_get_buffer(sample.get()) : nullptr;
  GstVideoInfo info;
  // A sample without a buffer or readable video caps is skipped rather than reported as an error,
  // so the sink keeps running.
  if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get()))) return GST_FLOW_OK;
  std::lock_guard lock(capture->mutex_);
  // Built lazily from the current format, once a format change or a new stream has dropped the
  // last one.
  if (!capture->encoder_) capture->encoder_ = std::make_unique<VirtualMpegEncoder>(capture->streamFormat_);
  GstAppSrc* out = GST_APP_SRC(capture->stream_.get());
  capture->encoder_->Encode(buffer, info, [&](GstBuffer* compressed) {
    ++capture->encoded_;
    // Each compressed buffer is counted and pushed; the push takes ownership of it.
    gst_app_src_push_buffer(out, compressed);
  });
  return GST_FLOW_OK;
}

std::int64_t VirtualEncoderCapture::PicturesEncoded() const {
  std::lock_guard lock(mutex_);
  return encoded_;
}

// The pin category is ignored: every pin of this device answers with the same interfaces.
ControlInterface* VirtualEncoderCapture::Interface(InterfaceKind kind, PinCategory) {
  switch (kind) {
    case InterfaceKind::StreamFormat: return static_cast<StreamFormatControl*>(this);
    case InterfaceKind::AnalogVideoDecoder: return static_cast<AnalogVideoDecoder*>(this);
    case InterfaceKind::PictureControls: return static_cast<PictureControls*>(this);
    default: return nullptr;
  }
}

std::vector<MediaType> VirtualEncoderCapture::Capabilities() const {
  std::vector<MediaType> types;
  const long standard = card_->Standard();
  // The order matters: MPEG-1, then MPEG-2, then both MPEG-4 kinds, each in its table's order. So
  // front() is an MPEG-1 size whenever one fits.
  AddSizes(types, kMpeg1Sizes, "MPEG1", standard);
  AddSizes(types, kMpeg2Sizes, "MPEG2", standard);
  AddSizes(types, kMpeg4Sizes, "MP4S", standard);
  AddSizes(types, kMpeg4Sizes, "DX50", standard);
  return types;
}

// Only what the chip offers, and only while no picture flows.
bool VirtualEncoderCapture::SetFormat(const MediaType& type) {
  GstState state = GST_STATE_NULL;
  gst_element_get_state(Bin(), &state, nullptr, 0);
  // Only a NULL or READY bin accepts a change; a paused or playing bin keeps its format.
  if (state > GST_STATE_READY) return false;
  const std::vector<MediaType> offered = Capabilities();
  if (!OffersStream(offered, type)) return false;
  format_ = type;
  const MediaType& first = offered.front();
  // The frame rate comes from the first offered type, which is built for the current standard like
  // all the others, not from the caller.
  format_.fpsNum = first.fpsNum;
  format_.fpsDen = first.fpsDen;
  ApplyFormat();
  return true;
}

// A 525-line standard has no 576-line pictures: the stream shrinks with it.
bool VirtualEncoderCapture::SetStandard(long standardBit) {
  // A bit outside the decoder's standards is refused without touching the card.
  if (!(standardBit & kVirtualDecoderStandards)) return false;
  card_->SetStandard(standardBit);
  const std::vector<MediaType> offered = Capabilities();
  MediaType next = format_;
  if (!OffersStream(offered, format_)) {
    auto same = std::find_if(offered.begin(), offered.end(), [&](const MediaType& t) { return t.subtype == next.subtype; });
    // Example: MPEG-2 720x576 is no longer offered under a standard of native height 480, so the
    // first fitting MPEG-2 entry, 720x480, is taken. A kind with no fitting size falls back to the
    // first offered entry.
    next = same != offered.end() ? *same : offered.front();
  }
  next.fpsNum = offered.front().fpsNum;
  next.fpsDen = offered.front().fpsDen;
  // A running stream keeps its format when the new standard leaves it as it is.
  if (next.width == format_.width && next.height == format_.height && next.fpsNum == format_.fpsNum &&
      next.fpsDen == format_.fpsDen)
    return true;
  format_ = next;
  ApplyFormat();
  return true;
}

}  // namespace orvel
