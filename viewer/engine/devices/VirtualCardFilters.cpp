/*
 * Implements the virtual card's device filters: video capture, audio capture, tuner, TV audio and
 * crossbar, each holding the same shared VirtualCard. The two capture filters build GStreamer bins
 * that end in a tee whose request pads become output pins. They subscribe to the card, re-apply
 * its picture and sound in Follow on each change, and unsubscribe and stop their bin on
 * destruction. Wave changes of a sound source are recorded in a WantedSound record and applied by
 * a buffer probe on the source's own streaming thread. The tuner, TV audio and crossbar filters
 * only check requests and forward them to the card.
 */
#include "viewer/engine/devices/VirtualCardFilters.h"

#include "viewer/engine/devices/PcmCaptureFormats.h"
#include "viewer/engine/devices/VirtualCardProbes.h"

#include <QStringList>

#include <atomic>

namespace orvel {

namespace {

// The full capture width: SetFormat accepts widths from 16 up to this value, and Capabilities
// always offers it.
constexpr int kNativeWidth = 720;

// A bin with a tee at its end whose request pads become output pins.
GstPad* RequestTeePad(const ElementPtr& tee) {
  // Each call creates a new tee output pad, and the caller holds the returned reference.
  return gst_element_request_pad_simple(tee.get(), "src_%u");
}

// More lines than one field holds: the picture carries both fields.
bool HasBothFields(int height, long standard) { return height > NativeHeight(standard) / 2; }

// The test source's sound (a station's tone or the hiss between stations).
// audiotestsrc clears and then rebuilds its sample generator when its wave
// changes, so a change from another thread while it fills a buffer calls a
// null generator. The wanted sound is therefore only recorded here and put
// in place by the source's own streaming thread, between two buffers.
struct WantedSound {
  // noise is the wave wanted by the controlling thread, and true means white noise. A false
  // applied asks the probe to act on the next buffer.
  std::atomic<bool> noise{true};
  std::atomic<bool> applied{false};
  bool currentNoise = true;  // streaming thread only
};

// The WantedSound record is attached to the source object under this key, so SetSound can find it
// from the element alone.
const char* const kWantedSoundKey = "orvel-wanted-sound";

GstPadProbeReturn ApplyWantedSound(GstPad* pad, GstPadProbeInfo*, gpointer data) {
  auto* wanted = static_cast<WantedSound*>(data);
  // exchange lets only the first buffer after a request do the work. SetSound writes noise before
  // clearing applied, so any buffer that sees a pending request also reads that request's wave.
  if (wanted->applied.exchange(true)) return GST_PAD_PROBE_OK;
  const bool noise = wanted->noise.load();
  // The wave is set only on a real change, since each setting makes the source rebuild its
  // generator.
  if (noise != wanted->currentNoise) {
    // The pad's parent is the source element. gst_pad_get_parent adds a reference, which is
    // dropped straight after.
    GstObject* source = gst_pad_get_parent(pad);
    if (source) {
      gst_util_set_object_arg(G_OBJECT(source), "wave", noise ? "white-noise" : "sine");
      gst_object_unref(source);
    }
    wanted->currentNoise = noise;
  }
  return GST_PAD_PROBE_OK;
}

// Starts the source on hiss and lets its streaming thread switch the wave.
void PrepareSoundSource(GstElement* source) {
  // White noise here matches the record's defaults (noise and currentNoise both true), so the
  // first buffer changes nothing until SetSound asks for a tone.
  gst_util_set_object_arg(G_OBJECT(source), "wave", "white-noise");
  auto* wanted = new WantedSound;
  g_object_set_data(G_OBJECT(source), kWantedSoundKey, wanted);
  PadPtr pad(gst_element_get_static_pad(source, "src"));
  // The probe's destroy callback deletes the record when the probe goes away, so the object data
  // itself never frees it.
  gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, ApplyWantedSound, wanted,
                    [](gpointer data) { delete static_cast<WantedSound*>(data); });
}

void SetSound(GstElement* source, bool noise, double toneHz) {
  // A null source means there is no sound branch, as when the card has no chip audio.
  if (!source) return;
  // The frequency is a plain value the generator reads; only the wave needs
  // the streaming thread.
  if (!noise) g_object_set(source, "freq", toneHz, nullptr);
  auto* wanted = static_cast<WantedSound*>(g_object_get_data(G_OBJECT(source), kWantedSoundKey));
  // A source not set up by PrepareSoundSource has no record, so only its frequency is changed.
  if (!wanted) return;
  wanted->noise = noise;
  // applied is cleared after noise is stored, so the probe never reads an older wave for this
  // request.
  wanted->applied = false;
}

}  // namespace

