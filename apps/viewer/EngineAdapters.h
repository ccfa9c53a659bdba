#pragma once

#include "viewer/core/SettingsParticipants.h"
#include "viewer/core/ViewerPorts.h"

#include <functional>
#include <memory>
#include <vector>

namespace orvel {
class AudioMixer;
class SoundLevel;
class TAudioAdjustInfo;
class TCaptureInfo;
class TChannelInfo;
class TCountryInfo;
class TMultiLangInfo;
class TSnapshotInfo;
}  // namespace orvel

namespace orvel::viewer {

class FMRadioSwitch;

// The capture engine's live graph as the state machine sees it; FM on and
// off go through the FM radio switch, which takes the channel store along.
class EngineLiveControl : public LiveControl {
 public:
  EngineLiveControl(TCaptureInfo& engine, FMRadioSwitch& fm) : engine_(engine), fm_(fm) {}
  bool StartPreview() override;
  bool ResumePreview() override;
  bool StopGraph() override;
  bool RunGraph() override;
  bool FMOn() override;
  bool FMOff() override;
  bool HasTuner() const override;
  bool HasAuxInput() const override;
  void SelectVendorInput(int input) override;

 private:
  TCaptureInfo& engine_;
  FMRadioSwitch& fm_;
};

// The device settings "QelMIRA.cfg" stores, which the engine holds, and the
// user's recording settings, which the viewer holds.
class EngineCaptureSettings : public CaptureSettingsAccess {
 public:
  // defaultVideoDevice: the device the defaults choose (-1: the engine's rule).
  EngineCaptureSettings(TCaptureInfo& engine, RecordingRequest& recording, int defaultVideoDevice)
      : engine_(engine), recording_(recording), defaultVideoDevice_(defaultVideoDevice) {}
  StoredCaptureSettings CaptureSettings() const override;
  void SetCaptureSettings(const StoredCaptureSettings& settings) override;
  void LoadDefaults() override;
  void SetUseVMR(bool on) override;
  void SetMpeg4Codec(int codec) override;

 private:
  TCaptureInfo& engine_;
  RecordingRequest& recording_;
  int defaultVideoDevice_;
};

// Recording, manual or for the agent, on the capture engine. A start that
// fails leaves no recording branch and no file behind (the engine clears
// them); the caller brings the picture back.
class EngineRecording : public RecordingControl {
 public:
  // `complete` adds what the viewer knows at the moment of a start: the
  // folder of the mode, the MPEG-4 codec choice, the recording level.
  EngineRecording(TCaptureInfo& engine, const RecordingRequest& settings,
                  std::function<RecordingRequest(RecordingRequest)> complete)
      : engine_(engine), settings_(settings), complete_(std::move(complete)) {}
  RecordingRequest Settings() const override;
  bool StartCapture(const RecordingRequest& request) override;
  bool StopCapture() override;
  QString OutputFile() const override;
  void WhenFinished(std::function<void()> then) override;
  void SetScheduledMode(bool on) override;
  bool ScheduledMode() const override;

 private:
  TCaptureInfo& engine_;
  const RecordingRequest& settings_;
  std::function<RecordingRequest(RecordingRequest)> complete_;
  std::vector<std::function<void()>> waiting_;
};

// The tuner's activities: FM seek and step, and the channel store's table
// scan.
class EngineActivities : public FMTuningPort, public ChannelScanPort {
 public:
  EngineActivities(TCaptureInfo& engine, TChannelInfo& channels) : engine_(engine), channels_(channels) {}
  void SeekFM(bool up) override;
  void StepFM(bool up) override;
  void ScanTable(bool antenna) override;

 private:
  TCaptureInfo& engine_;
  TChannelInfo& channels_;
};

// The system mixer the viewer controls: ALSA's simple mixer when the
// machine has a sound card mixer, otherwise (and when softwareOnly asks for
// it) the software mixer, which sets the gain of the live sound.
// The software mixer keeps its levels in the program folder.
std::unique_ptr<AudioMixer> OpenMixer(const std::shared_ptr<SoundLevel>& liveLevel, bool softwareOnly,
                                      const QString& programFolder);

// Volume, mute and the three stored mixer values over the sound adjustment.
class MixerVolume : public VolumeControl, public MixerSettingsAccess {
 public:
  explicit MixerVolume(TAudioAdjustInfo& audio) : audio_(audio) {}
  bool Available() const override;
  int Volume() const override;
  void SetVolume(int level) override;
  bool Muted() const override;
  void SetMute(bool on) override;
  int32_t PlaybackLineIndex() const override;
  int32_t RecordLineIndex() const override;
  int32_t RecordLevel() const override;
  void SetPlaybackLineIndex(int32_t index) override;
  void SetRecordLineIndex(int32_t index) override;
  void SetRecordLevel(int32_t level) override;

 private:
  TAudioAdjustInfo& audio_;
};

// The viewer's language choice over the language tables.
class ViewerLanguage : public LanguageSelection {
 public:
  ViewerLanguage(TMultiLangInfo& language, const TCountryInfo& country) : language_(language), country_(country) {}
  QString CurrentLanguageName() const override;
  void SelectLanguage(const QString& name) override;
  void SelectDefaultLanguage() override;

 private:
  TMultiLangInfo& language_;
  const TCountryInfo& country_;
};

}  // namespace orvel::viewer
