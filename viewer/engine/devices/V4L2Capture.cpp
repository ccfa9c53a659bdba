#include "viewer/engine/devices/V4L2Capture.h"

#include "viewer/engine/devices/BroadcastLandscape.h"
#include "viewer/engine/devices/PcmCaptureFormats.h"
#include "viewer/engine/devices/V4L2Mapping.h"
#include "viewer/engine/devices/V4L2StreamFormats.h"

#include <algorithm>

namespace orvel {

namespace {

constexpr int kAnalogWidth = 720;
constexpr int k525LineHeight = 480;
constexpr int k625LineHeight = 576;
constexpr int kMinimumSize = 16;

uint32_t ControlOf(PictureProperty property) {
  switch (property) {
    case PictureProperty::Brightness: return V4L2_CID_BRIGHTNESS;
    case PictureProperty::Contrast: return V4L2_CID_CONTRAST;
    case PictureProperty::Hue: return V4L2_CID_HUE;
    case PictureProperty::Saturation: return V4L2_CID_SATURATION;
    case PictureProperty::Sharpness: return V4L2_CID_SHARPNESS;
  }
  return 0;
}

GstPad* RequestTeePad(const ElementPtr& tee) { return gst_element_request_pad_simple(tee.get(), "src_%u"); }

}  // namespace

// ---------------------------------------------------------------- video capture

V4L2VideoCapture::V4L2VideoCapture(const QString& friendlyName, std::shared_ptr<V4L2Card> card)
    : VideoCaptureFilter(friendlyName), card_(std::move(card)) {
  EnsureGstInit();
  SetBin(AdoptElement(gst_bin_new(nullptr)));
  capsFilter_ = MakeElement("capsfilter");
  ElementPtr tee = MakeElement("tee");
  for (const auto* e : {&capsFilter_, &tee}) AddToBin(*e);
  g_object_set(tee.get(), "allow-not-linked", TRUE, nullptr);
  gst_element_link(capsFilter_.get(), tee.get());
  NewSource();
  card_->SetCaptureStream(this);
  V4L2Device* video = card_->Video();
  if (video) {
    const std::vector<uint32_t> formats = video->PixelFormats();
    const auto has = [&](auto named) {
      return std::any_of(formats.begin(), formats.end(), [&](uint32_t f) { return !named(f).isEmpty(); });
    };
    compressed_ = has(CompressedSubtypeOf) && !has(SubtypeOfPixelFormat);
  }

  AddAnalogPin(QStringLiteral("Analog Video In"), PinDirection::Input, PinCategory::AnalogVideoIn,
               MediaMajor::AnalogVideo, QStringLiteral("DecoderVideo"));
  AddAnalogPin(QStringLiteral("Analog Audio In"), PinDirection::Input, PinCategory::None, MediaMajor::AnalogAudio,
               QStringLiteral("DecoderAudio"));
  for (const char* name : {"Capture", "Preview"}) {
    PadPtr pad(RequestTeePad(tee));
    AddStreamPin(QString::fromLatin1(name), PinDirection::Output,
                 name[0] == 'C' ? PinCategory::Capture : PinCategory::Preview,
                 compressed_ ? MediaMajor::Mpeg : MediaMajor::Video, pad.get());
  }
  if (compressed_) AddEncoderSound();

  analog_ = video && !video->Standards().empty();
  const std::vector<MediaType> offered = Capabilities();
  format_.hasVideoInfo = true;
  format_.subtype = QStringLiteral("YUY2");
  if (!offered.empty() && std::none_of(offered.begin(), offered.end(),
                                       [](const MediaType& t) { return t.subtype == QLatin1String("YUY2"); }))
    format_.subtype = offered.front().subtype;
  const Size size = NativeSize();
  format_.width = size.width;
  format_.height = size.height;
  if (compressed_ && !offered.empty()) format_ = offered.front();
  ApplyCaps();
}

// The encoder card's sound, from its own ALSA device, as the third output.
void V4L2VideoCapture::AddEncoderSound() {
  const QString device = card_->Info().soundDevice;
  if (device.isEmpty()) return;
  ElementPtr source = MakeElement("alsasrc");
  ElementPtr convert = MakeElement("audioconvert");
  ElementPtr resample = MakeElement("audioresample");
  ElementPtr caps = MakeElement("capsfilter");
  ElementPtr tee = MakeElement("tee");
  if (!source || !convert || !resample || !caps || !tee) return;
  for (const auto* e : {&source, &convert, &resample, &caps, &tee}) AddToBin(*e);
  g_object_set(source.get(), "device", device.toLocal8Bit().constData(), nullptr);
  CapsPtr pcm = ChipSoundType().ToCaps();
  g_object_set(caps.get(), "caps", pcm.get(), nullptr);
  g_object_set(tee.get(), "allow-not-linked", TRUE, nullptr);
  gst_element_link_many(source.get(), convert.get(), resample.get(), caps.get(), tee.get(), nullptr);
  PadPtr pad(RequestTeePad(tee));
  AddStreamPin(QStringLiteral("Audio"), PinDirection::Output, PinCategory::Capture, MediaMajor::Audio, pad.get());
}

// v4l2src keeps the video standard it found when it first opened the node and
// sets it again at each start: after a change of standard a new one starts.
// It takes the state of the graph around it; in a running graph its time
// stamps go on from the graph's clock, so a recording sees a short gap.
void V4L2VideoCapture::NewSource() {
  if (source_) {
    gst_element_set_state(source_.get(), GST_STATE_NULL);
    gst_bin_remove(GST_BIN(Bin()), source_.get());
  }
  source_ = card_->MakeCaptureSource();
  if (!source_) return;
  AddToBin(source_);
  gst_element_link(source_.get(), capsFilter_.get());
  gst_element_sync_state_with_parent(source_.get());
}

// The state is read under the element's lock: a bin may be changing it from
// a thread of its own.
bool V4L2VideoCapture::Streaming() const {
  if (!source_) return false;
  GstState state = GST_STATE_NULL;
  gst_element_get_state(source_.get(), &state, nullptr, 0);
  return state != GST_STATE_NULL;
}

// The element gives the driver's buffers back when it stops (or orphans those
// still held downstream), which lets the driver take the change. Its state
// is locked meanwhile: a graph still on its way to playing (a bin finishes
// that from a thread of its own) would start it again under the change.
void V4L2VideoCapture::StopStreaming() {
  if (!source_) return;
  gst_element_set_locked_state(source_.get(), TRUE);
  gst_element_set_state(source_.get(), GST_STATE_NULL);
}

V4L2VideoCapture::~V4L2VideoCapture() {
  card_->ForgetCaptureStream(this);
  if (Bin()) gst_element_set_state(Bin(), GST_STATE_NULL);
}

V4L2VideoCapture::Size V4L2VideoCapture::NativeSize() const {
  V4L2Device* video = card_->Video();
  if (analog_) {
    const auto id = video->Standard();
    return {kAnalogWidth, id && (*id & V4L2_STD_525_60) ? k525LineHeight : k625LineHeight};
  }
  // A camera or digital grabber: the size it stands at.
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (video && video->Call(VIDIOC_G_FMT, &format, "VIDIOC_G_FMT"))
    return {int(format.fmt.pix.width), int(format.fmt.pix.height)};
  return {kAnalogWidth, k625LineHeight};
}

void V4L2VideoCapture::SetRate(MediaType& type) const { SetStandardFrameRate(type, Standard()); }

void V4L2VideoCapture::ApplyCaps() {
  SetRate(format_);
  CapsPtr gstCaps = compressed_ ? CompressedCaps(format_) : format_.ToCaps();
  // The rate of raw pictures is the driver's own (a camera's, or the
  // standard's): v4l2src reads it from the driver. Fixed here, it refused
  // the stream whenever the driver stood on a standard of the other rate
  // than the one read when the caps were made (seen on vivid after time
  // shifting); only format and size are fixed.
  if (gstCaps && !compressed_) gst_structure_remove_field(gst_caps_get_structure(gstCaps.get(), 0), "framerate");
  if (gstCaps) g_object_set(capsFilter_.get(), "caps", gstCaps.get(), nullptr);
}

ControlInterface* V4L2VideoCapture::Interface(InterfaceKind kind, PinCategory) {
  switch (kind) {
    case InterfaceKind::StreamFormat: return static_cast<StreamFormatControl*>(this);
    case InterfaceKind::AnalogVideoDecoder: return analog_ ? static_cast<AnalogVideoDecoder*>(this) : nullptr;
    case InterfaceKind::PictureControls: return static_cast<PictureControls*>(this);
    default: return nullptr;
  }
}

// Each MPEG kind the node offers at the sizes its driver makes.
std::vector<MediaType> V4L2VideoCapture::CompressedCapabilities() const {
  std::vector<MediaType> types;
  V4L2Device* video = card_->Video();
  const Size native = NativeSize();
  for (uint32_t fourcc : video->PixelFormats()) {
    const QString subtype = CompressedSubtypeOf(fourcc);
    if (subtype.isEmpty()) continue;
    for (MediaType t : CompressedCandidates(subtype, native.width, native.height)) {
      if (!video->AcceptsFormat(fourcc, t.width, t.height)) continue;
      SetRate(t);
      types.push_back(t);
    }
  }
  return types;
}

std::vector<MediaType> V4L2VideoCapture::Capabilities() const {
  std::vector<MediaType> types;
  V4L2Device* video = card_->Video();
  if (!video) return types;
  if (compressed_) return CompressedCapabilities();
  const Size size = NativeSize();
  for (uint32_t fourcc : video->PixelFormats()) {
    const QString subtype = SubtypeOfPixelFormat(fourcc);
    if (subtype.isEmpty()) continue;
    if (std::any_of(types.begin(), types.end(), [&](const MediaType& t) { return t.subtype == subtype; })) continue;
    types.push_back(CaptureVideoType(MediaMajor::Video, subtype, size.width, size.height, Standard()));
  }
  return types;
}

// v4l2src reports a vanished device as a read error like any other; the
// control handle on the same node knows better.
bool V4L2VideoCapture::DeviceGone() const {
  V4L2Device* video = card_->Video();
  return video && video->Gone();
}

bool V4L2VideoCapture::SetFormat(const MediaType& type) {
  const uint32_t fourcc = compressed_ ? CompressedPixelFormatOf(type.subtype) : PixelFormatOfSubtype(type.subtype);
  V4L2Device* video = card_->Video();
  if (!video || fourcc == 0) return false;
  MediaType next = format_;
  next.subtype = type.subtype;
  if (type.hasVideoInfo) {
    const Size native = NativeSize();
    if (type.width < kMinimumSize || type.width > native.width || type.height < kMinimumSize ||
        type.height > native.height)
      return false;
    next.width = type.width;
    next.height = type.height;
  }
  // The driver says whether it scales to this size in this format.
  if (!video->AcceptsFormat(fourcc, next.width, next.height)) return false;
  format_ = next;
  ApplyCaps();
  return true;
}

long V4L2VideoCapture::AvailableStandards() const {
  V4L2Device* video = card_->Video();
  long bits = 0;
  if (video)
    for (const v4l2_standard& s : video->Standards()) bits |= StandardBitsOf(s.id);
  return bits;
}

long V4L2VideoCapture::Standard() const {
  if (!analog_) return 0;
  const auto id = card_->Video()->Standard();
  return id ? StandardBitsOf(*id) : 0;
}

bool V4L2VideoCapture::SetStandard(long standardBit) {
  V4L2Device* video = card_->Video();
  const uint64_t id = V4L2StandardsOf(standardBit);
  if (!video || id == 0) return false;
  const bool streaming = Streaming();
  if (streaming) StopStreaming();
  const bool taken = video->SetStandard(id);
  if (taken) FollowStandard();
  if (taken || streaming) NewSource();
  return taken;
}

void V4L2VideoCapture::FollowStandard() {
  if (!analog_) return;
  const Size native = NativeSize();
  format_.width = std::min(format_.width, native.width);
  // A full-height picture follows the new standard; a smaller one stays.
  const bool fullHeight = format_.height == k625LineHeight || format_.height == k525LineHeight;
  format_.height = fullHeight ? native.height : std::min(format_.height, native.height);
  ApplyCaps();
}

bool V4L2VideoCapture::HorizontalLocked() const {
  V4L2Device* video = card_->Video();
  if (!video) return false;
  const auto status = video->InputStatus();
  if (!status) return false;
  return !(*status & (V4L2_IN_ST_NO_POWER | V4L2_IN_ST_NO_SIGNAL | V4L2_IN_ST_NO_H_LOCK));
}

std::optional<PictureRange> V4L2VideoCapture::Range(PictureProperty property) const {
  V4L2Device* video = card_->Video();
  const auto query = video ? video->QueryControl(ControlOf(property)) : std::nullopt;
  if (!query) return std::nullopt;
  return PictureRange{query->minimum, query->maximum, std::max(query->step, 1), query->default_value};
}

std::optional<int> V4L2VideoCapture::Value(PictureProperty property) const {
  if (!Range(property)) return std::nullopt;
  return card_->Video()->Control(ControlOf(property));
}

bool V4L2VideoCapture::SetValue(PictureProperty property, int value) {
  const auto range = Range(property);
  if (!range || value < range->min || value > range->max) return false;
  V4L2Device* video = card_->Video();
  if (!video->SetControl(ControlOf(property), value)) return false;
  const auto now = video->Control(ControlOf(property));
  return now && *now == value;
}

// ---------------------------------------------------------------- audio capture

class V4L2AudioCapture::Line : public AudioInputMixer {
 public:
  explicit Line(V4L2AudioCapture& owner) : owner_(owner) {}
  bool Enabled() const override { return true; }  // the device has this one line
  bool SetEnabled(bool on) override { return on; }
  double MixLevel() const override { return level_; }
  bool SetMixLevel(double level) override {
    if (level < 0 || level > 1) return false;
    level_ = level;
    if (owner_.volume_) g_object_set(owner_.volume_.get(), "volume", level_, nullptr);
    return true;
  }

