#pragma once

#include <QString>

#include <array>

#include "shared/recording/RecordingRequest.h"

namespace orvel {

// Value types of the device and picture settings the viewer hands the
// capture engine. What a recording records comes with each recording (see
// RecordingRequest).

// The device names the engine prefers, copied from the branding record by
// the viewer (empty: choose by the card's vendor or chip).
struct PreferredDeviceNames {
  QString videoDevice;
  QString tuner;
  QString tvAudio;
  QString crossbar;
  QString audioDevice;
};

// The capture colour formats of the settings: 0 UYVY, 1 YUY2, 2 RGB24.
enum class ColorFormatCode { UYVY = 0, YUY2 = 1, RGB24 = 2 };

// The pin format code of a colour format: the code the capture pin's format
// is chosen by (0 YUY2, 1 UYVY, 3 RGB24, 4 RGB32).
constexpr int PinFormatCodeOf(int colorFormat) {
  return colorFormat == int(ColorFormatCode::UYVY) ? 1 : colorFormat == int(ColorFormatCode::RGB24) ? 3 : 0;
}

// Which devices and formats the viewer chose (stored in the main settings).
// Negative indexes mean "not chosen yet": the device selection picks one.
struct DeviceChoice {
  int VideoDeviceIndex = 0;
  int ColorFormat = int(ColorFormatCode::YUY2);
  int AudioDeviceIndex = -1;
  int AudioFormatIndex = 0;
  int AudioInputIndex = -1;
  double RecordLevel = 0.7;
  PreferredDeviceNames PreferredNames;  // taken by LoadDefaults from Branding
  PreferredDeviceNames Branding;
};

// How the live picture is shown.
struct PreviewSettings {
  bool HighQualityPreview = true;
  // The windowless renderer: snapshots come from the renderer's last frame
  // instead of a grabber in the preview chain.
  bool UseVMR = true;
  bool StartInFM = false;
  // Pause the graph around a channel tune (a branding choice).
  bool PauseOnTune = false;
  // The MPEG-4 codec choice: a card with a hardware encoder decodes its
  // MPEG-4 stream with it.
  int Mpeg4Codec = static_cast<int>(kDefaultMpeg4Codec);
  // Stored picture settings in percent (brightness, contrast, hue,
  // saturation, sharpness); above 100 (so -1 too) the device default.
  std::array<int, 5> PictureSettings{-1, -1, -1, -1, -1};
};

}  // namespace orvel
