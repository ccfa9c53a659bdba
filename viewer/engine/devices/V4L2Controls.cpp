/*
 * Builds the tuner, TV-audio and crossbar filters of a V4L2 card on top of V4L2Card and the
 * V4L2Device nodes it hands out. The tuner uses the video node's TV tuner in TV mode or tuner
 * index 0 of the radio node in FM mode, and caches the last frequency the driver read back,
 * clamped to an int of Hz. The TV-audio filter reads and sets the sound mode on the TV tuner
 * through the mapping helpers. The crossbar lists video and audio inputs once, at construction,
 * into connector vectors whose positions are the pin indices. It then routes by switching the V4L2
 * input or audio input: video routing is read live from the driver, while the audio route is kept
 * in a field.
 */
#include "viewer/engine/devices/V4L2Controls.h"

#include "viewer/engine/devices/V4L2Mapping.h"

#include <algorithm>

namespace orvel {

namespace {

// The largest 32-bit int, so a clamped frequency always fits the model's int field.
constexpr int64_t kMaxModelFrequency = 2147483647;  // frequencies are int Hz in the model

// Negative values become 0 and values past kMaxModelFrequency become that bound, e.g.
// 5,000,000,000 becomes 2147483647, so the int cast never overflows.
int ClampToModel(int64_t hz) { return int(std::clamp<int64_t>(hz, 0, kMaxModelFrequency)); }

}  // namespace

// ---------------------------------------------------------------- tuner

V4L2Tuner::V4L2Tuner(const QString& friendlyName, std::shared_ptr<V4L2Card> card)
    : Filter(friendlyName), card_(std::move(card)) {
  AddAnalogPin(QStringLiteral("Analog Video"), PinDirection::Output, PinCategory::None, MediaMajor::AnalogVideo,
               QStringLiteral("VideoTuner"));
  AddAnalogPin(QStringLiteral("Analog Audio"), PinDirection::Output, PinCategory::None, MediaMajor::AnalogAudio,
               QStringLiteral("TunerAudio"));
  // A card with only a radio node starts in FM mode, since TV mode would have no device; a card
  // with both keeps TV as the default.
  if (!card_->Info().hasTuner && !card_->Info().radioNode.isEmpty()) mode_ = kTunerModeFM;
  // Seeds the cached frequency from the driver; with no device or a failed read, frequency_ stays
  // 0.
  if (V4L2Device* device = Device())
    if (const auto hz = device->Frequency(TunerIndex())) frequency_ = ClampToModel(*hz);
}

// The same object serves both tuner interfaces; each static_cast yields the matching base pointer,
// and any other kind gets null.
ControlInterface* V4L2Tuner::Interface(InterfaceKind kind, PinCategory) {
  if (kind == InterfaceKind::TunerPropertySet) return static_cast<TunerPropertySet*>(this);
  if (kind == InterfaceKind::TVTuner) return static_cast<TVTunerControl*>(this);
  return nullptr;
}

// In FM mode the radio node serves even when the card also has a TV tuner; in TV mode a card
// without a tuner yields null, so every caller checks.
V4L2Device* V4L2Tuner::Device() const {
  if (mode_ == kTunerModeFM) return card_->Radio();
  return card_->Info().hasTuner ? card_->Video() : nullptr;
}

// A radio node's tuner is addressed as index 0, while the TV tuner index comes from the card.
uint32_t V4L2Tuner::TunerIndex() const { return mode_ == kTunerModeFM ? 0 : card_->TVTunerIndex(); }

bool V4L2Tuner::SetFrequency(int hz, int tuningFlags) {
  // Only the exact and the coarse flag are accepted; any other value is refused before the driver
  // is touched.
  if (tuningFlags != kTuneExact && tuningFlags != kTuneCoarse) return false;
  V4L2Device* device = Device();
  if (!device) {
    card_->Warn(QStringLiteral("no tuner for this mode"));
    return false;
  }
  // The set goes through the card's Muted wrapper; now holds the Hz that V4L2Device::SetFrequency
  // read back, empty when the driver refused or landed outside its tolerance.
  const auto now = card_->Muted(*device, [&] { return device->SetFrequency(TunerIndex(), hz); });
  if (!now) return false;
  // The cache takes the read-back value rather than the requested hz, so Frequency() reports where
  // the tuner actually stands.
  frequency_ = ClampToModel(*now);
  return true;
}

std::optional<TunerStatus> V4L2Tuner::Status() const {
  V4L2Device* device = Device();
  if (!device) return std::nullopt;
  const auto tuner = device->Tuner(TunerIndex());
  if (!tuner) return std::nullopt;
  TunerStatus status;
  // This is the cached value from the last set or mode change, not a fresh driver read.
  status.currentFrequency = frequency_;
  // The driver's AFC is signed like the tuning error (positive: tuned above
  // the carrier) and 0 on it, as the PLL offset is.
  status.pllOffset = tuner->afc;
  status.signalStrength = SignalPercent(tuner->signal);
  return status;
}

std::optional<TunerModeCaps> V4L2Tuner::ModeCapabilities(int mode) const {
  // An unavailable mode, or 0, gives nullopt; the test uses &, so any value sharing a bit with the
  // available modes passes.
  if (!(mode & AvailableModes())) return std::nullopt;
  // Unlike Device(), the node is chosen from the mode asked for, not from mode_, so FM limits can
  // be read while the tuner is in TV mode.
  V4L2Device* device = mode == kTunerModeFM ? card_->Radio() : card_->Video();
  if (!device) return std::nullopt;
  const uint32_t index = mode == kTunerModeFM ? 0 : card_->TVTunerIndex();
  const auto tuner = device->Tuner(index);
  if (!tuner) return std::nullopt;
  // V4L2_TUNER_CAP_LOW means the range counts 62.5 Hz units rather than 62.5 kHz units;
  // V4L2TunerUnits applies the matching factor.
  const V4L2TunerUnits units{(tuner->capability & V4L2_TUNER_CAP_LOW) != 0};
  TunerModeCaps caps;
  caps.mode = mode;
  caps.minFrequency = ClampToModel(units.ToHz(tuner->rangelow));
  caps.maxFrequency = ClampToModel(units.ToHz(tuner->rangehigh));
  if (mode == kTunerModeFM) {
    // A receiver with several bands: the FM band is the one to scan.
    for (const v4l2_frequency_band& band : device->Bands(index))
      if (band.modulation & V4L2_BAND_MODULATION_FM) {
        // If several bands carry FM, the last one listed wins; with none, or no band support, the
        // tuner's whole range stays.
        caps.minFrequency = ClampToModel(units.ToHz(band.rangelow));
        caps.maxFrequency = ClampToModel(units.ToHz(band.rangehigh));
      }
    return caps;
  }
  // TV mode reports the union of the model bits of every standard the video node lists.
  long standards = 0;
  for (const v4l2_standard& s : device->Standards()) standards |= StandardBitsOf(s.id);
  caps.standards = standards;
  return caps;
}

bool V4L2Tuner::SetStandard(long standardBit) {
  V4L2Device* video = card_->Video();
  // V4L2StandardsOf turns the model bit into a V4L2 id set; 0 means no counterpart, and that is
  // refused.
  const uint64_t id = V4L2StandardsOf(standardBit);
  if (!video || id == 0) return false;
  // The standard is set with capture stopped, and the card hears of the change only after the
  // driver confirmed it.
  return card_->WithCaptureStopped([&] {
    if (!video->SetStandard(id)) return false;
    card_->StandardChanged();
    return true;
  });
}

// 0 also stands for no video node or a failed read.
long V4L2Tuner::Standard() const {
  V4L2Device* video = card_->Video();
  if (!video) return 0;
  const auto id = video->Standard();
  return id ? StandardBitsOf(*id) : 0;
}

// The modes are bit flags: TV when the video node has a tuner, FM when a radio node path is known,
// and both or'ed together when both hold.
int V4L2Tuner::AvailableModes() const {
  int modes = 0;
  if (card_->Info().hasTuner) modes |= kTunerModeTV;
  if (!card_->Info().radioNode.isEmpty()) modes |= kTunerModeFM;
  return modes;
}

bool V4L2Tuner::SetMode(int mode) {
  // Exactly one mode must be asked for, and it must be available.
  if ((mode != kTunerModeTV && mode != kTunerModeFM) || !(mode & AvailableModes())) return false;
  if (mode == mode_) return true;
  if (mode == kTunerModeFM) {
    // Opening the radio node hands the tuner to the radio on most cards.
    V4L2Device* radio = card_->Radio();
    // If the radio node can't be had or didn't open, the card closes it and mode_ stays as it was.
    if (!radio || !radio->IsOpen()) {
      card_->CloseRadio();
      return false;
    }
  } else {
    // Returning to TV closes the radio node, the reverse of the FM step above.
    card_->CloseRadio();
  }
  mode_ = mode;
  // The cache is refreshed from the new mode's tuner; if that read fails, the previous frequency
  // stays.
  if (V4L2Device* device = Device())
    if (const auto hz = device->Frequency(TunerIndex())) frequency_ = ClampToModel(*hz);
  return true;
}

bool V4L2Tuner::SetCountry(int countryCode) {
  // V4L2 tuners know no country: the engine's channel tables carry it.
  if (countryCode <= 0) return false;
  // Any positive code is stored as given and only read back by Country().
  country_ = countryCode;
  return true;
}

// ---------------------------------------------------------------- TV audio

V4L2TVAudio::V4L2TVAudio(const QString& friendlyName, std::shared_ptr<V4L2Card> card)
    : TVAudioFilter(friendlyName), card_(std::move(card)) {}

// The available sound modes follow the sub-channels the tuner receives right now; nullopt when
// there is no video node or the tuner read fails.
std::optional<int> V4L2TVAudio::AvailableModes() const {
  V4L2Device* video = card_->Video();
  if (!video) return std::nullopt;
  const auto tuner = video->Tuner(card_->TVTunerIndex());
  if (!tuner) return std::nullopt;
  return SoundModesOfSubchannels(tuner->rxsubchans);
}

// 0 is also the answer when the tuner can't be read.
int V4L2TVAudio::Mode() const {
  V4L2Device* video = card_->Video();
  const auto tuner = video ? video->Tuner(card_->TVTunerIndex()) : std::nullopt;
  return tuner ? SoundModeOfAudmode(tuner->audmode) : 0;
}

bool V4L2TVAudio::SetMode(int modes) {
  V4L2Device* video = card_->Video();
  // A negative audmode means the requested modes have no V4L2 counterpart, so the request is
  // refused.
  const int audmode = AudmodeOfSoundModes(modes);
  if (!video || audmode < 0) return false;
  // SetAudioMode reads the tuner back and fails unless the driver kept the audmode.
  return video->SetAudioMode(card_->TVTunerIndex(), uint32_t(audmode));
}

// ---------------------------------------------------------------- crossbar

V4L2Crossbar::V4L2Crossbar(const QString& friendlyName, std::shared_ptr<V4L2Card> card)
    : Filter(friendlyName), card_(std::move(card)) {
  // ListInputs runs before the outputs are added, so inputs_ and outputs_ each keep the order in
  // which their pins were added.
  ListInputs();
  // Output 0 is the video decoder and output 1 the audio decoder; the middle field makes each one
  // the other's related pin.
  AddConnector(PinDirection::Output, {kVideoDecoder, 1, -1}, QStringLiteral("Video Decoder Out"),
               QStringLiteral("DecoderVideo"));
  AddConnector(PinDirection::Output, {kAudioDecoder, 0, -1}, QStringLiteral("Audio Decoder Out"),
               QStringLiteral("DecoderAudio"));
  // The default audio route is the first audio pin; it stays -1 when there are no inputs at all.
  for (int i = 0; i < InputCount(); ++i)
    if (!IsVideo(inputs_[std::size_t(i)].type)) {
      audioRoute_ = i;
      break;
    }
  const bool realAudio = std::any_of(inputs_.begin(), inputs_.end(),
                                     [](const Connector& c) { return !IsVideo(c.type) && c.index >= 0; });
  if (V4L2Device* video = card_->Video(); video && realAudio)
    if (const auto current = video->AudioInput())
      for (int i = 0; i < InputCount(); ++i)
        if (!IsVideo(inputs_[std::size_t(i)].type) && inputs_[std::size_t(i)].index == *current) audioRoute_ = i;
}

void V4L2Crossbar::ListInputs() {
  V4L2Device* video = card_->Video();
  if (!video) return;
  const std::vector<v4l2_input> videoInputs = video->Inputs();
  const std::vector<v4l2_audio> audioInputs = video->AudioInputs();
  // Audio pins come after all video pins, so audio entry a becomes input pin firstAudio + a; with
  // 3 video inputs, the first audio pin is 3.
  const int firstAudio = int(videoInputs.size());
  const bool tunerCard = card_->Info().hasTuner;
  struct Audio {
    int type;
    int index;
    QString name;
  };
  std::vector<Audio> audios;
  for (const v4l2_audio& a : audioInputs)
    audios.push_back({ConnectorTypeOfAudioInput(V4L2Text(a.name), tunerCard), int(a.index), V4L2Text(a.name)});
  const bool standIns = audios.empty();
  if (standIns) {
    // The driver switches the sound with the video input: pins that stand
    // for that, routed without an ioctl.
    if (tunerCard) audios.push_back({kAudioTuner, -1, QStringLiteral("TV")});
    audios.push_back({kAudioLine, -1, QStringLiteral("Line")});
  }
  auto audioPinFor = [&](const v4l2_input& input, int type) {
    for (std::size_t a = 0; a < audios.size(); ++a) {
      const bool fits = standIns ? (audios[a].type == kAudioTuner) == (type == kVideoTuner)
                                 : audios[a].index < 32 && (input.audioset & (1u << audios[a].index));
      if (fits) return firstAudio + int(a);
    }
    return -1;
  };
  for (const v4l2_input& input : videoInputs) {
    const QString name = V4L2Text(input.name);
    const int type = ConnectorTypeOfInput(input.type, name);
    // A tuner input uses the VideoTuner medium so it joins the tuner's video pin; the other inputs
    // are named by their V4L2 index.
    const QString medium = type == kVideoTuner ? QStringLiteral("VideoTuner") : QStringLiteral("Input%1").arg(input.index);
    AddConnector(PinDirection::Input, {type, audioPinFor(input, type), int(input.index)}, name + QStringLiteral(" In"),
                 medium);
  }
  for (const Audio& a : audios) {
    int related = -1;
    for (int v = 0; v < firstAudio && related < 0; ++v)
      if (inputs_[std::size_t(v)].related == firstAudio + int(&a - audios.data())) related = v;
    const QString medium = a.type == kAudioTuner ? QStringLiteral("TVAudioOut") : QStringLiteral("AudioIn%1").arg(a.index);
    AddConnector(PinDirection::Input, {a.type, related, a.index}, QStringLiteral("Audio %1 In").arg(a.name), medium);
  }
}

void V4L2Crossbar::AddConnector(PinDirection direction, Connector connector, const QString& name,
                                const QString& medium) {
  (direction == PinDirection::Input ? inputs_ : outputs_).push_back(connector);
  // Types below kAudioTuner are video, so the pin's media major follows the connector type.
  const MediaMajor major = IsVideo(connector.type) ? MediaMajor::AnalogVideo : MediaMajor::AnalogAudio;
  AddAnalogPin(name, direction, PinCategory::None, major, medium);
}

ControlInterface* V4L2Crossbar::Interface(InterfaceKind kind, PinCategory) {
  return kind == InterfaceKind::Crossbar ? static_cast<CrossbarControl*>(this) : nullptr;
}

std::optional<CrossbarPinInfo> V4L2Crossbar::PinInfo(PinDirection direction, int index) const {
  const auto& list = direction == PinDirection::Input ? inputs_ : outputs_;
  // The index is a position in the direction's list; negative or out-of-range indexes give
  // nullopt.
  if (index < 0 || index >= int(list.size())) return std::nullopt;
  return CrossbarPinInfo{list[std::size_t(index)].type, list[std::size_t(index)].related};
}

bool V4L2Crossbar::CanRoute(int output, int input) const {
  if (output < 0 || output >= OutputCount() || input < 0 || input >= InputCount()) return false;
  // Only like joins like: a video output takes a video input and an audio output an audio input.
  return IsVideo(outputs_[std::size_t(output)].type) == IsVideo(inputs_[std::size_t(input)].type);
}

bool V4L2Crossbar::Route(int output, int input) {
  if (!CanRoute(output, input)) return false;
  V4L2Device* video = card_->Video();
  if (!video) return false;
  const Connector& in = inputs_[std::size_t(input)];
  if (IsVideo(in.type)) return SwitchVideoInput(*video, in.index);
  if (in.index >= 0 && !video->SetAudioInput(in.index)) return false;
  audioRoute_ = input;
  return true;
}

// The change runs with the capture stopped where the card streams. Some
// drivers keep a standard per input (vivid does): the card stays on the
// standard it had, since the engine and the capture's picture size follow
// one standard; the viewer sets an input's own standard after routing it.
bool V4L2Crossbar::SwitchVideoInput(V4L2Device& video, int index) {
  // Asking for the input already selected succeeds without stopping the capture.
  const auto current = video.Input();
  if (current && *current == index) return true;
  return card_->WithCaptureStopped([&] {
    // A node that lists no standards skips the restore, and so does a failed standard read, since
    // before is then 0.
    const bool analog = !video.Standards().empty();
    const v4l2_std_id before = analog ? video.Standard().value_or(0) : 0;
    if (!video.SetInput(index)) return false;
    if (before == 0) return true;
    const auto after = video.Standard();
    // The switch succeeds when the driver reports no standard afterwards, kept the old one, or
    // takes it back; only a refused restore returns false.
    return !after || *after == before || video.SetStandard(before);
  });
}

int V4L2Crossbar::RoutedTo(int output) const {
  if (output < 0 || output >= OutputCount()) return -1;
  // The audio output answers from the stored audioRoute_, not from the driver; the video output
  // maps the driver's current input index back to its pin, giving -1 when none matches or the read
  // fails.
  if (!IsVideo(outputs_[std::size_t(output)].type)) return audioRoute_;
  V4L2Device* video = card_->Video();
  const auto current = video ? video->Input() : std::nullopt;
  if (!current) return -1;
  for (int i = 0; i < InputCount(); ++i)
    if (IsVideo(inputs_[std::size_t(i)].type) && inputs_[std::size_t(i)].index == *current) return i;
  return -1;
}

}  // namespace orvel
