#pragma once

#include "viewer/core/StoredPicture.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace orvel {
struct TChannelRecord;
struct TPreviewCell;
}  // namespace orvel

namespace orvel::viewer {

struct ConfigValues;

// One picture control of the capture device as the setup dialog's bars show
// it: the device's own range, default and current value.
struct PictureBarRange {
  int minimum = 0;
  int maximum = 0;
  int defaultValue = 0;
  bool Empty() const { return maximum <= minimum; }
};

// The FM tuning range and step of the tuner, in Hz.
struct FMTuningRange {
  int32_t minimum = 87500000;
  int32_t maximum = 108000000;
  int32_t step = 50000;
};

// What the setup dialog needs of the capture engine and the sound mixer
// beyond the stored settings: the device lists, the live picture controls,
// tuning a row without selecting it, and the restart or rebuild that OK may
// need.
class ConfigEngine {
 public:
  virtual ~ConfigEngine() = default;

  virtual QStringList VideoDevices() const = 0;
  virtual QStringList AudioDevices() const = 0;
  virtual QStringList AudioInputs() const = 0;
  // The capture engine's format names, as it gives them.
  virtual QStringList AudioFormats() const = 0;
  virtual bool HasTuner() const = 0;
  // The sound comes through the capture chip (no separate sound device).
  virtual bool AudioFromChip() const = 0;
  // The sound settings report any sound at all.
  virtual bool HasAudio() const = 0;

  // Picture controls (property 0 brightness .. 4 sharpness), applied live.
  virtual std::optional<PictureBarRange> PictureRange(int property) const = 0;
  virtual int PictureValue(int property) const = 0;
  virtual void SetPictureValue(int property, int value) = 0;
  // The device's current values as stored percentages: the new baseline.
  virtual PicturePercentages KeepPicture() = 0;
  // Back to the baseline (the values last kept or stored).
  virtual void RestorePicture() = 0;

  // Tuning a row of the grids without changing the store's selection.
  virtual bool TuneTV(int32_t frequency) = 0;
  // Asks the tuner for a TV sound mode (0..4); true when it accepted it.
  virtual bool RequestAudioMode(int index) = 0;
  virtual bool TuneFM(int32_t frequency) = 0;
  virtual int32_t FMFrequency() const = 0;
  virtual FMTuningRange FMRange() const = 0;

  // Enables the audio capture device's n-th input line at once.
  virtual bool SelectAudioInput(int n) = 0;
  virtual bool RestartDevices() = 0;
  virtual bool RebuildPreview(bool highQuality) = 0;
  // Tells the vendor control of the Empia 2800 family the standard class.
  virtual void SetVendorStandardClass(int standardClass) = 0;
  // The recording level belongs to the mixer line of the audio input.
  virtual void MatchRecordLine() = 0;
};

// What the dialog asks of the rest of the viewer; every slot may be unset.
struct ConfigHooks {
  // Whether a folder can take recordings (not read-only, exists or made).
  std::function<bool(const QString& folder)> folderCheck;
  // What to tell the user about a folder typed or chosen: why recordings
  // cannot be written there; empty when they can.
  std::function<QString(const QString& folder)> folderNotice;
  // The language changed: re-caption every open window, tell the agent.
  std::function<void()> languageChanged;
  std::function<int()> aspectMode;
  std::function<void(int mode)> setAspectMode;
  std::function<bool()> fullScreen;
  std::function<void(bool visible)> setOSDVisible;
  // Routes the input again after a device restart (0 tuner .. 3 camera).
  std::function<void(uint8_t input)> reselectInput;
  // The fine-tuning dialog for a record; true when it changed the record.
  std::function<bool(TChannelRecord& record)> fineTune;
  // The video source dialog for a custom mosaic cell; true on OK.
  std::function<bool(TPreviewCell& cell)> chooseCellSource;
  std::function<void()> help;
  // How fast this computer encodes a recording setting of the capture page
  // (clip seconds per second), or nothing. Called on a worker thread with a
  // copy of the page's values.
  std::function<std::optional<double>(const ConfigValues& values)> encodingSpeed;
};

}  // namespace orvel::viewer
