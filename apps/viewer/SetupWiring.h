#pragma once

#include "viewer/core/ActivityPorts.h"
#include "viewer/engine/card/CardIdentity.h"
#include "viewer/ui/setup/ConfigPorts.h"

#include <QString>

#include <functional>

namespace orvel {
class TCaptureInfo;
class TChannelInfo;
class TMultiLangInfo;
class TPreviewInfo;
class TunerControl;
}  // namespace orvel

namespace orvel::viewer {

class AgentLink;
class CaptureSettingsAccess;
class MixerSettingsAccess;
class TFormConfig;
class TFormMainWindow;
class TMainInfo;
class ViewerCommands;

// The setup dialog's view of the capture engine.
class EngineConfigPort : public ConfigEngine {
 public:
  EngineConfigPort(TCaptureInfo& engine, TunerControl& tuner, std::function<void()> matchRecordLine)
      : engine_(engine), tuner_(tuner), matchRecordLine_(std::move(matchRecordLine)) {}
  QStringList VideoDevices() const override;
  QStringList AudioDevices() const override;
  QStringList AudioInputs() const override;
  QStringList AudioFormats() const override;
  bool HasTuner() const override;
  bool AudioFromChip() const override;
  bool HasAudio() const override;
  std::optional<PictureBarRange> PictureRange(int property) const override;
  int PictureValue(int property) const override;
  void SetPictureValue(int property, int value) override;
  PicturePercentages KeepPicture() override;
  void RestorePicture() override;
  bool TuneTV(int32_t frequency) override;
  bool RequestAudioMode(int index) override;
  bool TuneFM(int32_t frequency) override;
  int32_t FMFrequency() const override;
  FMTuningRange FMRange() const override;
  bool SelectAudioInput(int n) override;
  bool RestartDevices() override;
  bool RebuildPreview(bool highQuality) override;
  void SetVendorStandardClass(int standardClass) override;
  void MatchRecordLine() override;

 private:
  TCaptureInfo& engine_;
  TunerControl& tuner_;
  std::function<void()> matchRecordLine_;
};

// The setup command: the setup dialog over the viewer's objects, modal over
// the main window. The other dialogs of the port go to `others`.
class SetupDialogWiring : public SetupDialogsPort {
 public:
  struct Dependencies {
    TMainInfo* main = nullptr;
    TChannelInfo* channels = nullptr;
    TPreviewInfo* preview = nullptr;
    CaptureSettingsAccess* capture = nullptr;
    MixerSettingsAccess* mixer = nullptr;
    ConfigEngine* engine = nullptr;
    // The engine's card and standard: the speed line measures for them.
    const TCaptureInfo* captureEngine = nullptr;
    TMultiLangInfo* language = nullptr;
    TFormMainWindow* window = nullptr;
    AgentLink* agent = nullptr;
    ViewerCommands* commands = nullptr;
    SetupDialogsPort* others = nullptr;
    std::function<void(const QString&)> trace;
    // Re-captions the viewer's other windows that keep their own captions
    // (the control panels).
    std::function<void()> recaptionPanels;
    // The channel dialogs the grids and the preview page open; unset, the
    // user is told they are not there yet.
    std::function<bool(TChannelRecord& record)> fineTune;
    std::function<bool(TPreviewCell& cell)> chooseCellSource;
  };
  explicit SetupDialogWiring(Dependencies d) : d_(std::move(d)) {}

  // The command layer is created after the dialogs' port.
  void SetCommands(ViewerCommands* commands) { d_.commands = commands; }
  void ShowSetup() override;
  void RunWizard() override { d_.others->RunWizard(); }
  void AddMemoryChannel() override { d_.others->AddMemoryChannel(); }
  void AddFMPreset() override { d_.others->AddFMPreset(); }

 private:
  ConfigHooks Hooks();
  static std::function<std::optional<double>(const ConfigValues&)> EncodingSpeedOfPage(CardFamilyCode family,
                                                                                        long videoStandard);
  void LanguageChanged();
  void RunScript(TFormConfig& form) const;
  void TraceSpeedLine(TFormConfig& form) const;
  void Unavailable(const QString& what) const;

  Dependencies d_;
  TFormConfig* open_ = nullptr;
};

}  // namespace orvel::viewer
