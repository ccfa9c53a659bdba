/*
 * A fake of the V4L2 kernel interface for the engine tests. FakeV4L2Io maps device paths to
 * FakeNode descriptions, hands out descriptors on Open, and answers Ioctl by first logging the
 * call in `calls`, then applying the node's unplugged, failing and busy-while-streaming rules, and
 * only then letting Handle read or change the node. Capture sources are GStreamer elements made
 * per path, and their states decide whether a node counts as streaming. The factory functions
 * build typical saa7134, bttv, em28xx and si470x nodes. FakeSysfs builds a temporary sysfs tree of
 * folders and symlinks that ties video nodes and sound cards to a shared parent device.
 */
#include "tests/engine/FakeV4L2.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

namespace orvel::test {

namespace {

// Zero-fills the fixed array and copies at most N - 1 bytes, so the text always ends in a NUL;
// longer text is cut, e.g. a 32-byte name keeps 31 characters.
template <std::size_t N>
void Copy(uint8_t (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(N - 1, text.size()));
}

v4l2_input Input(uint32_t index, const std::string& name, uint32_t type, uint32_t audioset = 0) {
  v4l2_input input{};
  input.index = index;
  Copy(input.name, name);
  input.type = type;
  input.audioset = audioset;
  // A camera input with no audio set reports no standard; tuner inputs and inputs tied to an audio
  // input claim every standard.
  input.std = type == V4L2_INPUT_TYPE_CAMERA && audioset == 0 ? 0 : V4L2_STD_ALL;
  return input;
}

v4l2_audio Audio(uint32_t index, const std::string& name) {
  v4l2_audio audio{};
  audio.index = index;
  Copy(audio.name, name);
  // Every fake audio input claims stereo.
  audio.capability = V4L2_AUDCAP_STEREO;
  return audio;
}

// videobuf2 drivers refuse a new input or standard while buffers are queued;
// the one they have already is no change.
bool ChangesWhatStreams(const FakeNode& node, unsigned long request, void* arg) {
  // S_INPUT is a change only for another index; for S_STD the first listed standard sharing a bit
  // with the request is the one Handle would pick, so it is a change only if that differs from the
  // current one, and an id matching none is left to Handle to refuse.
  if (request == VIDIOC_S_INPUT) return uint32_t(*static_cast<int*>(arg)) != node.input;
  if (request != VIDIOC_S_STD) return false;
  const v4l2_std_id id = *static_cast<v4l2_std_id*>(arg);
  for (const auto& s : node.standards)
    if (s.second & id) return s.second != node.standard;
  return false;
}

// Gives the label written to the call log; requests not listed log as "?".
const char* Name(unsigned long request) {
  switch (request) {
    case VIDIOC_QUERYCAP: return "QUERYCAP";
    case VIDIOC_ENUMINPUT: return "ENUMINPUT";
    case VIDIOC_G_INPUT: return "G_INPUT";
    case VIDIOC_S_INPUT: return "S_INPUT";
    case VIDIOC_ENUMAUDIO: return "ENUMAUDIO";
    case VIDIOC_G_AUDIO: return "G_AUDIO";
    case VIDIOC_S_AUDIO: return "S_AUDIO";
    case VIDIOC_ENUMSTD: return "ENUMSTD";
    case VIDIOC_G_STD: return "G_STD";
    case VIDIOC_S_STD: return "S_STD";
    case VIDIOC_G_TUNER: return "G_TUNER";
    case VIDIOC_S_TUNER: return "S_TUNER";
    case VIDIOC_G_FREQUENCY: return "G_FREQUENCY";
    case VIDIOC_S_FREQUENCY: return "S_FREQUENCY";
    case VIDIOC_ENUM_FREQ_BANDS: return "ENUM_FREQ_BANDS";
    case VIDIOC_QUERYCTRL: return "QUERYCTRL";
    case VIDIOC_G_CTRL: return "G_CTRL";
    case VIDIOC_S_CTRL: return "S_CTRL";
    case VIDIOC_ENUM_FMT: return "ENUM_FMT";
    case VIDIOC_TRY_FMT: return "TRY_FMT";
    case VIDIOC_G_FMT: return "G_FMT";
    default: return "?";
  }
}

// Brightness, contrast and saturation span 0 to max around the default; hue is centred on zero,
// e.g. -128 to 127 for a max of 255; mute is 0 or 1.
std::map<uint32_t, FakeControl> PictureControls(int32_t max, int32_t def) {
  return {{V4L2_CID_BRIGHTNESS, {0, max, 1, def, def}},
          {V4L2_CID_CONTRAST, {0, max, 1, def, def}},
          {V4L2_CID_SATURATION, {0, max, 1, def, def}},
          {V4L2_CID_HUE, {-max / 2 - 1, max / 2, 1, 0, 0}},
          {V4L2_CID_AUDIO_MUTE, {0, 1, 1, 0, 0}}};
}

std::vector<std::pair<std::string, v4l2_std_id>> AnalogStandards() {
  return {{"NTSC", V4L2_STD_NTSC_M},     {"NTSC-JP", V4L2_STD_NTSC_M_JP}, {"PAL-BG", V4L2_STD_PAL_BG},
          {"PAL-I", V4L2_STD_PAL_I},     {"PAL-DK", V4L2_STD_PAL_DK},     {"PAL-M", V4L2_STD_PAL_M},
          {"SECAM-DK", V4L2_STD_SECAM_DK}, {"SECAM-L", V4L2_STD_SECAM_L}};
}

FakeTuner TVTuner() {
  FakeTuner t;
  t.capability = V4L2_TUNER_CAP_NORM | V4L2_TUNER_CAP_STEREO | V4L2_TUNER_CAP_LANG1 | V4L2_TUNER_CAP_LANG2;
  // With 62.5 kHz units, 44 * 16 = 704 means 44 MHz, and 2804 * 62.5 kHz = 175.25 MHz is the first
  // station, so the tuner starts on a station.
  t.rangelow = 44 * 16;    // 44 MHz in 62.5 kHz units
  t.rangehigh = 958 * 16;  // 958 MHz
  t.frequency = 2804;      // 175.25 MHz
  t.stations = {175250000, 183250000, 495250000};
  return t;
}

FakeTuner RadioTuner() {
  FakeTuner t;
  t.type = V4L2_TUNER_RADIO;
  t.capability = V4L2_TUNER_CAP_LOW | V4L2_TUNER_CAP_STEREO;
  // With V4L2_TUNER_CAP_LOW the unit is 62.5 Hz, so Hz * 2 / 125 converts, e.g. 87.5 MHz gives
  // 1400000.
  t.rangelow = 87500000 * 2 / 125;  // in 62.5 Hz units
  t.rangehigh = 108000000 * 2 / 125;
  t.frequency = 95000000 * 2 / 125;
  t.stations = {95000000, 101700000};
  return t;
}

}  // namespace

// A tuner card with two camera inputs, PAL-BG and four raw pixel formats.
FakeNode Saa7134Video() {
  FakeNode n;
  n.driver = "saa7134";
  n.card = "Pinnacle PCTV 110i (saa7133)";
  n.bus = "PCI:0000:03:01.0";
  n.caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_TUNER | V4L2_CAP_STREAMING | V4L2_CAP_READWRITE;
  n.inputs = {Input(0, "Television", V4L2_INPUT_TYPE_TUNER), Input(1, "Composite1", V4L2_INPUT_TYPE_CAMERA, 0),
              Input(2, "S-Video", V4L2_INPUT_TYPE_CAMERA, 0)};
  n.standards = AnalogStandards();
  n.standard = V4L2_STD_PAL_BG;
  n.tuners = {TVTuner()};
  n.controls = PictureControls(255, 128);
  n.formats = {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_UYVY, V4L2_PIX_FMT_BGR24, V4L2_PIX_FMT_GREY};
  return n;
}

FakeNode Saa7134Radio() {
  FakeNode n;
  n.driver = "saa7134";
  n.card = "Pinnacle PCTV 110i (saa7133)";
  n.bus = "PCI:0000:03:01.0";
  n.caps = V4L2_CAP_RADIO | V4L2_CAP_TUNER;
  n.tuners = {RadioTuner()};
  n.controls = {{V4L2_CID_AUDIO_MUTE, {0, 1, 1, 0, 0}}};
  return n;
}

FakeNode Bt878Video() {
  FakeNode n;
  n.driver = "bttv";
  n.card = "BT878 video (Hauppauge (bt878))";
  n.bus = "PCI:0000:04:00.0";
  n.caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_TUNER | V4L2_CAP_STREAMING;
  n.inputs = {Input(0, "Television", V4L2_INPUT_TYPE_TUNER), Input(1, "Composite1", V4L2_INPUT_TYPE_CAMERA, 0),
              Input(2, "S-Video", V4L2_INPUT_TYPE_CAMERA, 0), Input(3, "Composite3", V4L2_INPUT_TYPE_CAMERA, 0)};
  n.standards = AnalogStandards();
  n.standard = V4L2_STD_NTSC_M;
  // The height matches the 525-line standard, as S_STD would set it.
  n.height = 480;
  FakeTuner t = TVTuner();
  t.capability = V4L2_TUNER_CAP_NORM | V4L2_TUNER_CAP_STEREO;  // no second language
  n.tuners = {t};
  n.controls = PictureControls(65535, 32768);  // bttv counts in 16 bits
  n.formats = {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_BGR24, V4L2_PIX_FMT_XBGR32};
  return n;
}

FakeNode UsbGrabberVideo() {
  FakeNode n;
  n.driver = "em28xx";
  n.card = "EasyCAP DC60";
  n.bus = "usb-0000:00:14.0-2";
  n.caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_READWRITE;
  // Audio set 1 ties both inputs to audio input 0, so Input gives them every standard too.
  n.inputs = {Input(0, "Composite", V4L2_INPUT_TYPE_CAMERA, 1), Input(1, "S-Video", V4L2_INPUT_TYPE_CAMERA, 1)};
  n.audios = {Audio(0, "Line In")};
  n.standards = AnalogStandards();
  n.standard = V4L2_STD_PAL_BG;
  n.controls = PictureControls(255, 128);
  n.formats = {V4L2_PIX_FMT_YUYV};
  return n;
}

// Same card as the video node, but offering only VBI capture and streaming.
FakeNode UsbGrabberVbi() {
  FakeNode n = UsbGrabberVideo();
  n.caps = V4L2_CAP_VBI_CAPTURE | V4L2_CAP_STREAMING;
  return n;
}

FakeNode StandaloneRadio() {
  FakeNode n;
  n.driver = "radio-si470x";
  n.card = "Si470x FM Radio Receiver";
  n.bus = "usb-0000:00:14.0-3";
  n.caps = V4L2_CAP_RADIO | V4L2_CAP_TUNER | V4L2_CAP_HW_FREQ_SEEK;
  FakeTuner t = RadioTuner();
  t.capability |= V4L2_TUNER_CAP_FREQ_BANDS;
  v4l2_frequency_band fm{};
  fm.type = V4L2_TUNER_RADIO;
  fm.capability = t.capability;
  // The band spans 76 to 108 MHz, wider than the 87.5 MHz lower end the tuner itself reports.
  fm.rangelow = 76000000 * 2 / 125;
  fm.rangehigh = 108000000 * 2 / 125;
  fm.modulation = V4L2_BAND_MODULATION_FM;
  t.bands = {fm};
  // 800 units of 62.5 Hz are 50 kHz; S_FREQUENCY rounds to this grid.
  t.grid = 800;  // steps of 50 kHz
  n.tuners = {t};
  return n;
}

// Unknown paths give ENOENT and openFails gives EACCES, both before anything is logged; otherwise
// OPEN is logged and a descriptor from the counter is returned, so descriptors are not reused.
int FakeV4L2Io::Open(const QString& path) {
  auto found = nodes.find(path);
  if (found == nodes.end()) return -ENOENT;
  if (found->second.openFails) return -EACCES;
  calls.push_back("OPEN " + path.toStdString());
  const int fd = nextFd_++;
  open[fd] = path;
  return fd;
}

// Logs CLOSE with the node's path and forgets the descriptor.
void FakeV4L2Io::Close(int fd) {
  calls.push_back("CLOSE " + open[fd].toStdString());
  open.erase(fd);
}

std::string FakeV4L2Io::CallsText() const {
  std::string text;
  // Joins the log with ", ", e.g. "OPEN /dev/video0, QUERYCAP".
  for (const std::string& c : calls) text += (text.empty() ? "" : ", ") + c;
  return text;
}

// A descriptor that is not open gives EBADF unlogged. Otherwise the call and the setters'
// arguments are logged before the unplugged (ENODEV), failing (EIO) and busy (EBUSY) checks, so
// tests see attempted calls that failed.
int FakeV4L2Io::Ioctl(int fd, unsigned long request, void* arg) {
  auto handle = open.find(fd);
  if (handle == open.end()) return -EBADF;
  FakeNode& node = nodes.at(handle->second);
  std::ostringstream call;
  call << Name(request);
  if (request == VIDIOC_S_INPUT) call << ' ' << *static_cast<int*>(arg);
  if (request == VIDIOC_S_AUDIO) call << ' ' << static_cast<v4l2_audio*>(arg)->index;
  if (request == VIDIOC_S_STD) call << ' ' << std::hex << *static_cast<v4l2_std_id*>(arg);
  if (request == VIDIOC_S_FREQUENCY) call << ' ' << static_cast<v4l2_frequency*>(arg)->frequency;
  if (request == VIDIOC_S_TUNER) call << ' ' << static_cast<v4l2_tuner*>(arg)->audmode;
  // The control id is written in hex and the value in decimal, since std::dec switches back before
  // the value.
  if (request == VIDIOC_S_CTRL)
    call << ' ' << std::hex << static_cast<v4l2_control*>(arg)->id << std::dec << '='
         << static_cast<v4l2_control*>(arg)->value;
  calls.push_back(call.str());
  if (node.unplugged) return -ENODEV;
  if (node.failing.count(request)) return -EIO;
  if (Streaming(handle->second) && ChangesWhatStreams(node, request, arg)) return -EBUSY;
  return Handle(node, request, arg);
}

// A node whose formats are all MPEG kinds gets a fakesrc that is not recorded in `sources`, so
// such a node never counts as streaming. Other nodes get a live videotestsrc whose pattern follows
// the current input.
ElementPtr FakeV4L2Io::MakeCaptureSource(const QString& path) {
  const auto node = nodes.find(path);
  if (node == nodes.end()) return nullptr;
  // A hardware encoder's node: a source of any stream, for graphs that are
  // built but not played.
  const std::vector<uint32_t>& formats = node->second.formats;
  const uint32_t mpeg[] = {V4L2_PIX_FMT_MPEG, V4L2_PIX_FMT_MPEG1, V4L2_PIX_FMT_MPEG2, V4L2_PIX_FMT_MPEG4};
  if (!formats.empty() && std::all_of(formats.begin(), formats.end(), [&](uint32_t f) {
        return std::find(std::begin(mpeg), std::end(mpeg), f) != std::end(mpeg);
      }))
    return MakeElement("fakesrc");
  ElementPtr source = MakeElement("videotestsrc");
  if (!source) return nullptr;
  // An input past the colour table uses its last entry.
  const uint32_t input = std::min<uint32_t>(node->second.input, std::size(kInputColours) - 1);
  g_object_set(source.get(), "is-live", TRUE, nullptr);
  gst_util_set_object_arg(G_OBJECT(source.get()), "pattern", std::to_string(kInputColours[input]).c_str());
  // Recorded per path so that Streaming can check the element's state.
  sources[path].push_back(Ref(source.get()));
  return source;
}

// True once any source made for the path is in PAUSED or PLAYING.
bool FakeV4L2Io::Streaming(const QString& path) const {
  const auto made = sources.find(path);
  if (made == sources.end()) return false;
  return std::any_of(made->second.begin(), made->second.end(),
                     [](const ElementPtr& e) { return GST_STATE(e.get()) >= GST_STATE_PAUSED; });
}

int FakeV4L2Io::TunerCall(FakeNode& node, unsigned long request, void* arg) {
  const uint32_t index = *static_cast<uint32_t*>(arg);  // first field of each tuner structure
  if (index >= node.tuners.size()) return -EINVAL;
  FakeTuner& t = node.tuners[index];
  const bool low = t.capability & V4L2_TUNER_CAP_LOW;
  // Converts the stored units to Hz, e.g. 2804 * 125000 / 2 = 175250000 for a TV tuner.
  const int64_t hz = int64_t(t.frequency) * (low ? 125 : 125000) / 2;
  if (request == VIDIOC_G_TUNER) {
    auto* out = static_cast<v4l2_tuner*>(arg);
    *out = v4l2_tuner{};
    out->index = index;
    Copy(out->name, t.type == V4L2_TUNER_RADIO ? "FM" : "Television");
    out->type = t.type;
    out->capability = t.capability;
    out->rangelow = t.rangelow;
    out->rangehigh = t.rangehigh;
    out->audmode = t.audmode;
    out->rxsubchans = V4L2_TUNER_SUB_MONO;
    // Within 250 kHz of a station the signal is full and the station's subchannels show; within 1
    // MHz it is half and afc counts 62.5 kHz steps, e.g. 500 kHz above gives 8. A later station in
    // the list overrides an earlier one.
    for (int64_t station : t.stations) {
      const int64_t delta = hz - station;
      if (std::llabs(delta) <= 250000) {
        out->signal = 65535;
        out->rxsubchans = t.stationSubchannels;
      } else if (std::llabs(delta) <= 1000000) {
        out->signal = 32768;
        out->afc = int32_t(delta / 62500);
      }
    }
    return 0;
  }
  if (request == VIDIOC_S_TUNER) {
    t.audmode = static_cast<v4l2_tuner*>(arg)->audmode;
    return 0;
  }
  if (request == VIDIOC_G_FREQUENCY) {
    auto* f = static_cast<v4l2_frequency*>(arg);
    f->type = t.type;
    f->frequency = t.frequency;
    return 0;
  }
  if (request == VIDIOC_S_FREQUENCY) {
    auto* f = static_cast<v4l2_frequency*>(arg);
    if (f->type != t.type) return -EINVAL;
    // Clamps into range, then rounds to the nearest grid step, e.g. with grid 800, 1520500 becomes
    // (1520900 / 800) * 800 = 1520800.
    const uint32_t clamped = std::clamp(f->frequency, t.rangelow, t.rangehigh);
    t.frequency = (clamped + t.grid / 2) / t.grid * t.grid;
    return 0;
  }
  // The only request left is ENUM_FREQ_BANDS; the tuner field is rewritten to this tuner's index.
  auto* band = static_cast<v4l2_frequency_band*>(arg);
  if (band->index >= t.bands.size()) return -EINVAL;
  *band = t.bands[band->index];
  band->tuner = index;
  return 0;
}

int FakeV4L2Io::Handle(FakeNode& node, unsigned long request, void* arg) {
  switch (request) {
    case VIDIOC_QUERYCAP: {
      auto* cap = static_cast<v4l2_capability*>(arg);
      Copy(cap->driver, node.driver);
      Copy(cap->card, node.card);
      Copy(cap->bus_info, node.bus);
      cap->device_caps = node.caps;
      // Adding V4L2_CAP_DEVICE_CAPS tells readers to take device_caps as this node's own
      // capabilities.
      cap->capabilities = node.caps | V4L2_CAP_DEVICE_CAPS;
      return 0;
    }
    case VIDIOC_ENUMINPUT: {
      auto* in = static_cast<v4l2_input*>(arg);
      if (in->index >= node.inputs.size()) return -EINVAL;
      const uint32_t index = in->index;
      *in = node.inputs[index];
      // Only the selected tuner input reports status, from tuner 0: no signal and no lock when the
      // tuner is more than 1 MHz from every station.
      const bool tuner = in->type == V4L2_INPUT_TYPE_TUNER;
      if (tuner && index == node.input && !node.tuners.empty()) {
        v4l2_tuner t{};
        TunerCall(node, VIDIOC_G_TUNER, &t);
        if (t.signal == 0) in->status = V4L2_IN_ST_NO_SIGNAL | V4L2_IN_ST_NO_H_LOCK;
      }
      return 0;
    }
    case VIDIOC_G_INPUT: *static_cast<int*>(arg) = int(node.input); return 0;
    case VIDIOC_S_INPUT: {
      const int index = *static_cast<int*>(arg);
      if (index < 0 || index >= int(node.inputs.size())) return -EINVAL;
      // Remembers the standard of the input being left and restores the new input's, or PAL-BG if
      // it has none yet; the height follows as 480 or 576.
      if (node.standardPerInput) {
        node.inputStandards[node.input] = node.standard;
        const auto kept = node.inputStandards.find(uint32_t(index));
        node.standard = kept != node.inputStandards.end() ? kept->second : V4L2_STD_PAL_BG;
        node.height = (node.standard & V4L2_STD_525_60) ? 480 : 576;
      }
      node.input = uint32_t(index);
      return 0;
    }
    case VIDIOC_ENUMAUDIO: {
      auto* a = static_cast<v4l2_audio*>(arg);
      if (a->index >= node.audios.size()) return -EINVAL;
      *a = node.audios[a->index];
      return 0;
    }
    case VIDIOC_G_AUDIO:
      // A node without audio inputs answers ENOTTY.
      if (node.audios.empty()) return -ENOTTY;
      *static_cast<v4l2_audio*>(arg) = node.audios[node.audio];
      return 0;
    case VIDIOC_S_AUDIO: {
      const uint32_t index = static_cast<v4l2_audio*>(arg)->index;
      if (index >= node.audios.size()) return -EINVAL;
      node.audio = index;
      return 0;
    }
    case VIDIOC_ENUMSTD: {
      auto* s = static_cast<v4l2_standard*>(arg);
      if (s->index >= node.standards.size()) return -EINVAL;
      s->id = node.standards[s->index].second;
      Copy(s->name, node.standards[s->index].first);
      return 0;
    }
    case VIDIOC_G_STD:
      // A node without standards, such as a radio, answers ENODATA.
      if (node.standards.empty()) return -ENODATA;
      *static_cast<v4l2_std_id*>(arg) = node.standard;
      return 0;
    case VIDIOC_S_STD: {
      const v4l2_std_id id = *static_cast<v4l2_std_id*>(arg);
      // Takes the first listed standard sharing any bit with the request and stores that entry,
      // not the request, e.g. V4L2_STD_PAL stores PAL-BG.
      for (const auto& s : node.standards)
        if (s.second & id) {
          node.standard = s.second;
          node.height = (s.second & V4L2_STD_525_60) ? 480 : 576;
          return 0;
        }
      return -EINVAL;
    }
    case VIDIOC_G_TUNER:
    case VIDIOC_S_TUNER:
    case VIDIOC_G_FREQUENCY:
    case VIDIOC_S_FREQUENCY:
    case VIDIOC_ENUM_FREQ_BANDS:
      return TunerCall(node, request, arg);
    case VIDIOC_QUERYCTRL: {
      auto* q = static_cast<v4l2_queryctrl*>(arg);
      auto c = node.controls.find(q->id);
      if (c == node.controls.end()) return -EINVAL;
      // Brightness is offset by brightnessShiftPerInput times the input, e.g. a shift of 10 on
      // input 2 turns 0..255 into 20..275.
      const int32_t shift = q->id == V4L2_CID_BRIGHTNESS ? node.brightnessShiftPerInput * int32_t(node.input) : 0;
      q->minimum = c->second.min + shift;
      q->maximum = c->second.max + shift;
      q->step = c->second.step;
      q->default_value = c->second.def + shift;
      q->type = V4L2_CTRL_TYPE_INTEGER;
      return 0;
    }
    case VIDIOC_G_CTRL:
    case VIDIOC_S_CTRL: {
      auto* ctrl = static_cast<v4l2_control*>(arg);
      auto c = node.controls.find(ctrl->id);
      if (c == node.controls.end()) return -EINVAL;
      // Reads return the stored value unshifted; writes outside the shifted range give ERANGE and
      // leave the value unchanged.
      if (request == VIDIOC_G_CTRL) {
        ctrl->value = c->second.value;
      } else {
        const int32_t shift = ctrl->id == V4L2_CID_BRIGHTNESS ? node.brightnessShiftPerInput * int32_t(node.input) : 0;
        if (ctrl->value < c->second.min + shift || ctrl->value > c->second.max + shift) return -ERANGE;
        c->second.value = ctrl->value;
      }
      return 0;
    }
    case VIDIOC_ENUM_FMT: {
      auto* d = static_cast<v4l2_fmtdesc*>(arg);
      if (d->index >= node.formats.size()) return -EINVAL;
      d->pixelformat = node.formats[d->index];
      return 0;
    }
    case VIDIOC_TRY_FMT:
    case VIDIOC_G_FMT: {
      auto* f = static_cast<v4l2_format*>(arg);
      // G_FMT reports the node's size and first format; TRY_FMT never changes the node.
      if (request == VIDIOC_G_FMT) {
        f->fmt.pix.width = node.width;
        f->fmt.pix.height = node.height;
        f->fmt.pix.pixelformat = node.formats.empty() ? 0 : node.formats.front();
        return 0;
      }
      // Scales down to a quarter, in even sizes; formats it lacks become its first.
      if (std::find(node.formats.begin(), node.formats.end(), f->fmt.pix.pixelformat) == node.formats.end())
        f->fmt.pix.pixelformat = node.formats.front();
      // E.g. on a 720-wide node a request of 161 becomes 160, then is clamped up to 180, a quarter
      // of the width.
      f->fmt.pix.width = std::clamp(f->fmt.pix.width & ~1u, node.width / 4, node.width);
      f->fmt.pix.height = std::clamp(f->fmt.pix.height & ~1u, node.height / 4, node.height);
      return 0;
    }
    default:
      return -ENOTTY;
  }
}

// Creates the class folders under the temporary root that the other methods link into.
FakeSysfs::FakeSysfs() {
  QDir(dir_.path()).mkpath(QStringLiteral("sys/class/video4linux"));
  QDir(dir_.path()).mkpath(QStringLiteral("sys/class/sound"));
}

// Creates devices/<parent>/video4linux/<name> with a "device" link back to the parent, and a class
// link to that node, so following the class link and then "device" reaches the parent a sound card
// can share.
void FakeSysfs::AddNode(const QString& name, const QString& parentDevice) {
  const QString parent = dir_.path() + QStringLiteral("/sys/devices/") + parentDevice;
  const QString node = parent + QStringLiteral("/video4linux/") + name;
  QDir().mkpath(node);
  QFile::link(parent, node + QStringLiteral("/device"));
  QFile::link(node, dir_.path() + QStringLiteral("/sys/class/video4linux/") + name);
}

// Creates sound/card<N> under the parent with a device link, an id file ending in a newline and a
// class link, plus a folder and a class link per capture device, e.g. pcmC0D0c for card 0, device
// 0.
void FakeSysfs::AddSound(int card, const QString& id, const QString& parentDevice, std::vector<int> captureDevices) {
  const QString parent = dir_.path() + QStringLiteral("/sys/devices/") + parentDevice;
  const QString cardFolder = parent + QStringLiteral("/sound/card%1").arg(card);
  QDir().mkpath(cardFolder);
  QFile::link(parent, cardFolder + QStringLiteral("/device"));
  QFile f(cardFolder + QStringLiteral("/id"));
  if (f.open(QIODevice::WriteOnly)) f.write(id.toUtf8() + '\n');
  const QString cls = dir_.path() + QStringLiteral("/sys/class/sound/");
  QFile::link(cardFolder, cls + QStringLiteral("card%1").arg(card));
  for (int d : captureDevices) {
    const QString pcm = cardFolder + QStringLiteral("/pcmC%1D%2c").arg(card).arg(d);
    QDir().mkpath(pcm);
    QFile::link(pcm, cls + QStringLiteral("pcmC%1D%2c").arg(card).arg(d));
  }
}

}  // namespace orvel::test
