#pragma once

#include <QString>

#include <linux/videodev2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "viewer/engine/devices/V4L2Io.h"

namespace orvel {

// One open V4L2 device node and the checked operations on it. Every failed
// ioctl gives one warning naming the node, the operation and the kernel's
// reason, and the caller a false or empty result: a driver that refuses is
// never reported as a success, and nothing here throws or aborts.
class V4L2Device {
 public:
  V4L2Device(std::shared_ptr<V4L2Io> io, QString path, V4L2WarningSink warn);
  ~V4L2Device();
  V4L2Device(const V4L2Device&) = delete;
  V4L2Device& operator=(const V4L2Device&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  const QString& Path() const { return path_; }

  // One checked call; `what` names the operation in the warning.
  bool Call(unsigned long request, void* arg, const char* what);
  // A call whose refusal is an answer, not a fault (the end of an
  // enumeration, a control the driver lacks): no warning.
  bool Ask(unsigned long request, void* arg);
  void Warn(const QString& text) const;

  std::optional<v4l2_capability> Capabilities();
  // Whether the driver says the device went away: an open node whose
  // device was unplugged or unregistered answers every call with ENODEV.
  bool Gone();

  std::vector<v4l2_input> Inputs();
  std::optional<int> Input();
  bool SetInput(int index);
  // The status bits of the current input (no signal, no lock, ...).
  std::optional<uint32_t> InputStatus();

  std::vector<v4l2_audio> AudioInputs();
  std::optional<int> AudioInput();
  bool SetAudioInput(int index);

  std::vector<v4l2_standard> Standards();
  std::optional<v4l2_std_id> Standard();
  bool SetStandard(v4l2_std_id id);

  std::optional<v4l2_tuner> Tuner(uint32_t index);
  bool SetAudioMode(uint32_t tunerIndex, uint32_t audmode);
  // Frequencies in Hz; the tuner's units are applied here and nowhere else.
  // Setting reads the frequency back: the result is what the tuner took.
  std::optional<int64_t> Frequency(uint32_t tunerIndex);
  std::optional<int64_t> SetFrequency(uint32_t tunerIndex, int64_t hz);
  std::vector<v4l2_frequency_band> Bands(uint32_t tunerIndex);

  std::optional<v4l2_queryctrl> QueryControl(uint32_t id);
  std::optional<int32_t> Control(uint32_t id);
  bool SetControl(uint32_t id, int32_t value);

  std::vector<uint32_t> PixelFormats();
  // Whether the driver takes this format and size unchanged.
  bool AcceptsFormat(uint32_t fourcc, int width, int height);

 private:
  std::optional<v4l2_tuner> TunerFor(uint32_t index, const char* what);

  std::shared_ptr<V4L2Io> io_;
  QString path_;
  V4L2WarningSink warn_;
  int fd_ = -1;
};

}  // namespace orvel