// ---------------------------------------------------------------- video capture

VirtualVideoCapture::VirtualVideoCapture(const QString& friendlyName, std::shared_ptr<VirtualCard> card)
    : VirtualCardCapture(friendlyName, std::move(card)) {
  const VirtualCardConfig& config = card_->Config();
  // The bin must exist before AddLivePicture and AddToBin put elements into it.
  SetBin(AdoptElement(gst_bin_new(nullptr)));
  ElementPtr scale = AddLivePicture();
  capsFilter_ = MakeElement("capsfilter");
  interlace_ = MakeElement("interlace");
  convert_ = MakeElement("videoconvert");
  outputCaps_ = MakeElement("capsfilter");
  ElementPtr tee = MakeElement("tee");
  for (const auto* e : {&capsFilter_, &interlace_, &convert_, &outputCaps_, &tee}) AddToBin(*e);
  // The ball is drawn by the same test source, so it follows the picture's size and rate.
  ball_ = std::make_unique<MovingBall>(source_);
  g_object_set(tee.get(), "allow-not-linked", TRUE, nullptr);
  gst_util_set_object_arg(G_OBJECT(interlace_.get()), "field-pattern", "1:1");  // two pictures -> one, field by field
  // The start is the progressive path, with capsFilter_ linked straight to convert_ and interlace_
  // left unlinked. LinkFields later swaps interlace_ in when the format carries both fields.
  gst_element_link(scale.get(), capsFilter_.get());
  gst_element_link_many(convert_.get(), outputCaps_.get(), tee.get(), nullptr);
  gst_element_link(capsFilter_.get(), convert_.get());
  // Frame numbers are marked on the final output caps, after any weaving of fields.
  if (card_->Config().frameMarks) AddMarkProbe(outputCaps_, "src", MarkKind::FrameNumbers);

  AddAnalogPin(QStringLiteral("Analog Video In"), PinDirection::Input, PinCategory::AnalogVideoIn,
               MediaMajor::AnalogVideo, QStringLiteral("DecoderVideo"));
  AddAnalogPin(QStringLiteral("Analog Audio In"), PinDirection::Input, PinCategory::None, MediaMajor::AnalogAudio,
               QStringLiteral("DecoderAudio"));
  const MediaMajor major = config.privateFormat ? MediaMajor::Private : MediaMajor::Video;
  // Each configured output gets its own tee pad. The tee allows unlinked pads, so a pin with
  // nothing connected does not stall the other.
  if (config.hasCapturePin) {
    PadPtr pad(RequestTeePad(tee));
    AddStreamPin(QStringLiteral("Capture"), PinDirection::Output, PinCategory::Capture, major, pad.get());
  }
  if (config.hasPreviewPin) {
    PadPtr pad(RequestTeePad(tee));
    AddStreamPin(QStringLiteral("Preview"), PinDirection::Output, PinCategory::Preview, major, pad.get());
  }
  if (config.hasChipAudio) {
    ChipSound sound = AddChipSound();
    audioSource_ = std::move(sound.source);
    PrepareSoundSource(audioSource_.get());
    // The chip's tone is played at a fixed volume of 0.3. The Follow call later only picks its
    // wave and frequency.
    g_object_set(sound.volume.get(), "volume", 0.3, nullptr);
  }

  const QStringList formats = config.colourFormats;
  // YUY2 is preferred whenever it is listed or the list is empty. Otherwise the first listed
  // format is taken, so ["RGB24","UYVY"] gives RGB24.
  format_.subtype = formats.contains(QStringLiteral("YUY2")) || formats.isEmpty() ? QStringLiteral("YUY2")
                                                                                   : formats.front();
  format_.hasVideoInfo = true;
  format_.width = kNativeWidth;
  format_.height = NativeHeight(card_->Standard());
  // The caps are applied before Follow and the subscription. Follow uses pattern_, ball_ and
  // audioSource_, which must all exist by now.
  ApplyCaps();
  Follow();
  subscription_ = card_->Subscribe([this] { Follow(); });
  // The counting probe is installed only when a failure or unplug is configured. It sees both
  // buffers and downstream events on the source pad.
  if (config.failVideoAfterFrames > 0 || config.unplugAfterFrames > 0) {
    sourcePad_.reset(gst_element_get_static_pad(source_.get(), "src"));
    failureProbe_ = gst_pad_add_probe(sourcePad_.get(),
                                      GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                                      &VirtualVideoCapture::CountPicture, this, nullptr);
  }
}

