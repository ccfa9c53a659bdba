#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "viewer/engine/CaptureParts.h"
#include "viewer/engine/CaptureSettings.h"
#include "viewer/engine/EngineWarnings.h"

namespace orvel {

// Chooses the TV card's devices and binds them into the capture graph: the
// video capture device (by preferred name or stored index), the card's
// crossbars, the audio capture device, the tuner and the TV audio device.
// Writes the chosen filters, the card identity and the device lists into
// the parts, and corrects the stored choice where it named no device.
class DeviceSelector {
 public:
  DeviceSelector(CaptureParts& parts, DeviceChoice& choice, EngineWarnings& warnings)
      : parts_(parts), choice_(choice), warnings_(warnings) {}

  // false: the chosen device has no crossbar, so it is no TV card.
  bool Select();

  // The video device a fresh start prefers: the first of a known chip or
  // vendor, else the first.
  static int DefaultVideoDeviceIndex(const QStringList& names);

  // The chosen video device's friendly name, once identified.
  std::function<void(const QString& friendlyName)> OnCardChosen;
  // Product name of the recording mixer; used to pick the audio device.
  std::function<QString()> OnRecordingMixerName;

 private:
  int ChooseVideoDevice(bool retried);
  bool BindCrossbars();
  void ChooseAudioDevice();
  void ChooseTuner();
  void ChooseCard(const QString& name);
  bool MatchesCard(const QString& name) const;
  // The companion device (crossbar, tuner, TV audio) of the chosen card: the
  // one the preferred name picks, else the first whose name speaks of the
  // card or passes `alsoMatches`; -1 when none.
  int ChooseCompanion(const QStringList& names, const QString& preferred,
                      const std::function<bool(const QString&)>& alsoMatches = {}) const;

  CaptureParts& parts_;
  DeviceChoice& choice_;
  EngineWarnings& warnings_;
};

}  // namespace orvel
