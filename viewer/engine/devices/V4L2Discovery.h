#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "viewer/engine/devices/V4L2Io.h"

namespace orvel {

// One physical card as the kernel presents it: its video capture node and/or
// radio node (grouped by bus address, else by their sysfs parent device) and
// the ALSA capture device on the same parent device, if any.
struct V4L2CardInfo {
  QString name;    // the driver's card name, numbered when two cards share it
  QString driver;  // "saa7134", "bttv", "em28xx", "vivid", ...
  QString busInfo;
  QString parent;      // sysfs path of the parent device
  QString videoNode;   // "/dev/video0"; empty for a radio-only card
  QString radioNode;   // "/dev/radio0"; empty without FM
  bool hasTuner = false;       // the video node has a TV tuner
  bool analog = false;         // the video node has analog video standards (not a camera)
  QString soundDevice;         // ALSA "hw:1,0"; empty when the card has no sound of its own
};

// A sound capture device of ALSA.
struct SoundCaptureInfo {
  QString device;  // "hw:1,0"
  QString name;    // the ALSA card id ("Loopback", "SAA7134")
  QString parent;  // sysfs path of the parent device
};

// Finds the cards: the video4linux class of sysfs lists the nodes, each node
// is asked for its capabilities through the ioctl seam, and the sound class
// lists the capture devices to pair. `sysRoot` is "/" on a real system and a
// prepared folder in tests.
class V4L2Discovery {
 public:
  V4L2Discovery(std::shared_ptr<V4L2Io> io, QString sysRoot, V4L2WarningSink warn = {});

  std::vector<V4L2CardInfo> Cards() const;
  std::vector<SoundCaptureInfo> SoundCaptures() const;

  // Whether a card's parent device and a sound device's belong to one card:
  // the same device, or two interfaces of one USB device.
  static bool SameCard(const QString& videoParent, const QString& soundParent);

 private:
  QString ParentOf(const QString& classFolder) const;

  std::shared_ptr<V4L2Io> io_;
  QString sysRoot_;
  V4L2WarningSink warn_;
};

}  // namespace orvel
