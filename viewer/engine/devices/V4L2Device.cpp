/*
 * Wraps one device node opened through V4L2Io and runs each V4L2 ioctl as a typed call. Every
 * operation goes through either Call, which warns on failure, or Ask, which stays silent for
 * refusals that end an enumeration or mark an absent feature. Setters read the value back after
 * the driver accepts it and fail with a warning when the driver kept something else. Frequencies
 * cross this class in Hz: each frequency call first reads the tuner to learn its unit, then
 * converts with V4L2TunerUnits. Calls on a node that failed to open fail without reaching the
 * driver.
 */
#include "viewer/engine/devices/V4L2Device.h"

#include "viewer/engine/devices/V4L2Mapping.h"

#include <QDebug>

#include <cerrno>
#include <cstdlib>

namespace orvel {

namespace {

// Enumerations stop at the driver's first refusal; the bound guards a
// driver that never refuses.
constexpr uint32_t kMaxEnumerated = 256;

// The largest difference between a frequency asked for and the one read back
// that is still the same tuning: one unit, or the coarser grid of a radio
// tuner chip counting in 62.5 Hz (50 kHz).
int64_t ReadBackTolerance(const V4L2TunerUnits& units) {
  constexpr int64_t kRadioGrid = 50000;
  // Without low units, the tolerance is one coarse unit as ToHz converts it.
  return units.lowUnits ? kRadioGrid : units.ToHz(1);
}

}  // namespace

V4L2Device::V4L2Device(std::shared_ptr<V4L2Io> io, QString path, V4L2WarningSink warn)
    : io_(std::move(io)), path_(std::move(path)), warn_(std::move(warn)) {
  // A negative result is passed to ErrnoText as the reason and is then stored as -1, so IsOpen and
  // the destructor need only test the sign.
  fd_ = io_->Open(path_);
  if (fd_ < 0) {
    Warn(QStringLiteral("cannot open the device: %1").arg(ErrnoText(fd_)));
    fd_ = -1;
  }
}

// Only an opened descriptor is closed; copying is deleted, so each descriptor has a single owner.
V4L2Device::~V4L2Device() {
  if (fd_ >= 0) io_->Close(fd_);
}

// Each line names the node's path and goes to the sink when one was given, otherwise to Qt's
// warning log.
void V4L2Device::Warn(const QString& text) const {
  const QString line = QStringLiteral("Capture card %1: %2").arg(path_, text);
  if (warn_)
    warn_(line);
  else
    qWarning().noquote() << line;
}

bool V4L2Device::Call(unsigned long request, void* arg, const char* what) {
  if (fd_ < 0) {
    Warn(QStringLiteral("%1 failed: the device is not open").arg(QLatin1String(what)));
    return false;
  }
  // The io layer returns 0 on success and otherwise an error value that ErrnoText turns into the
  // reason.
  const int result = io_->Ioctl(fd_, request, arg);
  if (result == 0) return true;
  Warn(QStringLiteral("%1 failed: %2").arg(QLatin1String(what), ErrnoText(result)));
  return false;
}

// The same request as Call without the warning; an unopened node simply gives false.
bool V4L2Device::Ask(unsigned long request, void* arg) { return fd_ >= 0 && io_->Ioctl(fd_, request, arg) == 0; }

std::optional<v4l2_capability> V4L2Device::Capabilities() {
  v4l2_capability cap{};
  if (!Call(VIDIOC_QUERYCAP, &cap, "VIDIOC_QUERYCAP")) return std::nullopt;
  return cap;
}

bool V4L2Device::Gone() {
  v4l2_capability cap{};
  // Only an ENODEV answer counts as gone; any other failure, or a node that never opened, gives
  // false.
  return fd_ >= 0 && io_->Ioctl(fd_, VIDIOC_QUERYCAP, &cap) == -ENODEV;
}

std::vector<v4l2_input> V4L2Device::Inputs() {
  std::vector<v4l2_input> inputs;
  for (uint32_t i = 0; i < kMaxEnumerated; ++i) {
    v4l2_input input{};
    input.index = i;
    // Indexes are tried from 0 upward until the first refusal, capped at kMaxEnumerated; a gap in
    // a driver's numbering ends the list there.
    if (!Ask(VIDIOC_ENUMINPUT, &input)) break;
    inputs.push_back(input);
  }
  return inputs;
}

std::optional<int> V4L2Device::Input() {
  int index = 0;
  if (!Call(VIDIOC_G_INPUT, &index, "VIDIOC_G_INPUT")) return std::nullopt;
  return index;
}

bool V4L2Device::SetInput(int index) {
  int value = index;
  if (!Call(VIDIOC_S_INPUT, &value, "VIDIOC_S_INPUT")) return false;
  // Acceptance alone isn't enough: the current input is read back and must equal the one asked
  // for.
  const auto now = Input();
  if (now && *now == index) return true;
  Warn(QStringLiteral("the driver did not switch to input %1").arg(index));
  return false;
}

std::optional<uint32_t> V4L2Device::InputStatus() {
  const auto current = Input();
  if (!current) return std::nullopt;
  v4l2_input input{};
  // The current input is enumerated again by its index because VIDIOC_ENUMINPUT is what carries
  // the status bits.
  input.index = uint32_t(*current);
  if (!Call(VIDIOC_ENUMINPUT, &input, "VIDIOC_ENUMINPUT")) return std::nullopt;
  return input.status;
}

std::vector<v4l2_audio> V4L2Device::AudioInputs() {
  std::vector<v4l2_audio> inputs;
  for (uint32_t i = 0; i < kMaxEnumerated; ++i) {
    v4l2_audio audio{};
    audio.index = i;
    if (!Ask(VIDIOC_ENUMAUDIO, &audio)) break;
    inputs.push_back(audio);
  }
  return inputs;
}

std::optional<int> V4L2Device::AudioInput() {
  v4l2_audio audio{};
  if (!Call(VIDIOC_G_AUDIO, &audio, "VIDIOC_G_AUDIO")) return std::nullopt;
  return int(audio.index);
}

bool V4L2Device::SetAudioInput(int index) {
  v4l2_audio audio{};
  audio.index = uint32_t(index);
  return Call(VIDIOC_S_AUDIO, &audio, "VIDIOC_S_AUDIO");
}

std::vector<v4l2_standard> V4L2Device::Standards() {
  std::vector<v4l2_standard> standards;
  for (uint32_t i = 0; i < kMaxEnumerated; ++i) {
    v4l2_standard standard{};
    standard.index = i;
    if (!Ask(VIDIOC_ENUMSTD, &standard)) break;
    standards.push_back(standard);
  }
  return standards;
}

std::optional<v4l2_std_id> V4L2Device::Standard() {
  v4l2_std_id id = 0;
  if (!Call(VIDIOC_G_STD, &id, "VIDIOC_G_STD")) return std::nullopt;
  return id;
}

bool V4L2Device::SetStandard(v4l2_std_id id) {
  v4l2_std_id value = id;
  if (!Call(VIDIOC_S_STD, &value, "VIDIOC_S_STD")) return false;
  const auto now = Standard();
  // The read-back need only share a bit with the requested set, so asking for a group of standards
  // succeeds when the driver picked any one of them.
  if (now && (*now & id)) return true;
  Warn(QStringLiteral("the driver did not take the video standard %1").arg(id, 0, 16));
  return false;
}

std::optional<v4l2_tuner> V4L2Device::TunerFor(uint32_t index, const char* what) {
  v4l2_tuner tuner{};
  tuner.index = index;
  if (!Call(VIDIOC_G_TUNER, &tuner, what)) return std::nullopt;
  return tuner;
}

std::optional<v4l2_tuner> V4L2Device::Tuner(uint32_t index) { return TunerFor(index, "VIDIOC_G_TUNER"); }

bool V4L2Device::SetAudioMode(uint32_t tunerIndex, uint32_t audmode) {
  auto tuner = Tuner(tunerIndex);
  if (!tuner) return false;
  // The tuner struct just read is sent back with only audmode changed, so the other fields keep
  // the driver's values; the mode is then read again to confirm.
  tuner->audmode = audmode;
  if (!Call(VIDIOC_S_TUNER, &*tuner, "VIDIOC_S_TUNER")) return false;
  const auto now = Tuner(tunerIndex);
  if (now && now->audmode == audmode) return true;
  Warn(QStringLiteral("the driver did not take the sound mode %1").arg(audmode));
  return false;
}

std::optional<int64_t> V4L2Device::Frequency(uint32_t tunerIndex) {
  // The tuner is read first to learn its unit from V4L2_TUNER_CAP_LOW; a failed tuner read fails
  // the frequency read too.
  const auto tuner = Tuner(tunerIndex);
  if (!tuner) return std::nullopt;
  v4l2_frequency f{};
  f.tuner = tunerIndex;
  if (!Call(VIDIOC_G_FREQUENCY, &f, "VIDIOC_G_FREQUENCY")) return std::nullopt;
  return V4L2TunerUnits{(tuner->capability & V4L2_TUNER_CAP_LOW) != 0}.ToHz(f.frequency);
}

std::optional<int64_t> V4L2Device::SetFrequency(uint32_t tunerIndex, int64_t hz) {
  const auto tuner = Tuner(tunerIndex);
  if (!tuner) return std::nullopt;
  const V4L2TunerUnits units{(tuner->capability & V4L2_TUNER_CAP_LOW) != 0};
  v4l2_frequency f{};
  f.tuner = tunerIndex;
  // The frequency type is copied from the tuner, so the request carries the tuner's own radio or
  // TV type.
  f.type = tuner->type;
  f.frequency = units.FromHz(hz);
  if (!Call(VIDIOC_S_FREQUENCY, &f, "VIDIOC_S_FREQUENCY")) return std::nullopt;
  v4l2_frequency back{};
  back.tuner = tunerIndex;
  if (!Call(VIDIOC_G_FREQUENCY, &back, "VIDIOC_G_FREQUENCY")) return std::nullopt;
  const int64_t now = units.ToHz(back.frequency);
  // Example: a low-unit radio tuner asked for 100,000,000 Hz that reads back 100,031,250 Hz is
  // within 50 kHz and returns the read-back value, while a read-back of 100,100,000 would fail.
  if (std::llabs(now - hz) > ReadBackTolerance(units)) {
    Warn(QStringLiteral("asked for %1 Hz, the tuner stands at %2 Hz").arg(hz).arg(now));
    return std::nullopt;
  }
  return now;
}

std::vector<v4l2_frequency_band> V4L2Device::Bands(uint32_t tunerIndex) {
  std::vector<v4l2_frequency_band> bands;
  const auto tuner = Tuner(tunerIndex);
  // Bands are listed only when the tuner advertises band support; otherwise the list is empty and
  // callers keep the tuner's full range.
  if (!tuner || !(tuner->capability & V4L2_TUNER_CAP_FREQ_BANDS)) return bands;
  for (uint32_t i = 0; i < kMaxEnumerated; ++i) {
    v4l2_frequency_band band{};
    band.tuner = tunerIndex;
    band.type = tuner->type;
    band.index = i;
    if (!Ask(VIDIOC_ENUM_FREQ_BANDS, &band)) break;
    bands.push_back(band);
  }
  return bands;
}

std::optional<v4l2_queryctrl> V4L2Device::QueryControl(uint32_t id) {
  v4l2_queryctrl query{};
  query.id = id;
  // A disabled control is treated as absent, like one the driver doesn't know.
  if (!Ask(VIDIOC_QUERYCTRL, &query) || (query.flags & V4L2_CTRL_FLAG_DISABLED)) return std::nullopt;
  return query;
}

std::optional<int32_t> V4L2Device::Control(uint32_t id) {
  v4l2_control control{};
  control.id = id;
  if (!Call(VIDIOC_G_CTRL, &control, "VIDIOC_G_CTRL")) return std::nullopt;
  return control.value;
}

bool V4L2Device::SetControl(uint32_t id, int32_t value) {
  v4l2_control control{};
  control.id = id;
  control.value = value;
  return Call(VIDIOC_S_CTRL, &control, "VIDIOC_S_CTRL");
}

std::vector<uint32_t> V4L2Device::PixelFormats() {
  std::vector<uint32_t> formats;
  for (uint32_t i = 0; i < kMaxEnumerated; ++i) {
    v4l2_fmtdesc desc{};
    desc.index = i;
    // Only single-planar capture formats are listed, as bare fourcc codes.
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (!Ask(VIDIOC_ENUM_FMT, &desc)) break;
    formats.push_back(desc.pixelformat);
  }
  return formats;
}

bool V4L2Device::AcceptsFormat(uint32_t fourcc, int width, int height) {
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix.pixelformat = fourcc;
  format.fmt.pix.width = uint32_t(width);
  format.fmt.pix.height = uint32_t(height);
  format.fmt.pix.field = V4L2_FIELD_ANY;
  if (!Call(VIDIOC_TRY_FMT, &format, "VIDIOC_TRY_FMT")) return false;
  // TRY_FMT may adjust rather than refuse, so the format counts as accepted only if all three
  // fields come back unchanged; asking 720x576 and getting 720x480 gives false.
  return format.fmt.pix.pixelformat == fourcc && int(format.fmt.pix.width) == width &&
         int(format.fmt.pix.height) == height;
}

}  // namespace orvel