VirtualVideoCapture::~VirtualVideoCapture() {
  // Unsubscribing first stops the card from calling Follow on an object being torn down.
  card_->Unsubscribe(subscription_);
  // Moving to NULL stops the streaming threads, so the probe below cannot run on a dying object.
  if (Bin()) gst_element_set_state(Bin(), GST_STATE_NULL);
  // The probe holds this without a destroy callback, so it must be removed before the object goes
  // away.
  if (failureProbe_) gst_pad_remove_probe(sourcePad_.get(), failureProbe_);
}

// After the failure nothing more is delivered until the source starts a
// new stream (the graph was stopped and run again).
GstPadProbeReturn VirtualVideoCapture::CountPicture(GstPad*, GstPadProbeInfo* info, gpointer self) {
  auto* capture = static_cast<VirtualVideoCapture*>(self);
  // Events always pass, and a new stream start clears the failure so a restarted graph delivers
  // again.
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_STREAM_START) capture->failed_ = false;
    return GST_PAD_PROBE_OK;
  }
  VirtualCard& card = *capture->card_;
  // While failed or unplugged, every picture is dropped and none is counted.
  if (capture->failed_ || card.Unplugged()) return GST_PAD_PROBE_DROP;
  // The count is never reset, not even at stream start. With unplugAfterFrames at 100, the 100th
  // picture unplugs the card, posts the error and is itself dropped.
  const int pictures = ++capture->pictures_;
  const int unplugAfter = card.Config().unplugAfterFrames;
  if (unplugAfter > 0 && pictures >= unplugAfter) {
    card.Unplug();
    // What v4l2src reports when the card's device goes away.
    GST_ELEMENT_ERROR(capture->source_.get(), RESOURCE, READ, (nullptr), ("the virtual card was unplugged"));
    return GST_PAD_PROBE_DROP;
  }
  // Pictures before the failure threshold pass. From there on, each picture asks the card for a
  // failure until TakeVideoFailure grants one.
  if (pictures < card.Config().failVideoAfterFrames) return GST_PAD_PROBE_OK;
  if (!card.TakeVideoFailure()) return GST_PAD_PROBE_OK;
  capture->failed_ = true;
  // Unlike the unplug error, this one carries a readable message and no debug text.
  GST_ELEMENT_ERROR(capture->source_.get(), RESOURCE, READ, ("The virtual card stopped delivering pictures."),
                    (nullptr));
  return GST_PAD_PROBE_DROP;
}

bool VirtualVideoCapture::DeviceGone() const { return card_->Unplugged(); }

void VirtualVideoCapture::Follow() {
  const VirtualPicture picture = card_->Picture();
  // The ball goes over a plain colour, which the source draws only once.
  const bool ball = picture.pattern == QLatin1String("ball");
  // The top byte is forced to ff, so the background is always fully opaque.
  const guint background = 0xff000000u | picture.background;
  // For the ball, the source draws a solid background with both colours equal to it. Any other
  // pattern uses the card's pattern on the background, with white as the second colour.
  pattern_->Set(ball ? QStringLiteral("solid-color") : picture.pattern, background, ball ? background : LiveSourcePattern::kWhite);
  ball_->SetShown(ball);
  ShowCardPicture(picture);
  // audioSource_ is empty without chip audio, and SetSound then returns at once.
  SetSound(audioSource_.get(), picture.noiseSound, picture.toneHz);
}

