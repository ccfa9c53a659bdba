/*
 * Puts the capture engine, the FM radio switch, the channel store, the sound adjustment and the
 * language tables behind the viewer's port interfaces. Each adapter holds references to objects it
 * does not own and mostly forwards calls or copies fields. EngineCaptureSettings splits the stored
 * settings between the engine's device fields and the viewer's recording request. EngineRecording
 * can defer callbacks by chaining onto the engine's recording-finished handler, and OpenMixer
 * chooses between the ALSA mixer and the software mixer.
 */
#include "apps/viewer/EngineAdapters.h"

#include "shared/MultiLangInfo.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/tuning/FMRadioSwitch.h"
#include "viewer/engine/AudioAdjustInfo.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/mixer/AlsaMixer.h"
#include "viewer/engine/mixer/LibasoundMixerCalls.h"
#include "viewer/engine/mixer/SoftwareMixer.h"

#include <algorithm>

namespace orvel::viewer {

// ---------------------------------------------------------------- live control

bool EngineLiveControl::StartPreview() { return engine_.StartPreview(); }
bool EngineLiveControl::ResumePreview() { return engine_.ResumePreview(); }
bool EngineLiveControl::StopGraph() { return engine_.StopGraph(); }
bool EngineLiveControl::RunGraph() { return engine_.RunGraph(); }

bool EngineLiveControl::FMOn() { return fm_.FMOn(); }
bool EngineLiveControl::FMOff() { return fm_.FMOff(); }

// Both answers come from the engine's record of the hardware it found, not from a new probe.
bool EngineLiveControl::HasTuner() const { return engine_.Found().HasTuner; }
bool EngineLiveControl::HasAuxInput() const { return engine_.Found().HasAuxInput; }

void EngineLiveControl::SelectVendorInput(int input) {
  // Without a vendor object the input choice is silently dropped.
  if (engine_.Vendor()) engine_.Vendor()->SelectInput(input);
}

// ---------------------------------------------------------------- settings

StoredCaptureSettings EngineCaptureSettings::CaptureSettings() const {
  // The device indexes come from the engine and the recording fields from the viewer's request.
  // SetCaptureSettings writes the same fields back, so a save and a load return each field to
  // where it was.
  StoredCaptureSettings s;
  s.VideoDeviceIndex = engine_.Devices.VideoDeviceIndex;
  s.ColorFormat = engine_.Devices.ColorFormat;
  s.AudioDeviceIndex = engine_.Devices.AudioDeviceIndex;
  s.AudioFormatIndex = engine_.Devices.AudioFormatIndex;
  s.AudioInputIndex = engine_.Devices.AudioInputIndex;
  StoreRecordingSettings(recording_, s);
  s.HighQualityPreview = engine_.Preview.HighQualityPreview;
  return s;
}

void EngineCaptureSettings::SetCaptureSettings(const StoredCaptureSettings& s) {
  engine_.Devices.VideoDeviceIndex = s.VideoDeviceIndex;
  engine_.Devices.ColorFormat = s.ColorFormat;
  engine_.Devices.AudioDeviceIndex = s.AudioDeviceIndex;
  engine_.Devices.AudioFormatIndex = s.AudioFormatIndex;
  engine_.Devices.AudioInputIndex = s.AudioInputIndex;
  recording_ = RecordingSettingsOf(s, recording_);
  engine_.Preview.HighQualityPreview = s.HighQualityPreview;
}

// The engine's defaults must come first; otherwise they would overwrite the chosen device. A
// device of 0 or more replaces the engine's choice, while -1 keeps it.
void EngineCaptureSettings::LoadDefaults() {
  engine_.LoadDefaults();
  recording_ = RecordingRequest{};
  if (defaultVideoDevice_ >= 0) engine_.Devices.VideoDeviceIndex = defaultVideoDevice_;
}

void EngineCaptureSettings::SetUseVMR(bool on) { engine_.Preview.UseVMR = on; }
void EngineCaptureSettings::SetMpeg4Codec(int codec) { engine_.Preview.Mpeg4Codec = codec; }

// ---------------------------------------------------------------- recording

RecordingRequest EngineRecording::Settings() const { return complete_ ? complete_(settings_) : settings_; }

bool EngineRecording::StartCapture(const RecordingRequest& request) {
  // A recording started here is never the time-shift one.
  engine_.TimeShifting = false;
  return engine_.StartCapture(request);
}

bool EngineRecording::StopCapture() { return engine_.StopCapture(); }
QString EngineRecording::OutputFile() const { return engine_.OutputFileName; }

// Runs `then` at once when no recording is finishing. Otherwise it queues the call, and only the
// first queued call installs the wrapper handler.
void EngineRecording::WhenFinished(std::function<void()> then) {
  if (engine_.FinishingRecordingCount() == 0) {
    then();
    return;
  }
  waiting_.push_back(std::move(then));
  if (waiting_.size() > 1) return;  // the handler below is in place already
  // The viewer's own handler (which tells the user where the file went)
  // keeps running, and comes back once the waiting is over.
  auto previous = std::move(engine_.OnRecordingFinished);
  // For each finished recording the previous handler runs first. The queue waits until the count
  // reaches zero: with two recordings finishing, the first report still sees 1 and returns, and
  // the second sees 0 and runs the queue. The handler is restored and the queue swapped out before
  // the calls, so a callback that calls WhenFinished starts a fresh queue over the viewer's own
  // handler.
  engine_.OnRecordingFinished = [this, previous](TCaptureInfo& engine, const QString& file,
                                                 const RecordingResult& result) {
    if (previous) previous(engine, file, result);
    if (engine_.FinishingRecordingCount() > 0) return;
    std::vector<std::function<void()>> ready;
    ready.swap(waiting_);
    engine_.OnRecordingFinished = previous;
    for (const auto& call : ready) call();
  };
}
void EngineRecording::SetScheduledMode(bool on) { engine_.SetScheduledMode(on); }
bool EngineRecording::ScheduledMode() const { return engine_.ScheduledMode; }

// ---------------------------------------------------------------- activities

void EngineActivities::SeekFM(bool up) {
  // Outside FM mode, seek and step requests are ignored.
  if (engine_.FMMode) engine_.SeekCommand(up);
}

void EngineActivities::StepFM(bool up) {
  if (!engine_.FMMode) return;
  if (up)
    engine_.FMStepUp();
  else
    engine_.FMStepDown();
}

// Passes 0 for the antenna table and 1 for the other.
void EngineActivities::ScanTable(bool antenna) { channels_.TableScan(antenna ? 0 : 1); }

// ---------------------------------------------------------------- volume, language

std::unique_ptr<AudioMixer> OpenMixer(const std::shared_ptr<SoundLevel>& liveLevel, bool softwareOnly,
                                      const QString& programFolder) {
  // ALSA is used only when it reports at least one mixer; otherwise, or when softwareOnly is set,
  // the software mixer keeps its levels in SoftwareMixer.ini in the program folder.
  if (!softwareOnly) {
    auto alsa = std::make_unique<AlsaMixer>(std::make_unique<LibasoundMixerCalls>());
    if (alsa->MixerCount() > 0) return alsa;
  }
  return std::make_unique<SoftwareMixer>(liveLevel, programFolder + QStringLiteral("/SoftwareMixer.ini"));
}

bool MixerVolume::Available() const { return audio_.MixerAvailable; }
// A negative level, such as -1, is reported as 0.
int MixerVolume::Volume() const { return std::max(audio_.Volume, 0); }

void MixerVolume::SetVolume(int level) {
  audio_.SetVolume(level);
  // A sound card mixer reports the change only when the event loop runs
  // again; until then the level asked for is the level.
  if (audio_.MixerAvailable) audio_.Volume = TAudioAdjustInfo::ClampLevel(level);
}

bool MixerVolume::Muted() const { return audio_.Muted; }
void MixerVolume::SetMute(bool on) { audio_.SetMute(on); }
int32_t MixerVolume::PlaybackLineIndex() const { return audio_.PlaybackLineIndex; }
int32_t MixerVolume::RecordLineIndex() const { return audio_.RecordLineIndex; }
// A negative level is reported as 0 here too.
int32_t MixerVolume::RecordLevel() const { return std::max(audio_.RecordLevel, 0); }

// A stored line index that this machine's mixer does not have keeps the
// line found by name.
void MixerVolume::SetPlaybackLineIndex(int32_t index) {
  // An index outside the mixer's lines is ignored. For example, with 3 playback lines, a stored 5
  // leaves the line found by name.
  if (index >= 0 && index < audio_.PlaybackSources.size()) audio_.PlaybackLineIndex = index;
}

void MixerVolume::SetRecordLineIndex(int32_t index) {
  if (index >= 0 && index < audio_.RecordSources.size()) audio_.RecordLineIndex = index;
}

void MixerVolume::SetRecordLevel(int32_t level) {
  audio_.SetRecordLevel(level);
  // As with the volume, the clamped level is cached only when a record mixer and a record line
  // exist.
  if (audio_.RecordMixer >= 0 && audio_.RecordLineIndex >= 0) audio_.RecordLevel = TAudioAdjustInfo::ClampLevel(level);
}

QString ViewerLanguage::CurrentLanguageName() const { return language_.CurrentName(); }
void ViewerLanguage::SelectLanguage(const QString& name) { language_.SelectLanguage(name); }
// Picks the language from the country tables.
void ViewerLanguage::SelectDefaultLanguage() { SelectCountryLanguage(&language_, &country_); }

}  // namespace orvel::viewer
