#pragma once

#include <QString>

#include <array>

#include "viewer/engine/recording/RecordingFormats.h"

namespace orvel {

// Value types of the settings the viewer hands the capture engine. They are
// plain values: copied in from the settings files, put aside and restored
// by a scheduled recording, compared in tests.

// The device names the engine prefers, copied from the branding record by
// the viewer (empty: choose by the card's vendor or chip).
struct PreferredDeviceNames {
  QString videoDevice;
  QString tuner;
  QString tvAudio;
  QString crossbar;
  QString audioDevice;
};

// How a recording is made. A scheduled recording or time shifting puts
// these aside while it runs with its own.
struct RecordingSettings {
  int CaptureFormat = 1;
  int AudioFileFormat = 0;
  int BitRate = 4000;  // kbit/s
  int FrameRate = 5;   // frame-rate code 1..5
  int CaptureQuality = 0;
  int CaptureWidth = 640;
  int CaptureHeight = 480;
  bool TimeLimitEnabled = false;
  int TimeLimit = 60;  // seconds
  bool DateTimeFileName = true;
  QString BaseFileName = QStringLiteral("capture");
  int AudioOption = int(orvel::AudioOption::AudioAndVideo);
  // Whether the time-shift recording is kept under a name of its own; the
  // user's choice, not part of one recording's settings.
  bool SaveTimeShift = false;
  // The MPEG-1 sound of cards with a hardware encoder (not stored).
  int AudioBitRate = 224000;
  int AudioChannels = 2;
  int AudioSampleRate = 48000;

  bool RecordsAudio() const { return AudioOption != int(orvel::AudioOption::NoAudio); }
  bool IsAudioOnly() const { return AudioOption == int(orvel::AudioOption::AudioOnly); }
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
  // Stored picture settings in percent (brightness, contrast, hue,
  // saturation, sharpness); above 100 (so -1 too) the device default.
  std::array<int, 5> PictureSettings{-1, -1, -1, -1, -1};
};

// Where recordings go, from the viewer's main settings.
struct RecordingPlaces {
  QString videoFolder;  // TV recordings and the time-shift files
  QString audioFolder;  // FM recordings (used while the FM panel is shown)
  bool fmPanelShown = false;
  int mpeg4Codec = static_cast<int>(kDefaultMpeg4Codec);
  // The program folder: where a card with a hardware encoder leaves its
  // snapshot picture file (empty: the working folder).
  QString programFolder;
};

}  // namespace orvel
