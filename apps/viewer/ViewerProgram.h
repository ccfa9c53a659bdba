#pragma once

#include "apps/viewer/ChannelActivities.h"
#include "apps/viewer/EngineAdapters.h"
#include "apps/viewer/MosaicActivity.h"
#include "apps/viewer/EngineBinding.h"
#include "apps/viewer/LiveFrameTrace.h"
#include "apps/viewer/PlaybackWindows.h"
#include "apps/viewer/PanelWiring.h"
#include "apps/viewer/PlayerActivities.h"
#include "apps/viewer/UiScript.h"
#include "apps/viewer/SetupWiring.h"
#include "apps/viewer/ViewerTrace.h"
#include "shared/MultiLangInfo.h"
#include "shared/platform/Clock.h"
#include "shared/platform/MessageTransport.h"
#include "shared/platform/PowerControl.h"
#include "shared/platform/ScreenSaverInhibitor.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/channels/PreviewInfo.h"
#include "viewer/core/ChannelSettingsFile.h"
#include "viewer/core/UdevRemovalMonitor.h"
#include "viewer/tuning/EngineTunerAdapter.h"
#include "viewer/tuning/FMRadioSwitch.h"
#include "viewer/core/HotkeyControlInfo.h"
#include "viewer/core/MainInfo.h"
#include "viewer/core/MainSettingsFile.h"
#include "viewer/core/ScheduledRecording.h"
#include "viewer/core/ShellOutcomes.h"
#include "viewer/core/UnavailableActivities.h"
#include "viewer/core/UIInfo.h"
#include "viewer/core/ViewerCommands.h"
#include "viewer/core/ViewerFanOut.h"
#include "viewer/core/ViewerStateMachine.h"
#include "viewer/engine/AudioAdjustInfo.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/graph/SoundLevel.h"
#include "viewer/engine/mixer/AudioMixer.h"
#include "viewer/engine/snapshot/SnapshotInfo.h"
#include "viewer/playback/PlaybackInfo.h"
#include "viewer/ui/MainWindow.h"
#include "viewer/ui/OSDText.h"
#include "viewer/ui/SmallDialogs.h"

#include <QString>

#include <functional>
#include <memory>

namespace orvel::viewer {

// The viewer's process-wide objects, created in start-up order, bound to
// each other once, and freed in shutdown order.
class ViewerProgram {
 public:
  struct Environment {
    QString firstArgument;  // lower-cased
    QString programFolder;
    std::shared_ptr<FilterCatalog> catalog;
    MessageTransport* transport = nullptr;
    PowerControl* power = nullptr;
    bool trace = false;
    // The software mixer even where the machine has a sound card mixer.
    bool softwareMixer = false;
    // The node of the chosen card, watched through udev (empty for a
    // device without one, as the virtual card).
    std::function<QString(const QString& videoDeviceName)> nodeOfVideoDevice;
    // The video device chosen when the settings hold no choice (-1: the
    // engine's own rule).
    int defaultVideoDevice = -1;
  };

  explicit ViewerProgram(Environment env);
  ~ViewerProgram();

  // The main window's creation: false ends the program.
  bool Create();
  // Whether the sleep timer ended the viewer (the machine goes off next).
  bool SleepExpired() const { return sleepExpired_; }
  TFormMainWindow& Window() { return *window_; }

 private:
  bool InitViewer();
  void DeferredStart();
  bool StartViewer();
  void ShutdownViewer();
  void RestoreLastInput();
  void MatchRecordLine();
  void FirstRunChannels();
  void BindEngine();
  void CreateEngineAdapters();
  void CreateActivities();
  void CreatePlayers();
  void CreateChannelActivities();
  ViewerActivities Activities();
  void ConfigureEngine();
  void BindEngineEvents();
  void CreateStateMachine();
  void CreateCommands();
  void CreateSetupDialog();
  void CreateScheduledRecording();
  void BindWindow();
  void CreatePanels();
  void BindTransport();
  void WatchCard(const QString& videoDeviceName);
  void CardRemoved();

  Environment env_;
  ViewerTrace trace_;
  SystemClock clock_;
  // Module-level objects, in their creation order.
  TChannelInfo channels_;
  TPreviewInfo preview_;
  TSnapshotInfo snapshots_;
  TMainInfo main_;
  std::shared_ptr<SoundLevel> liveLevel_;
  std::unique_ptr<AudioMixer> mixer_;
  TAudioAdjustInfo audio_;
  MixerVolume volume_;
  THotkeyControlInfo hotkeys_;
  ViewerFanOut fanOut_;
  TUIInfo items_;
  std::unique_ptr<TFormMainWindow> window_;
  // Created by InitViewer.
  std::unique_ptr<TFormLogo> logo_;
  std::unique_ptr<TCountryInfo> country_;
  std::unique_ptr<TMultiLangInfo> language_;
  std::unique_ptr<ViewerLanguage> languageChoice_;
  std::unique_ptr<TCaptureInfo> engine_;
  std::unique_ptr<EngineTunerAdapter> tuner_;
  std::unique_ptr<FMRadioSwitch> fm_;
  std::unique_ptr<EngineLiveControl> live_;
  // The user's recording settings: loaded and stored with the main
  // settings, changed by the setup dialog, taken by every recording.
  RecordingRequest recordingSettings_;
  std::unique_ptr<EngineCaptureSettings> captureSettings_;
  std::unique_ptr<TOSDText> osd_;
  std::unique_ptr<EngineBinding> engineBinding_;
  std::unique_ptr<MainSettingsFile> mainSettings_;
  std::unique_ptr<ChannelSettingsFile> channelSettings_;
  std::unique_ptr<EngineRecording> recording_;
  std::unique_ptr<EngineActivities> engineActivities_;
  std::unique_ptr<TPlaybackInfo> lists_;
  std::unique_ptr<PlaybackWindows> playbackWindows_;
  std::unique_ptr<PlayerActivities> players_;
  std::unique_ptr<MosaicActivity> mosaic_;
  // Stand-ins, until these features exist.
  std::unique_ptr<UnavailableSetupDialogs> setupDialogs_;
  std::unique_ptr<EngineConfigPort> configPort_;
  std::unique_ptr<SetupDialogWiring> setup_;
  std::unique_ptr<ChannelActivities> channelActivities_;
  std::unique_ptr<TransportAgentLink> agent_;
  std::unique_ptr<ViewerStateMachine> states_;
  std::unique_ptr<ViewerCommands> commands_;
  ShellOutcomes shellOutcomes_;
  std::unique_ptr<TScheduledRecording> scheduled_;
  std::unique_ptr<ViewerPanels> panels_;
  ScreenSaverInhibitor screenSaver_;
  std::unique_ptr<UdevRemovalMonitor> removal_;

  bool shutDown_ = false;
  bool sleepExpired_ = false;
  bool cardRemoved_ = false;
  bool recordingTraced_ = false;
  LiveFrameTrace frameTrace_{trace_};
  std::unique_ptr<UiScript> uiScript_;  // end-to-end tests only
};

}  // namespace orvel::viewer