void VirtualVideoCapture::ApplyCaps() {
  const long standard = card_->Standard();
  SetStandardFrameRate(format_, standard);
  // The elements are relinked only while no picture flows; a running card
  // keeps its way until the graph stops.
  GstState state = GST_STATE_NULL;
  // A zero timeout reads the current state without waiting for a change to finish.
  gst_element_get_state(Bin(), &state, nullptr, 0);
  // A height above half the standard's native height needs both fields. With a native height of N,
  // heights up to N/2 stay progressive.
  if (state <= GST_STATE_READY) LinkFields(HasBothFields(format_.height, standard));
  MediaType drawn = format_;
  // This goes by the actual path, fields_, which can differ from the wanted one while the graph
  // runs. In the field path the doubled rate turns 25/1 into 50/1, one picture per field.
  if (fields_) {
    // One picture per field; the interlacer weaves two into one. It takes
    // YUV only: RGB is woven as 4:2:2 (whole lines of colour) and converted after.
    drawn.fpsNum *= 2;
    if (drawn.subtype.startsWith(QStringLiteral("RGB"))) drawn.subtype = QStringLiteral("UYVY");
    // Standards of 525 lines put the bottom field first, and all others the top field.
    g_object_set(interlace_.get(), "top-field-first", !Is525LineStandard(standard), nullptr);
  }
  // capsFilter_ holds the caps drawn before weaving, while outputCaps_ holds the format asked for.
  // convert_ bridges the two, for example UYVY to RGB.
  CapsPtr caps = drawn.ToCaps();
  g_object_set(capsFilter_.get(), "caps", caps.get(), nullptr);
  CapsPtr output = format_.ToCaps();
  g_object_set(outputCaps_.get(), "caps", output.get(), nullptr);
}

void VirtualVideoCapture::LinkFields(bool fields) {
  // Nothing happens when the path is already right or interlace_ was never made.
  if (fields == fields_ || !interlace_) return;
  // Pad to pad, without a caps check: the caps filter still holds the caps
  // of the way being left.
  auto link = [](const ElementPtr& from, const ElementPtr& to, bool join) {
    PadPtr src(gst_element_get_static_pad(from.get(), "src"));
    PadPtr sink(gst_element_get_static_pad(to.get(), "sink"));
    if (join)
      gst_pad_link_full(src.get(), sink.get(), GST_PAD_LINK_CHECK_NOTHING);
    else
      gst_pad_unlink(src.get(), sink.get());
  };
  // Old links are cut before new ones are made, because a source pad can have only one peer. Going
  // to fields cuts capsFilter→convert, then links capsFilter→interlace and interlace→convert.
  // Going back cuts both interlace links and relinks capsFilter→convert.
  link(capsFilter_, fields ? convert_ : interlace_, false);
  if (!fields) link(interlace_, convert_, false);
  link(capsFilter_, fields ? interlace_ : convert_, true);
  if (fields) link(interlace_, convert_, true);
  fields_ = fields;
}

ControlInterface* VirtualVideoCapture::Interface(InterfaceKind kind, PinCategory category) {
  switch (kind) {
    case InterfaceKind::StreamFormat:
      // Stream format control is refused only for a capture or preview pin the card lacks. Any
      // other category gets it.
      if (category == PinCategory::Capture && !card_->Config().hasCapturePin) return nullptr;
      if (category == PinCategory::Preview && !card_->Config().hasPreviewPin) return nullptr;
      return static_cast<StreamFormatControl*>(this);
    case InterfaceKind::AnalogVideoDecoder:
      return static_cast<AnalogVideoDecoder*>(this);
    case InterfaceKind::PictureControls:
      return static_cast<PictureControls*>(this);
    default:
      return nullptr;
  }
}

