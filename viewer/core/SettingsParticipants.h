#pragma once

#include "shared/recording/RecordingRequest.h"

#include <QString>

#include <cstdint>

namespace orvel::viewer {

// The capture engine's recording and device settings as "QelMIRA.cfg"
// stores them. The defaults are the engine's own.
struct StoredCaptureSettings {
  int32_t VideoDeviceIndex = 0;
  int32_t ColorFormat = 1;  // 0 UYVY, 1 YUY2, 2 RGB24
  int32_t AudioDeviceIndex = -1;
  int32_t AudioFormatIndex = 0;
  int32_t AudioInputIndex = -1;
  uint8_t AudioOption = 0;  // 0 audio and video, 1 audio only, 2 no audio
  uint8_t CaptureFormat = 1;
  uint8_t AudioFileFormat = 0;  // 0 Wave, 1 MP3
  int32_t CaptureWidth = 640;
  int32_t CaptureHeight = 480;
  int32_t BitRate = 4000;
  int32_t FrameRate = 5;
  uint8_t CaptureQuality = 0;
  bool DateTimeFileName = true;
  QString BaseFileName = QStringLiteral("capture");
  bool TimeLimitEnabled = false;
  int32_t TimeLimit = 60;
  bool SaveTimeShift = false;
  bool HighQualityPreview = true;

  bool operator==(const StoredCaptureSettings&) const = default;
};

// The recording settings of the stored record (over the values a request
// has that the file does not store), and the record's recording fields from
// a request: the one place the two shapes meet.
RecordingRequest RecordingSettingsOf(const StoredCaptureSettings& stored, RecordingRequest request = {});
void StoreRecordingSettings(const RecordingRequest& request, StoredCaptureSettings& stored);

// The capture engine as the main settings file sees it.
class CaptureSettingsAccess {
 public:
  virtual ~CaptureSettingsAccess() = default;
  virtual StoredCaptureSettings CaptureSettings() const = 0;
  virtual void SetCaptureSettings(const StoredCaptureSettings& settings) = 0;
  // The engine's defaults of every setting (after a lost settings file).
  virtual void LoadDefaults() = 0;
  virtual void SetUseVMR(bool on) = 0;
  // The MPEG-4 codec choice of the main settings: a card with a hardware
  // encoder decodes its MPEG-4 stream with it.
  virtual void SetMpeg4Codec(int /*codec*/) {}
};

// The three mixer values the main settings file stores.
class MixerSettingsAccess {
 public:
  virtual ~MixerSettingsAccess() = default;
  virtual int32_t PlaybackLineIndex() const = 0;
  virtual int32_t RecordLineIndex() const = 0;
  // Recording level of the line input, 0..65536.
  virtual int32_t RecordLevel() const = 0;
  virtual void SetPlaybackLineIndex(int32_t index) = 0;
  virtual void SetRecordLineIndex(int32_t index) = 0;
  // Clamps to 0..65536.
  virtual void SetRecordLevel(int32_t level) = 0;
};

// The viewer's language choice.
class LanguageSelection {
 public:
  virtual ~LanguageSelection() = default;
  virtual QString CurrentLanguageName() const = 0;
  virtual void SelectLanguage(const QString& name) = 0;
  virtual void SelectDefaultLanguage() = 0;
};

// The main window's aspect mode: 0 free, 1 4:3, 2 16:9.
class AspectModeAccess {
 public:
  virtual ~AspectModeAccess() = default;
  virtual int32_t AspectMode() const = 0;
  virtual void SetAspectMode(int32_t mode) = 0;
};

}  // namespace orvel::viewer
