/*
 * Builds the viewer's whole object graph, starts it and tears it down. The constructor wires the
 * objects that do not need the capture engine, and chains trace lines onto the channel, input,
 * standard and state handlers. Create makes the main window, and InitViewer then loads languages
 * and settings and creates the engine. BindEngine builds the adapters, activities, state machine,
 * commands and panels over the engine, in the order they need each other. DeferredStart and
 * StartViewer then run from the event loop to switch to live TV or FM. ShutdownViewer runs once,
 * guarded by shutDown_: it saves the settings, frees the objects in reverse dependency order and
 * queues the quit.
 */
#include "apps/viewer/ViewerProgram.h"

#include "apps/viewer/StationFrameProbe.h"
#include "shared/OEMInfo.h"
#include "shared/ProtocolMessages.h"
#include "shared/ScheduledUtility.h"
#include "shared/widgets/WarningForm.h"
#include "shared/platform/ProgramFolder.h"
#include "viewer/channels/CountryTable.h"
#include "viewer/core/RendererCapability.h"
#include "viewer/core/StoredPicture.h"
#include "viewer/ui/ChannelDialogs.h"
#include "viewer/engine/mixer/LineInMonitor.h"
#include "viewer/engine/mixer/SoftwareMixer.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace orvel::viewer {