std::vector<MediaType> VirtualVideoCapture::Capabilities() const {
  std::vector<MediaType> types;
  const MediaMajor major = card_->Config().privateFormat ? MediaMajor::Private : MediaMajor::Video;
  const long standard = card_->Standard();
  // One type is listed per configured colour format, always at full native size. An empty list
  // offers nothing, even though format_ then falls back to YUY2.
  for (const QString& subtype : card_->Config().colourFormats)
    types.push_back(CaptureVideoType(major, subtype, kNativeWidth, NativeHeight(standard), standard));
  return types;
}

bool VirtualVideoCapture::SetFormat(const MediaType& type) {
  // Only configured subtypes are accepted, so with an empty colourFormats list every request
  // fails.
  if (!card_->Config().colourFormats.contains(type.subtype)) return false;
  MediaType next = format_;
  next.subtype = type.subtype;
  // Without video info only the subtype changes, and the current size is kept.
  if (type.hasVideoInfo) {
    if (type.width < 16 || type.width > kNativeWidth || type.height < 16 ||
        type.height > NativeHeight(card_->Standard()))
      return false;
    if (card_->Config().fullWidthOnly && type.width != kNativeWidth) return false;
    next.width = type.width;
    next.height = type.height;
  }
  // format_ is replaced only after every check passes, so a refused request leaves the current
  // format untouched.
  format_ = next;
  ApplyCaps();
  return true;
}

bool VirtualVideoCapture::SetStandard(long standardBit) {
  if (!(standardBit & kVirtualDecoderStandards)) return false;
  card_->SetStandard(standardBit);
  // The width is kept, and a height above the new standard's native height is cut down to it.
  format_.height = std::min(format_.height, NativeHeight(standardBit));
  ApplyCaps();
  return true;
}

// ---------------------------------------------------------------- audio capture

class VirtualAudioCapture::Line : public AudioInputMixer {
 public:
  Line(VirtualAudioCapture& owner, int index) : owner_(owner), index_(index) {}
  // Only one line is enabled at a time, the one whose index matches the owner's enabledLine_.
  bool Enabled() const override { return owner_.enabledLine_ == index_; }
  bool SetEnabled(bool on) override {
    // Disabling is accepted but changes nothing. Only enabling another line moves the choice.
    if (on) owner_.Enable(index_);
    return true;
  }
  double MixLevel() const override { return level_; }
  bool SetMixLevel(double level) override {
    if (level < 0 || level > 1) return false;
    // Follow re-applies the volume, which takes effect only if this line is the enabled one.
    level_ = level;
    owner_.Follow();
    return true;
  }

 private:
  VirtualAudioCapture& owner_;
  int index_;
  // At the default level of 0.7, the enabled line plays at 0.4 × 0.7 = 0.28 volume.
  double level_ = 0.7;
};

VirtualAudioCapture::VirtualAudioCapture(const QString& friendlyName, std::shared_ptr<VirtualCard> card)
    : Filter(friendlyName), card_(std::move(card)) {
  SetBin(AdoptElement(gst_bin_new(nullptr)));
  source_ = MakeElement("audiotestsrc");
  volume_ = MakeElement("volume");
  capsFilter_ = MakeElement("capsfilter");
  ElementPtr tee = MakeElement("tee");
  for (const auto* e : {&source_, &volume_, &capsFilter_, &tee}) AddToBin(*e);
  g_object_set(source_.get(), "is-live", TRUE, nullptr);
  PrepareSoundSource(source_.get());
  g_object_set(tee.get(), "allow-not-linked", TRUE, nullptr);
  gst_element_link_many(source_.get(), volume_.get(), capsFilter_.get(), tee.get(), nullptr);
  AddMarkProbe(capsFilter_, "src", MarkKind::SoundPauses);
  static const char* const kLineNames[] = {"Line", "Microphone", "CD Audio", "Aux"};
  // The config decides how many input lines exist, and this can be zero.
  for (int i = 0; i < card_->Config().audioInputLines; ++i) {
    lines_.push_back(std::make_unique<Line>(*this, i));
    // The first four lines take fixed names and later ones are numbered, so index 5 gives "Input
    // 5".
    const QString name = i < 4 ? QString::fromLatin1(kLineNames[i]) : QStringLiteral("Input %1").arg(i);
    Pin& pin = AddAnalogPin(name, PinDirection::Input, PinCategory::None, MediaMajor::AnalogAudio,
                            QStringLiteral("AudioLine%1").arg(i));
    pin.SetInterface(lines_.back().get());
  }
  PadPtr pad(RequestTeePad(tee));
  AddStreamPin(QStringLiteral("Capture"), PinDirection::Output, PinCategory::Capture, MediaMajor::Audio, pad.get());
  // The capture pin was added last, so Pins().back() is that pin. It starts on the first PCM type
  // offered for it, which sets capsFilter_'s caps.
  MediaType initial = MediaTypesOf(*Pins().back()).front();
  SetFormat(*Pins().back(), initial);
  Follow();
  subscription_ = card_->Subscribe([this] { Follow(); });
}