 private:
  V4L2AudioCapture& owner_;
  double level_ = 1.0;
};

V4L2AudioCapture::V4L2AudioCapture(const QString& friendlyName, const QString& alsaDevice, int latencyMs)
    : Filter(friendlyName), device_(alsaDevice) {
  EnsureGstInit();
  SetBin(AdoptElement(gst_bin_new(nullptr)));
  source_ = MakeElement("alsasrc");
  ElementPtr convert = MakeElement("audioconvert");
  ElementPtr resample = MakeElement("audioresample");
  volume_ = MakeElement("volume");
  capsFilter_ = MakeElement("capsfilter");
  ElementPtr tee = MakeElement("tee");
  for (const auto* e : {&source_, &convert, &resample, &volume_, &capsFilter_, &tee}) AddToBin(*e);
  if (source_) {
    // The buffer holds the latency asked for; the device is read in quarters
    // of it, so a late read still finds room.
    const gint64 bufferUs = gint64(std::max(latencyMs, 10)) * 1000;
    g_object_set(source_.get(), "device", device_.toLocal8Bit().constData(), "buffer-time", bufferUs,
                 "latency-time", bufferUs / 4, nullptr);
  }
  g_object_set(tee.get(), "allow-not-linked", TRUE, nullptr);
  gst_element_link_many(source_.get(), convert.get(), resample.get(), volume_.get(), capsFilter_.get(), tee.get(),
                        nullptr);
  line_ = std::make_unique<Line>(*this);
  Pin& pin = AddAnalogPin(QStringLiteral("Line"), PinDirection::Input, PinCategory::None, MediaMajor::AnalogAudio,
                          QStringLiteral("AudioLine0"));
  pin.SetInterface(line_.get());
  PadPtr pad(RequestTeePad(tee));
  AddStreamPin(QStringLiteral("Capture"), PinDirection::Output, PinCategory::Capture, MediaMajor::Audio, pad.get());
  SetFormat(*Pins().back(), MediaTypesOf(*Pins().back()).front());
}

V4L2AudioCapture::~V4L2AudioCapture() {
  if (Bin()) gst_element_set_state(Bin(), GST_STATE_NULL);
}

ControlInterface* V4L2AudioCapture::Interface(InterfaceKind kind, PinCategory) {
  return kind == InterfaceKind::AudioInputMixer ? line_.get() : nullptr;
}

std::vector<MediaType> V4L2AudioCapture::MediaTypesOf(const Pin& pin) const { return PcmCaptureTypes(pin); }

bool V4L2AudioCapture::SetFormat(Pin& pin, const MediaType& type) {
  return SetPcmCaptureFormat(capsFilter_.get(), pin, type);
}

}  // namespace orvel
