#pragma once

#include <linux/videodev2.h>

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "viewer/engine/devices/V4L2Io.h"

namespace orvel::test {

// A V4L2 device node as a driver presents it, answering the ioctls the cards
// use: enough of saa7134, bttv, em28xx and radio drivers to check what the
// provider makes of them.
struct FakeControl {
  int32_t min = 0, max = 255, step = 1, def = 128, value = 128;
};

struct FakeTuner {
  uint32_t type = V4L2_TUNER_ANALOG_TV;
  uint32_t capability = V4L2_TUNER_CAP_NORM | V4L2_TUNER_CAP_STEREO;
  uint32_t rangelow = 0, rangehigh = 0;  // in the tuner's units
  uint32_t audmode = V4L2_TUNER_MODE_STEREO;
  uint32_t frequency = 0;
  std::vector<v4l2_frequency_band> bands;
  // Carriers in Hz: within 250 kHz full signal and AFC 0; within 1 MHz half
  // signal and an AFC of one step per 62.5 kHz, signed like the error.
  std::vector<int64_t> stations;
  uint32_t stationSubchannels = V4L2_TUNER_SUB_STEREO;
  // A tuner that steps in coarser units than it reports (a cheap radio chip)
  // rounds what it is given to this many units.
  uint32_t grid = 1;
};

struct FakeNode {
  std::string driver, card, bus;
  uint32_t caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
  std::vector<v4l2_input> inputs;
  uint32_t input = 0;
  std::vector<v4l2_audio> audios;
  uint32_t audio = 0;
  std::vector<std::pair<std::string, v4l2_std_id>> standards;
  v4l2_std_id standard = 0;
  std::vector<FakeTuner> tuners;
  std::map<uint32_t, FakeControl> controls;
  // A control range that moves with the input (vivid moves brightness).
  int32_t brightnessShiftPerInput = 0;
  std::vector<uint32_t> formats;
  uint32_t width = 720, height = 576;
  // A driver that keeps a standard per input (vivid does): an input it has
  // not been on yet starts on PAL.
  bool standardPerInput = false;
  std::map<uint32_t, v4l2_std_id> inputStandards;
  std::set<unsigned long> failing;  // requests answered with EIO
  // The device went away while the node was open: every call is refused
  // with ENODEV, as the kernel does for an unregistered device.
  bool unplugged = false;
  bool openFails = false;
};

// The fake kernel: nodes by path, the calls made (by name), open handles.
// A node streams while a capture source made for it runs (is paused or
// playing): like a videobuf2 driver it then refuses to change its input or
// standard with EBUSY. The source shows the input it started on as a plain
// colour (kInputColours), so a test tells the inputs apart by the picture.
class FakeV4L2Io : public V4L2Io {
 public:
  std::map<QString, FakeNode> nodes;
  std::vector<std::string> calls;
  std::map<int, QString> open;
  std::map<QString, std::vector<ElementPtr>> sources;

  int Open(const QString& path) override;
  int Ioctl(int fd, unsigned long request, void* arg) override;
  void Close(int fd) override;
  ElementPtr MakeCaptureSource(const QString& path) override;
  bool Streaming(const QString& path) const;

  FakeNode& Node(const QString& path) { return nodes.at(path); }
  // The calls made since the last Clear, as "NAME" or "NAME value".
  std::string CallsText() const;
  void ClearCalls() { calls.clear(); }

 private:
  int Handle(FakeNode& node, unsigned long request, void* arg);
  int TunerCall(FakeNode& node, unsigned long request, void* arg);
  int nextFd_ = 3;
};

// videotestsrc patterns: the picture of inputs 0, 1, 2 (red, green, blue).
inline constexpr int kInputColours[] = {4, 5, 6};

// The cards of the tests.
FakeNode Saa7134Video();
FakeNode Saa7134Radio();
FakeNode Bt878Video();
FakeNode UsbGrabberVideo();
FakeNode UsbGrabberVbi();
FakeNode StandaloneRadio();

// A sysfs tree in a temporary folder: video4linux and sound class entries
// pointing at parent devices.
class FakeSysfs {
 public:
  FakeSysfs();
  QString Root() const { return dir_.path(); }
  void AddNode(const QString& name, const QString& parentDevice);
  void AddSound(int card, const QString& id, const QString& parentDevice, std::vector<int> captureDevices);

 private:
  QTemporaryDir dir_;
};

}  // namespace orvel::test