VirtualAudioCapture::~VirtualAudioCapture() {
  card_->Unsubscribe(subscription_);
  if (Bin()) gst_element_set_state(Bin(), GST_STATE_NULL);
}

void VirtualAudioCapture::Enable(int line) {
  enabledLine_ = line;
  Follow();
}

void VirtualAudioCapture::Follow() {
  const VirtualPicture picture = card_->Picture();
  SetSound(source_.get(), picture.noiseSound, picture.toneHz);
  const double level =
      enabledLine_ >= 0 && enabledLine_ < int(lines_.size()) ? lines_[std::size_t(enabledLine_)]->MixLevel() : 0;
  g_object_set(volume_.get(), "volume", 0.4 * level, nullptr);
}

ControlInterface* VirtualAudioCapture::Interface(InterfaceKind kind, PinCategory) {
  // The mixer returned is the enabled line's, whatever pin category is asked for.
  if (kind == InterfaceKind::AudioInputMixer && !lines_.empty()) return lines_[std::size_t(enabledLine_)].get();
  return nullptr;
}

std::vector<MediaType> VirtualAudioCapture::MediaTypesOf(const Pin& pin) const { return PcmCaptureTypes(pin); }

bool VirtualAudioCapture::SetFormat(Pin& pin, const MediaType& type) {
  return SetPcmCaptureFormat(capsFilter_.get(), pin, type);
}

// ---------------------------------------------------------------- tuner

VirtualTuner::VirtualTuner(const QString& friendlyName, std::shared_ptr<VirtualCard> card)
    : Filter(friendlyName), card_(std::move(card)) {
  AddAnalogPin(QStringLiteral("Analog Video"), PinDirection::Output, PinCategory::None, MediaMajor::AnalogVideo,
               QStringLiteral("VideoTuner"));
  AddAnalogPin(QStringLiteral("Analog Audio"), PinDirection::Output, PinCategory::None, MediaMajor::AnalogAudio,
               QStringLiteral("TunerAudio"));
}

ControlInterface* VirtualTuner::Interface(InterfaceKind kind, PinCategory) {
  if (kind == InterfaceKind::TunerPropertySet) return static_cast<TunerPropertySet*>(this);
  if (kind == InterfaceKind::TVTuner) return static_cast<TVTunerControl*>(this);
  return nullptr;
}

bool VirtualTuner::SetFrequency(int hz, int tuningFlags) {
  // Only an exact or a coarse tuning flag is accepted. Any other value, combinations included, is
  // refused before the card sees it.
  if (tuningFlags != kTuneExact && tuningFlags != kTuneCoarse) return false;
  return card_->SetFrequency(hz);
}

// A status is always returned, filled from the card's frequency and current signal.
std::optional<TunerStatus> VirtualTuner::Status() const {
  const VirtualSignal signal = card_->Signal();
  TunerStatus status;
  status.currentFrequency = card_->Frequency();
  status.pllOffset = signal.pllOffset;
  status.signalStrength = signal.strength;
  return status;
}