namespace {

// Our video window draws every frame itself; the mixing renderer's place is
// always available.
class WidgetRenderer : public RendererCapability {
 public:
  // Returns true unconditionally, so TestVMR9 in InitViewer is always told the mixing renderer is
  // available.
  bool MixingRendererAvailable() const override { return true; }
};

// A zero-delay single shot runs the step on a later turn of the event loop, after the current call
// has returned. DeferredStart and the scheduled recording's defer hook both go through it.
void Later(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

// The channel store reads "TVTable.tbl" from its folder: the program folder
// when it holds one, else where the shipped copy is.
QString ChannelTableFolder(const QString& programFolder) {
  // An empty result means the table was not found, and the program folder is used. Otherwise the
  // file's own folder is used, e.g. a table found as /opt/x/TVTable.tbl gives /opt/x.
  const QString table = FindResource(QStringLiteral("TVTable.tbl"));
  return table.isEmpty() ? programFolder : QFileInfo(table).absolutePath();
}

}  // namespace

// Members initialise in header order, and these rely on it: trace_ reads env_ after env_ is built,
// and channels_ takes clock_. The mixer_ takes liveLevel_, audio_ refers to *mixer_, and volume_
// wraps audio_. Reordering the header's fields would hand them unbuilt objects.
ViewerProgram::ViewerProgram(Environment env)
    : env_(std::move(env)),
      trace_(env_.trace),
      channels_(clock_, ChannelTableFolder(env_.programFolder)),
      main_(DefaultFolder(), &channels_),
      liveLevel_(std::make_shared<SoundLevel>()),
      mixer_(OpenMixer(liveLevel_, env_.softwareMixer, env_.programFolder)),
      audio_(*mixer_, std::make_unique<LineInMonitor>(env_.programFolder)),
      volume_(audio_),
      hotkeys_(&channels_) {
  // The graph's sound renderers follow the software mixer's level.
  env_.catalog->SetLiveSoundLevel(liveLevel_);
  // A negative level is clamped to 0 before the views see it; the mute flag passes unchanged.
  audio_.OnVolumeChanged = [this](TAudioAdjustInfo&, int level, bool muted) {
    fanOut_.VolumeChanged(std::max(level, 0), muted);
  };
  audio_.CheckSonipass();
  fanOut_.BindChannels(channels_);
  fanOut_.BindMain(main_);
  fanOut_.BindHotkeys(hotkeys_);
  // The trace listens beside the views.
  auto channelChanged = channels_.OnChannelChanged;
  channels_.OnChannelChanged = [this, channelChanged](TChannelInfo& c, int32_t n, const QString& caption) {
    if (channelChanged) channelChanged(c, n, caption);
    trace_.Line(QStringLiteral("channel %1 %2").arg(n).arg(caption));
    // engine_ is null until InitViewer and again after shutdown, so changes made then only write
    // the trace line.
    if (engine_ && engine_->WindowFilter()) frameTrace_.ChannelChanged(engine_->WindowFilter()->Slot().get());
  };
  // A new input or standard: a line each, and "channel-frame" once the
  // picture is back.
  auto inputChanged = channels_.OnInputChanged;
  channels_.OnInputChanged = [this, inputChanged](TChannelInfo& c) {
    if (inputChanged) inputChanged(c);
    trace_.Line(QStringLiteral("input %1").arg(c.InputSource));
    if (engine_ && engine_->WindowFilter()) frameTrace_.ChannelChanged(engine_->WindowFilter()->Slot().get());
  };
  auto standardChanged = channels_.OnStandardChanged;
  channels_.OnStandardChanged = [this, standardChanged](TChannelInfo& c, const QString& name) {
    if (standardChanged) standardChanged(c, name);
    trace_.Line(QStringLiteral("standard ") + name);
    if (engine_ && engine_->WindowFilter()) frameTrace_.ChannelChanged(engine_->WindowFilter()->Slot().get());
  };
  auto stateChanged = main_.OnStateChanged;
  main_.OnStateChanged = [this, stateChanged](TMainInfo& m, uint8_t s) {
    if (stateChanged) stateChanged(m, s);
    if (recordingTraced_) trace_.Line(QStringLiteral("recorded ") + m.GivenFile);
    trace_.Line(QStringLiteral("state %1").arg(s));
    // The unique_ptr converts to bool, so without an engine no recording is traced, even in a
    // capture state.
    recordingTraced_ = (s == vsCapture || s == vsScheduledRecording) && engine_;
    if (recordingTraced_) trace_.Line(QStringLiteral("recording ") + engine_->OutputFileName);
    // Time shifting does not set the flag, so leaving it writes no "recorded" line.
    if (s == vsTimeShifting && engine_) trace_.Line(QStringLiteral("timeshift ") + engine_->OutputFileName);
  };
  channels_.OnWarning = [](WarningCode code) { ShowWarning(code); };
  // Lives until ShutdownViewer resets it, which saves the lists.
  lists_ = std::make_unique<TPlaybackInfo>(env_.programFolder);
  // The hook captures this, so the destructor clears it first.
  ProgramWarnings().OnOpened = [this](const QStringList& lines) {
    shellOutcomes_.WarningOpened();
    trace_.Line(QStringLiteral("warning ") + lines.join(QStringLiteral(" / ")));
  };
}

// ShutdownViewer returns at once if the window's closing already ran it, or if states_ was never
// built because start-up failed early.
ViewerProgram::~ViewerProgram() {
  ProgramWarnings().OnOpened = nullptr;
  ShutdownViewer();
  // The sound stays on for whatever plays after us.
  audio_.OnVolumeChanged = nullptr;
  audio_.SetMute(false);
}

// On failure the quit is queued rather than called, so it takes effect once the event loop runs.
bool ViewerProgram::Create() {
  window_ = std::make_unique<TFormMainWindow>(main_, items_);
  fanOut_.AddView(window_.get());
  window_->SetChannels(&channels_);
  window_->SetVolume(&volume_);
  BindTransport();
  if (!InitViewer()) {
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return false;
  }
  window_->Menu().MuteChanged(volume_.Available(), volume_.Muted());
  // Queued so the rest of start-up runs from the event loop, after Create has returned.
  Later([this] { DeferredStart(); });
  window_->Menu().CountryChanged(country_->CountryCode());
  window_->ActionOf(MenuItem::FMMode)->setVisible(OEMInfo().HasFM);
  return true;
}

// BindEngine must run before MainSettingsFile is built, because that file dereferences
// captureSettings_, which BindEngine creates. The live picture settings are assigned only after
// LoadMainSettings, so they hold the loaded values.
bool ViewerProgram::InitViewer() {
  main_.TestVMR9(WidgetRenderer());
  logo_ = std::make_unique<TFormLogo>(env_.programFolder);
  logo_->ShowLogo();

  country_ = std::make_unique<TCountryInfo>();
  language_ = std::make_unique<TMultiLangInfo>();
  language_->LoadLanguages(FindResource(QStringLiteral("Language/Lang.cfg")));
  SelectCountryLanguage(language_.get(), country_.get());
  SetWarningLanguage(language_.get());
  languageChoice_ = std::make_unique<ViewerLanguage>(*language_, *country_);
  window_->SetLanguage(language_.get());

  engine_ = std::make_unique<TCaptureInfo>(env_.catalog, clock_);
  BindEngine();
  // The OSD draws through the main window's video text, so window_ must outlive osd_; shutdown
  // resets osd_ while the window still exists.
  osd_ = std::make_unique<TOSDText>([this](const QString& text) { window_->ShowVideoText(text); },
                                    [this] { window_->HideVideoText(); });
  osd_->EnableOSD();
  window_->SetOSD(osd_.get());

  mainSettings_ = std::make_unique<MainSettingsFile>(env_.programFolder, main_, *captureSettings_, volume_,
                                                     *languageChoice_, *window_);
  mainSettings_->FolderCheck = [](const QString& folder) { return EnsureFolder(folder); };
  mainSettings_->OnWarning = [](WarningCode code) { ShowWarning(code); };
  mainSettings_->OnWarningText = [](const QString& text) { ShowWarningText(text); };
  mainSettings_->LoadMainSettings();
  // Every live picture built from now on starts from the stored values.
  engine_->Preview.PictureSettings = StoredPicture(main_);
  // A time shift of an earlier run that ended without stopping it.
  TCaptureInfo::DeleteTimeShiftFiles(main_.VideoFolder);
  window_->SetAlwaysOnTop(main_.AlwaysOnTop);

  // The logo is hidden before the warning, so the box is not covered. Returning false makes Create
  // queue the quit; the objects built so far stay until the destructor.
  if (!engine_->SelectDevices()) {
    logo_->HideLogo();
    ShowWarning(WarningCode::CannotSetCaptureDevice);
    return false;
  }
  return true;
}

// The engine's companions and the viewer's objects over it, in the order
// they need each other.
void ViewerProgram::BindEngine() {
  // Each step uses what the earlier ones made. ConfigureEngine calls captureSettings_, and the
  // setup dialog takes channelActivities_ and agent_. The state machine and the commands take
  // Activities(), which picks setup_ once it exists. Scheduled recording takes states_ and
  // players_, and the panels take players_.
  CreateEngineAdapters();
  CreateActivities();
  ConfigureEngine();
  BindEngineEvents();
  channels_.BindDevice(tuner_.get(), tuner_.get());
  channels_.BindScanner(tuner_.get());
  agent_ = std::make_unique<TransportAgentLink>(*env_.transport);
  CreateSetupDialog();
  CreateStateMachine();
  CreateCommands();
  // The setup dialog was built before the commands existed, so it gets its link to them here.
  setup_->SetCommands(commands_.get());
  CreateScheduledRecording();
  BindWindow();
  CreatePanels();
}

// The narrow views of the engine that the core works through.
void ViewerProgram::CreateEngineAdapters() {
  TCaptureInfo& e = *engine_;
  tuner_ = std::make_unique<EngineTunerAdapter>(e, &audio_);
  fm_ = std::make_unique<FMRadioSwitch>(e, channels_, &audio_, clock_);
  live_ = std::make_unique<EngineLiveControl>(e, *fm_);
  captureSettings_ = std::make_unique<EngineCaptureSettings>(e, recordingSettings_, env_.defaultVideoDevice);
  // Each recording request is rewritten at start: the FM panel's visibility picks FM or TV, and
  // the level comes from the mixer.
  recording_ = std::make_unique<EngineRecording>(e, recordingSettings_, [this](RecordingRequest r) {
    // The FM panel is the FM mode.
    r = RecordingRequestFor(main_, std::move(r), window_->FMPanelVisible());
    // A negative RecordLevel means none is set and gives SoftwareMixer::kFull; e.g. -1 records at
    // kFull and 40 records at 40.
    r.RecordLevel = audio_.RecordLevel >= 0 ? audio_.RecordLevel : SoftwareMixer::kFull;
    return r;
  });
}

// The activities beyond live TV and recording: those the engine realises,
// the players, and stand-ins that tell the user what is not there yet.
void ViewerProgram::CreateActivities() {
  // snapshots_ is a member, so it outlives engine_, which shutdown resets.
  engine_->Snapshots = &snapshots_;
  engineActivities_ = std::make_unique<EngineActivities>(*engine_, channels_);
  const UnavailableNotice notice = [this](const QString& text) {
    trace_.Line(QStringLiteral("unavailable ") + text);
    window_->ShowMessage(text);
  };
  mosaic_ = std::make_unique<MosaicActivity>(MosaicActivity::Dependencies{
      &preview_, &channels_, engine_.get(), window_.get(), [this](const QString& line) { trace_.Line(line); }});
  // states_ is created later in BindEngine, so an opening before then switches nothing.
  mosaic_->OnOpened = [this] {
    if (states_) states_->SwitchState(vsLive);
  };
  // Built before CreateChannelActivities, which passes it on as the channel activities' setup
  // dialogs.
  setupDialogs_ = std::make_unique<UnavailableSetupDialogs>(notice);
  CreateChannelActivities();
  CreatePlayers();
}

// The TV setup wizard and the channel dialogs.
void ViewerProgram::CreateChannelActivities() {
  preview_.BindChannels(&channels_);
  ChannelActivities::Dependencies d;
  d.channels = &channels_;
  d.engine = engine_.get();
  d.audio = &audio_;
  d.language = language_.get();
  d.window = window_.get();
  d.setup = setupDialogs_.get();
  d.localeCountryCode = country_->CountryCode();
  d.warn = [](WarningCode code) { ShowWarning(code); };
  d.trace = [this](const QString& line) { trace_.Line(line); };
  // The wizard's steps for unattended runs come from the environment and are passed through as
  // given.
  d.autopilot = qEnvironmentVariable("ORVEL_TERVO_WIZARD_STEPS");
  channelActivities_ = std::make_unique<ChannelActivities>(d);
}

// Time shifting, the players and the recorded list, with the windows that
// choose what plays and show the snapshots.
void ViewerProgram::CreatePlayers() {
  playbackWindows_ = std::make_unique<PlaybackWindows>(
      PlaybackWindows::Dependencies{lists_.get(), &snapshots_, language_.get(), window_.get()});
  playbackWindows_->OnTrace = [this](const QString& line) { trace_.Line(line); };
  // The UI script exists only when tracing is on and the environment gives steps; it reports
  // through the same trace.
  if (trace_.On() && !UiScript::FromEnvironment().isEmpty())
    uiScript_ = std::make_unique<UiScript>(UiScript::FromEnvironment(), [this](const QString& l) { trace_.Line(l); });
  PlayerActivities::Dependencies p;
  p.engine = engine_.get();
  p.recording = recording_.get();
  p.channels = &channels_;
  p.main = &main_;
  p.lists = lists_.get();
  p.snapshots = &snapshots_;
  p.window = window_.get();
  p.clock = &clock_;
  p.windows = playbackWindows_.get();
  players_ = std::make_unique<PlayerActivities>(p);
  // Every snapshot writes one line. The picture line follows only for a taken snapshot with
  // tracing on, and it measures the image at index 0 of the snapshot store.
  players_->OnSnapshot = [this](bool taken, int count) {
    trace_.Line(QStringLiteral("snapshot %1 %2").arg(taken ? 1 : 0).arg(count));
    if (!taken || !trace_.On()) return;
    const QImage picture = snapshots_.Picture(0).ToImage();
    trace_.Line(QStringLiteral("snapshot-picture %1x%2 %3")
                    .arg(picture.width())
                    .arg(picture.height())
                    .arg(StationFrameProbe::MeanColour(picture).name()));
  };
  // panels_ is created after the players, at the end of BindEngine, so early progress only traces.
  players_->OnPlayerProgress = [this](int percent, int position, int duration, qint64 pictureMs) {
    trace_.Line(QStringLiteral("play-progress %1 %2 %3 %4").arg(percent).arg(position).arg(duration).arg(pictureMs));
    if (panels_) panels_->PlayerProgress(position, duration);
  };
  // A file played alone stops the playback at its end, as a stop command.
  players_->OnSingleFileEnded = [this] {
    // Posted to the transport rather than executed here, so the stop is handled later, outside the
    // player's own callback.
    env_.transport->postToSelf(Message{SRM_COMMAND, CommandNumber(CommandCode::Stop), 0});
  };
  players_->OnItemAdded = [this](const TPlaybackItem& item) {
    trace_.Line(QStringLiteral("recorded-item %1 %2 %3").arg(item.Scheduled ? 1 : 0).arg(item.Channel).arg(item.FileName));
  };
}

ViewerActivities ViewerProgram::Activities() {
  ViewerActivities a;
  a.mosaic = mosaic_.get();
  a.timeShift = players_.get();
  a.playback = players_.get();
  a.snapshots = players_.get();
  a.fm = engineActivities_.get();
  a.scan = engineActivities_.get();
  a.dialogs = setup_ ? static_cast<SetupDialogsPort*>(setup_.get()) : setupDialogs_.get();
  return a;
}

// The engine's settings from the branding, and where its messages go.
void ViewerProgram::ConfigureEngine() {
  TCaptureInfo& e = *engine_;
  // The branding's preferred names for the video, tuner, TV audio and crossbar devices; the fifth
  // name is left empty.
  e.Devices.Branding = PreferredDeviceNames{OEMInfo().VideoDeviceName, OEMInfo().TunerName,
                                            OEMInfo().TVAudioName, OEMInfo().CrossbarName, QString()};
  captureSettings_->LoadDefaults();
  e.Preview.PauseOnTune = OEMInfo().PauseOnTune;
  // The engine's warnings go to the program-wide warning boxes.
  e.OnWarning = [](int number, int second) { ShowWarning(number, second); };
  e.OnWarningText = [](const QString& text) { ShowWarningText(text); };
  // Told once the refused action has given the live picture back (the
  // viewer resumes it when the start returns): the box then opens over a
  // running picture rather than a frozen one.
  e.OnWarningDetail = [](int number, const QString& detail) {
    QTimer::singleShot(0, [number, detail] { ShowWarningWithDetail(static_cast<WarningCode>(number), detail); });
  };
}

// The engine's questions and reports, answered by the viewer's objects.
void ViewerProgram::BindEngineEvents() {
  EngineBinding::Dependencies b;
  b.engine = engine_.get();
  b.channels = &channels_;
  b.main = &main_;
  b.audio = &audio_;
  b.fanOut = &fanOut_;
  b.window = window_.get();
  b.clock = &clock_;
  b.trace = &trace_;
  b.frames = &frameTrace_;
  b.programFolder = env_.programFolder;
  // The card chosen and its removal reach WatchCard and CardRemoved.
  b.cardChosen = [this](const QString& name) { WatchCard(name); };
  b.cardRemoved = [this] { CardRemoved(); };
  b.progress = [this](const RecordingProgress& progress) {
    // commands_ is created after this binding and reset at shutdown, so engine reports arriving
    // outside that span are dropped.
    if (commands_) commands_->HandleProgress(progress);
  };
  b.stopRecording = [this] {
    if (commands_) commands_->ExecuteCommand(CommandCode::Stop);
  };
  // Linear search by exact file name over the recorded list; it is true if any item matches.
  b.isRecordedItem = [this](const QString& file) {
    const std::vector<TPlaybackItem>& items = lists_->Items();
    return std::any_of(items.begin(), items.end(), [&](const TPlaybackItem& i) { return i.FileName == file; });
  };
  engineBinding_ = std::make_unique<EngineBinding>(b);
}

void ViewerProgram::CreateStateMachine() {
  // Built after the setup dialog, so Activities() here already returns setup_ as the dialogs.
  states_ = std::make_unique<ViewerStateMachine>(main_, *live_, *recording_, Activities());
  states_->OnShowMainWindow = [this] { window_->ShowMainWindow(); };
  states_->OnLeaveWindowMode = [this] { window_->SetFullScreen(false); };
}

void ViewerProgram::CreateCommands() {
  ViewerCommands::Dependencies d;
  d.main = &main_;
  d.channels = &channels_;
  d.states = states_.get();
  d.live = live_.get();
  d.activities = Activities();
  d.volume = &volume_;
  d.windows = window_.get();
  d.agent = agent_.get();
  d.hotkeys = &hotkeys_;
  d.fanOut = &fanOut_;
  d.warnings = &ProgramWarnings();
  d.language = language_.get();
  d.programFolder = env_.programFolder;
  d.webAddress = OEMInfo().WebAddress;
  commands_ = std::make_unique<ViewerCommands>(d);
  // A disk-full result from a scheduled recording is sent back through the agent as an SRM_RESULT
  // message.
  commands_->OnScheduledDiskFull = [this](int64_t result) { agent_->Send(Message{SRM_RESULT, result, 0}); };
}

// The setup dialog over the viewer's objects; the wizard and the channel
// dialogs are the channel activities'.
void ViewerProgram::CreateSetupDialog() {
  // After the setup dialog changes the engine's configuration, the record line is matched to the
  // audio input again.
  configPort_ = std::make_unique<EngineConfigPort>(*engine_, *tuner_, [this] { MatchRecordLine(); });
  SetupDialogWiring::Dependencies s;
  s.main = &main_;
  s.channels = &channels_;
  s.preview = &preview_;
  s.capture = captureSettings_.get();
  s.mixer = &volume_;
  s.engine = configPort_.get();
  s.captureEngine = engine_.get();
  s.language = language_.get();
  s.window = window_.get();
  s.agent = agent_.get();
  s.others = channelActivities_.get();
  s.trace = [this](const QString& line) { trace_.Line(line); };
  // The channel dialogs open over the setup dialog.
  const auto over = [this]() -> QWidget* {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : window_.get();
  };
  s.fineTune = [this, over](TChannelRecord& r) {
    return FineTune(over(), r.Frequency, r.DefaultFrequency, tuner_.get(), language_.get());
  };
  s.chooseCellSource = [this, over](TPreviewCell& cell) {
    return ChooseVideoSource(cell, channels_.CurrentChannel(), engine_->Found().HasAuxInput, language_.get(), over());
  };
  s.recaptionPanels = [this] {
    if (panels_) panels_->ApplyLanguage(language_.get());
  };
  setup_ = std::make_unique<SetupDialogWiring>(s);
}

void ViewerProgram::CreateScheduledRecording() {
  TScheduledRecording::Dependencies s;
  s.main = &main_;
  s.channels = &channels_;
  s.states = states_.get();
  s.live = live_.get();
  s.recording = recording_.get();
  s.playback = players_.get();
  s.agent = agent_.get();
  s.windows = window_.get();
  s.relayFile = ProgramFile(QString::fromLatin1(kRelayFileName));
  // commands_ exists by now, since BindEngine creates the commands before the scheduled recording.
  s.executeCommand = [this](CommandCode code) { commands_->ExecuteCommand(code); };
  s.defer = [](std::function<void()> step) { Later(std::move(step)); };
  scheduled_ = std::make_unique<TScheduledRecording>(s);
  states_->OnStartScheduledRecording = [this] { return scheduled_->StartScheduledRecording(); };
  states_->OnEndScheduledRecording = [this] { return scheduled_->EndScheduledRecording(); };
}

// The main window's requests: commands, typed characters, the menu's
// context, the sleep timer and closing.
void ViewerProgram::BindWindow() {
  // commands_ is created before BindWindow in BindEngine, and shutdown resets it; the window
  // requests rely on that order.
  window_->OnCommand = [this](CommandCode code) { commands_->ExecuteCommand(code); };
  window_->OnSelectCamera = [this] { commands_->SelectCamera(); };
  window_->OnCharacter = [this](QChar c) {
    // Typed digits reach the numeric entry only where channel keys work.
    if (commands_->ChannelKeys() || main_.State == vsFMRadio) hotkeys_.KeyPressed(c);
  };
  window_->OnTogglePictureInPicture = [this] { main_.PictureInPicture = !main_.PictureInPicture; };
  // The context is built fresh on each query. Time shifting is offered only for card families
  // without a hardware encoder, and the PiP player only while picture-in-picture is on and a file
  // player exists.
  window_->OnQueryContext = [this] {
    MenuContext c;
    c.hasTuner = engine_->Found().HasTuner;
    c.hasCamera = engine_->Found().HasAuxInput;
    c.pipPlayer = main_.PictureInPicture && players_->FilePlayerExists();
    c.timeShiftReady = players_->TimeShiftReady();
    c.timeShiftAllowed = !HasHardwareEncoder(main_.CardFamily);
    c.oemFM = OEMInfo().HasFM;
    c.fmAllowed = main_.FMAllowed;
    return c;
  };
  window_->OnSleepExpired = [this] {
    // Set before closing, so SleepExpired already reads true while the window closes.
    sleepExpired_ = true;
    window_->close();
  };
  // ShutdownViewer runs only once, so the destructor's later call does nothing.
  window_->OnClosing = [this] { ShutdownViewer(); };
}

// The TV and FM panels beside the main window.
void ViewerProgram::CreatePanels() {
  ViewerPanels::Dependencies p;
  p.items = &items_;
  p.fanOut = &fanOut_;
  p.window = window_.get();
  p.main = &main_;
  p.channels = &channels_;
  p.engine = engine_.get();
  p.volume = &volume_;
  p.audio = &audio_;
  p.players = players_.get();
  p.language = language_.get();
  p.execute = [this](CommandCode code) {
    if (commands_) commands_->ExecuteCommand(code);
  };
  p.warn = [](const QString& text) { ShowWarningText(text); };
  p.trace = [this](const QString& line) { trace_.Line(line); };
  panels_ = std::make_unique<ViewerPanels>(p);
}

// The FM panel is created before StartViewer, which may switch into FM.
void ViewerProgram::DeferredStart() {
  logo_->RefreshLogo();
  panels_->CreateFMPanel();
  if (!StartViewer()) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  // Closed while starting (the first-run scan lets events through).
  if (shutDown_) return;
  // StartViewer sets StartInFM. If the FM command leaves the viewer outside FM radio, ResumeFM is
  // cleared so the next run starts on TV, and the window is closed.
  if (engine_->Preview.StartInFM) {
    commands_->ExecuteCommand(CommandCode::FMTV);
    if (main_.State == vsFMRadio) panels_->PlaceFMPanelAtStart();
    if (main_.State != vsFMRadio) {
      main_.ResumeFM = false;
      window_->close();
    }
  }
  // The window and TV panel are shown only in live TV. FM start-up places the FM panel instead,
  // and a first run has already shown the window.
  if (main_.State == vsLive) {
    window_->show();
    panels_->ShowTVPanel();
  }
  window_->ApplyLanguage();
  panels_->ApplyLanguage(language_.get());
  // firstArgument is lower-cased, so either spelling starts a scheduled recording through the
  // transport once start-up is done.
  if (env_.firstArgument == QLatin1String("srec_tv") || env_.firstArgument == QLatin1String("srec_fm"))
    env_.transport->postToSelf(Message{SRM_START_RECORDING, 0, 0});
  // The last trace line of start-up.
  trace_.Line(QStringLiteral("ready"));
}

bool ViewerProgram::StartViewer() {
  const QString& arg = env_.firstArgument;
  // Example: with FM allowed, argument "fm" starts in FM; with FM not allowed nothing does,
  // whatever the argument or ResumeFM.
  engine_->Preview.StartInFM = main_.FMAllowed && (arg == QLatin1String("srec_fm") || arg == QLatin1String("fm") || main_.ResumeFM);
  volume_.SetMute(true);
  states_->SwitchState(vsLive);
  // The state machine stays idle when live TV could not start, which ends start-up.
  if (main_.State == vsIdle) {
    logo_->HideLogo();
    ShowWarning(WarningCode::CannotInitMediaInterface);
    return false;
  }
  // The FM range is read from the engine each time the file asks, not when it is created.
  channelSettings_ = std::make_unique<ChannelSettingsFile>(env_.programFolder, channels_, preview_, [this] {
    return std::make_pair(int32_t(engine_->Found().FMMinFrequency), int32_t(engine_->Found().FMMaxFrequency));
  });
  channelSettings_->OnWarning = [](WarningCode code) { ShowWarning(code); };
  channelSettings_->OnWarningText = [](const QString& text) { ShowWarningText(text); };
  channelSettings_->LoadChannelSettings();
  if (engine_->Found().HasTuner) {
    channels_.ApplyStandard(channels_.DefaultStandard);
    if (channels_.NeedsSetup()) {
      logo_->HideLogo();
      window_->show();
      FirstRunChannels();
      // The wizard runs while events go through, and the window may be closed then; after shutdown
      // nothing else may run.
      if (shutDown_) return false;
    } else {
      if (!engine_->Preview.StartInFM) RestoreLastInput();
      logo_->HideLogo();
    }
  } else {
    // Without a tuner only S-Video is kept; any other stored input becomes composite, and FM is
    // switched off for this run and the next.
    const bool svideo = channels_.InputSource == kInputSVideo;
    channels_.InputSource = kInputNone;  // so that the routing really happens
    if (svideo)
      commands_->SelectSVideo();
    else
      commands_->SelectComposite();
    main_.FMAllowed = false;
    main_.ResumeFM = false;
    engine_->Preview.StartInFM = false;
    logo_->HideLogo();
  }
  volume_.SetMute(false);
  // Views get the real volume and mute state once the start-up mute is lifted.
  fanOut_.VolumeChanged(volume_.Volume(), volume_.Muted());
  fanOut_.Capabilities(engine_->Found().HasTuner, engine_->Found().HasAuxInput);
  // The screen saver stays held until ShutdownViewer releases it.
  screenSaver_.Inhibit(QStringLiteral("OrvelTervo"), QStringLiteral("Watching TV"));
  MatchRecordLine();
  return true;
}

// The recording level belongs to the mixer line the chosen audio input
// comes through; sound taken from the capture chip passes no mixer line.
void ViewerProgram::MatchRecordLine() {
  // Three early returns leave RecordLineIndex as it was: chip audio, an input index outside the
  // names, and a name absent from RecordSources. E.g. names ["Line","Mic"] and input 1 look up
  // "Mic"; found at 3, the line index becomes 3.
  if (engine_->Found().AudioFromChip) return;
  const int input = engine_->Devices.AudioInputIndex;
  if (input < 0 || input >= engine_->Found().AudioInputNames.size()) return;
  const int line = int(audio_.RecordSources.indexOf(engine_->Found().AudioInputNames[input]));
  if (line >= 0) audio_.RecordLineIndex = line;
}

void ViewerProgram::RestoreLastInput() {
  // The settings file put the stored input into the store without routing
  // it; clearing it first makes the source operation route the device.
  channels_.InputSource = channels_.InputSource > kInputCamera ? uint8_t(kInputComposite) : channels_.InputSource;
  const uint8_t input = channels_.InputSource;
  channels_.InputSource = kInputNone;
  channels_.SetInputSource(input);
  // Whatever SetInputSource left in the store, it holds the chosen input again before the commands
  // reselect it.
  channels_.InputSource = input;
  commands_->ReselectInput();
}

// A first run sets the channels up through the TV setup wizard (which
// cannot be cancelled then), on the tuner input.
void ViewerProgram::FirstRunChannels() {
  // The wizard starts on the tuner input.
  channels_.SetInputSource(kInputTuner);
  channelActivities_->RunWizard(true);
  if (shutDown_) return;  // closed while the wizard was open
  trace_.Line(QStringLiteral("first-run country %1 table %2 first %3")
                  .arg(channels_.CountryCode)
                  .arg(channels_.TableIndex)
                  .arg(channels_.CurrentChannel()));
  commands_->ReselectInput();
}

// Runs once, and only if BindEngine got as far as the state machine. Switching to idle stops any
// activity before both settings files are saved. Devices are unbound and the objects that hold
// engine pointers are freed before engine_. The quit is queued rather than immediate.
void ViewerProgram::ShutdownViewer() {
  if (shutDown_ || !states_) return;
  shutDown_ = true;
  panels_.reset();
  if (channelActivities_) channelActivities_->Dismiss();
  states_->SwitchState(vsIdle);
  if (mainSettings_) mainSettings_->SaveMainSettings();
  if (channelSettings_) channelSettings_->SaveChannelSettings();
  trace_.Line(QStringLiteral("settings-saved"));
  channels_.BindDevice(nullptr, nullptr);
  channels_.BindScanner(nullptr);
  commands_.reset();
  scheduled_.reset();
  states_.reset();
  // The window drops its OSD pointer before osd_ is freed.
  window_->SetOSD(nullptr);
  players_.reset();
  playbackWindows_.reset();
  lists_.reset();  // saves the lists
  engineActivities_.reset();
  // Any time shift files are deleted before the engine is freed; start-up deletes leftovers too.
  TCaptureInfo::DeleteTimeShiftFiles(main_.VideoFolder);
  engine_.reset();
  osd_.reset();
  screenSaver_.Release();
  removal_.reset();
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

}  // namespace orvel::viewer
