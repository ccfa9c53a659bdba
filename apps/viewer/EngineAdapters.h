#pragma once

#include "viewer/channels/TunerControl.h"
#include "viewer/core/SettingsParticipants.h"
#include "viewer/core/ViewerPorts.h"

namespace orvel {

class TCaptureInfo;
class TChannelInfo;
class TCountryInfo;
class TMultiLangInfo;

// The capture engine's live graph as the state machine sees it. FM on and
// off switch the tuner's mode and the channel store's group; the engine's
// own FM operations replace these when they exist.
class EngineLiveControl : public LiveControl {
 public:
  EngineLiveControl(TCaptureInfo& engine, TChannelInfo& channels) : engine_(engine), channels_(channels) {}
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
  TChannelInfo& channels_;
};

// The channel store's view of the engine: tuning, standards, sound modes
// and input routing through the control interfaces the live graph found.
// It stands in until the engine brings its own tuner adapter.
class EngineTunerLink : public TunerControl, public CaptureDeviceControl {
 public:
  explicit EngineTunerLink(TCaptureInfo& engine) : engine_(engine) {}
  bool HasTuner() const override;
  bool SetVideoStandard(uint32_t standardBit) override;
  QString VideoStandardName() const override;
  bool SetTunerCountry(int32_t countryCode) override;
  bool SetTVAudioMode(int modeIndex) override;
  bool TuneChannelFrequency(int32_t frequency) override;
  bool TuneFMFrequency(int32_t frequency) override;
  void SetLiveMute(bool mute) override;
  bool RouteInput(int source) override;
  bool RestartPreview() override;
  void SetVendorStandardClass(int standardClass) override;
  // Whether the tuner reports a signal at the tuned frequency.
  bool Locked() const;

 private:
  TCaptureInfo& engine_;
};

// The recording settings "QelMIRA.cfg" stores: the device choices live in
// the engine, the recording choices are held here until the recording
// engine takes them.
class EngineCaptureSettings : public CaptureSettingsAccess {
 public:
  explicit EngineCaptureSettings(TCaptureInfo& engine) : engine_(engine) {}
  StoredCaptureSettings CaptureSettings() const override;
  void SetCaptureSettings(const StoredCaptureSettings& settings) override;
  void LoadDefaults() override;
  void SetUseVMR(bool on) override;

 private:
  TCaptureInfo& engine_;
  StoredCaptureSettings held_;
};

// Volume and mute kept by the viewer, and the three mixer values of the
// settings file, until the mixer layer exists.
class HeldVolume : public VolumeControl, public MixerSettingsAccess {
 public:
  bool Available() const override { return true; }
  int Volume() const override { return level_; }
  void SetVolume(int level) override;
  bool Muted() const override { return muted_; }
  void SetMute(bool on) override { muted_ = on; }
  int32_t PlaybackLineIndex() const override { return playback_; }
  int32_t RecordLineIndex() const override { return record_; }
  int32_t RecordLevel() const override { return recordLevel_; }
  void SetPlaybackLineIndex(int32_t index) override { playback_ = index; }
  void SetRecordLineIndex(int32_t index) override { record_ = index; }
  void SetRecordLevel(int32_t level) override;

 private:
  int level_ = 45000;
  bool muted_ = false;
  int32_t playback_ = 0, record_ = 0, recordLevel_ = 0;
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

// No recording engine yet: every start fails, so a recording request is
// answered as "cannot start".
class UnavailableRecording : public RecordingControl {
 public:
  bool StartCapture() override { return false; }
  bool StopCapture() override { return true; }
  QString OutputFile() const override { return {}; }
  void SetScheduledMode(bool on) override { scheduled_ = on; }
  bool ScheduledMode() const override { return scheduled_; }

 private:
  bool scheduled_ = false;
};

}  // namespace orvel