std::optional<TunerModeCaps> VirtualTuner::ModeCapabilities(int mode) const {
  const VirtualCardConfig& c = card_->Config();
  // The mask check comes before the exact match. A mask that overlaps the tuner's modes but equals
  // neither TV nor FM still returns nothing. FM reports no video standards.
  if ((mode & c.tunerModes) == 0) return std::nullopt;  // a mode the tuner lacks has no capabilities
  if (mode == kTunerModeTV) return TunerModeCaps{kTunerModeTV, kVirtualDecoderStandards, c.tvMinFrequency, c.tvMaxFrequency};
  if (mode == kTunerModeFM) return TunerModeCaps{kTunerModeFM, 0, c.fmMinFrequency, c.fmMaxFrequency};
  return std::nullopt;
}

bool VirtualTuner::SetStandard(long standardBit) {
  // Unlike the capture filter's SetStandard, this one changes only the card and leaves any capture
  // format alone.
  if (!(standardBit & kVirtualDecoderStandards)) return false;
  card_->SetStandard(standardBit);
  return true;
}

bool VirtualTuner::SetCountry(int countryCode) {
  if (countryCode <= 0) return false;
  card_->SetCountry(countryCode);
  return true;
}

// ---------------------------------------------------------------- TV audio

VirtualTVAudio::VirtualTVAudio(const QString& friendlyName, std::shared_ptr<VirtualCard> card)
    : TVAudioFilter(friendlyName), card_(std::move(card)) {}

std::optional<int> VirtualTVAudio::AvailableModes() const {
  const VirtualSignal signal = card_->Signal();
  // Without a station, only mode 0x1 is offered.
  return signal.station ? signal.station->soundModes : 0x1;
}

bool VirtualTVAudio::SetMode(int modes) {
  const int available = AvailableModes().value_or(0);
  // A request passes if it shares a bit with the available modes or 0x1, and the whole mask is
  // forwarded. With 0x6 available, a request of 0x9 passes (0x9 & 0x7 = 0x1) and 0x9 goes to the
  // card.
  if (!(modes & (available | 0x1))) return false;
  card_->SetAudioMode(modes);
  return true;
}

// ---------------------------------------------------------------- crossbar

VirtualCrossbar::VirtualCrossbar(const QString& friendlyName, std::shared_ptr<VirtualCard> card, Role role)
    : Filter(friendlyName), card_(std::move(card)), role_(role) {
  // The chained crossbar has just two inputs, video at 0 and audio at 1, each naming the other as
  // related.
  if (role_ == Role::ChainToDecoder) {
    // Fed by the input board: its video arrives as a composite signal.
    AddInput(kVideoComposite, 1, QStringLiteral("Video Board In"), QStringLiteral("BoardVideo"));
    AddInput(kAudioLine, 0, QStringLiteral("Audio Board In"), QStringLiteral("BoardAudio"));
  } else {
    struct Input {
      int type;
      const char* name;
      const char* medium;
    };
    // The inputs are ordered as all video connectors first, then tuner audio, then line audio. The
    // tuner's video relates to the tuner audio, and every other video input relates to the line
    // audio.
    std::vector<Input> video = {{kVideoTuner, "Video Tuner In", "VideoTuner"},
                                {kVideoComposite, "Video Composite In", "Composite"},
                                {kVideoSVideo, "Video SVideo In", "SVideo"}};
    if (card_->Config().hasCamera) video.push_back({kVideoAux, "Video AUX In", "Aux"});
    // With a camera there are four video inputs, so tuner audio is input 4 and line audio input 5.
    // Without one, they are 3 and 4.
    const int audioTuner = static_cast<int>(video.size());
    const int audioLine = audioTuner + 1;
    for (const auto& v : video)
      AddInput(v.type, v.type == kVideoTuner ? audioTuner : audioLine, QString::fromLatin1(v.name),
               QString::fromLatin1(v.medium));
    AddInput(kAudioTuner, 0, QStringLiteral("Audio Tuner In"), QStringLiteral("TVAudioOut"));
    AddInput(kAudioLine, 1, QStringLiteral("Audio Line In"), QStringLiteral("LineIn"));
  }
  // Each role has exactly two outputs: video at 0 and audio at 1, related to each other.
  if (role_ == Role::InputBoard) {
    AddOutput(kVideoComposite, 1, QStringLiteral("Video Board Out"), QStringLiteral("BoardVideo"));
    AddOutput(kAudioLine, 0, QStringLiteral("Audio Board Out"), QStringLiteral("BoardAudio"));
  } else {
    AddOutput(kVideoDecoder, 1, QStringLiteral("Video Decoder Out"), QStringLiteral("DecoderVideo"));
    AddOutput(kAudioDecoder, 0, QStringLiteral("Audio Decoder Out"), QStringLiteral("DecoderAudio"));
  }
  // Video from the first input, sound from the first audio input.
  int firstAudio = 0;
  while (firstAudio < InputCount() && inputs_[std::size_t(firstAudio)].type < kAudioTuner) ++firstAudio;
  // The scan stops at the first input whose type is not below kAudioTuner. That is input 1 for the
  // chained crossbar, and for the others it is the tuner audio right after the video inputs.
  routes_ = {0, firstAudio};
}

void VirtualCrossbar::AddInput(int type, int related, const QString& name, const QString& medium) {
  inputs_.push_back({type, related});
  // Types below kAudioTuner count as video, and all others as audio, here and in CanRoute.
  const MediaMajor major = type < kAudioTuner ? MediaMajor::AnalogVideo : MediaMajor::AnalogAudio;
  AddAnalogPin(name, PinDirection::Input, PinCategory::None, major, medium);
}

void VirtualCrossbar::AddOutput(int type, int related, const QString& name, const QString& medium) {
  outputs_.push_back({type, related});
  const MediaMajor major = type < kAudioTuner ? MediaMajor::AnalogVideo : MediaMajor::AnalogAudio;
  AddAnalogPin(name, PinDirection::Output, PinCategory::None, major, medium);
}

ControlInterface* VirtualCrossbar::Interface(InterfaceKind kind, PinCategory) {
  return kind == InterfaceKind::Crossbar ? static_cast<CrossbarControl*>(this) : nullptr;
}

std::optional<CrossbarPinInfo> VirtualCrossbar::PinInfo(PinDirection direction, int index) const {
  const auto& list = direction == PinDirection::Input ? inputs_ : outputs_;
  // An out-of-range index in either direction gives no info.
  if (index < 0 || index >= int(list.size())) return std::nullopt;
  return CrossbarPinInfo{list[std::size_t(index)].type, list[std::size_t(index)].related};
}

bool VirtualCrossbar::CanRoute(int output, int input) const {
  if (output < 0 || output >= OutputCount() || input < 0 || input >= InputCount()) return false;
  const bool videoOut = outputs_[std::size_t(output)].type < kAudioTuner;
  const bool videoIn = inputs_[std::size_t(input)].type < kAudioTuner;
  // Routes are allowed only video to video or audio to audio.
  return videoOut == videoIn;
}

bool VirtualCrossbar::Route(int output, int input) {
  if (!CanRoute(output, input)) return false;
  const bool holdsConnectors = role_ != Role::ChainToDecoder;
  // Only a crossbar that holds the connectors refuses the configured connector, and it leaves the
  // route unchanged.
  if (holdsConnectors && inputs_[std::size_t(input)].type == card_->Config().refusedRouteConnector) return false;
  routes_[std::size_t(output)] = input;
  // The crossbar that holds the connectors decides what the decoder sees.
  if (output == 0 && role_ != Role::ChainToDecoder) card_->SetVideoInput(inputs_[std::size_t(input)].type);
  return true;
}

int VirtualCrossbar::RoutedTo(int output) const {
  // An out-of-range output reads as -1.
  if (output < 0 || output >= OutputCount()) return -1;
  return routes_[std::size_t(output)];
}

}  // namespace orvel
