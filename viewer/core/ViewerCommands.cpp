/*
 * Turns a command number from any source into one action. EntryOf scans kTable for the inclusive
 * code range that holds the number, Holds checks that entry's precondition against the viewer
 * state and the channel info, and the entry's member function runs with the original code.
 * RemoteCommand and CheckShellCommand apply the same gates first: an open warning box is closed
 * instead, and a channel scan admits only the scan command. HandleProgress forwards engine
 * progress and, when told to stop, runs Stop through the same dispatch. The source, volume and
 * sound-mode helpers are shared by several actions.
 */
#include "viewer/core/ViewerCommands.h"

#include "shared/MultiLangInfo.h"
#include "shared/ProtocolMessages.h"
#include "shared/ScheduledUtility.h"
#include "shared/WarningBox.h"
#include "shared/platform/DiskInfo.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/ScheduledRecording.h"
#include "viewer/core/HotkeyControlInfo.h"
#include "viewer/core/MainInfo.h"
#include "viewer/core/ViewerStateMachine.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace orvel::viewer {

// Steps by kVolumeStep and clamps to 0..kVolumeMax. For example, 62000 up gives 68553, which is
// clamped to 65536, and 3000 down gives -3553, which is clamped to 0.
int VolumeAfterStep(int level, bool up) {
  return std::clamp(level + (up ? kVolumeStep : -kVolumeStep), 0, kVolumeMax);
}

// The percent comes from the old level plus or minus one step, since 655300 is kVolumeStep times
// 100. The product is taken in 64 bits. For example, old 32768 up gives (3276800+655300)/65536 =
// 59, and down gives 2621500/65536 = 40. Old 65536 up gives 110, which is clamped to 100.
int VolumePercentAfterStep(int oldLevel, bool up) {
  const int64_t scaled = int64_t(oldLevel) * 100;
  if (up) return int(std::min<int64_t>((scaled + 655300) / kVolumeMax, 100));
  // Integer division rounds toward zero; a negative result is clamped anyway.
  return int(std::max<int64_t>((scaled - 655300) / kVolumeMax, 0));
}

// Each row, indexed by the current mode, lists the modes that follow it in turn. A long row ends
// with the current mode itself. The short rows never contain mode 2. For example, current 1 gives
// {2,3,4,0,1} in the long form and {3,4,0,1} in the short form.
std::vector<int> SoundModeCandidates(int current, int defaultStandard) {
  const bool shortList = defaultStandard == 0 || defaultStandard == 1 || defaultStandard == kNoStandard;
  static const std::vector<int> kShort[5] = {{1, 3, 4, 0}, {3, 4, 0, 1}, {3, 4, 0, 1}, {4, 0, 1, 3}, {0, 1, 3, 4}};
  static const std::vector<int> kLong[5] = {
      {1, 2, 3, 4, 0}, {2, 3, 4, 0, 1}, {3, 4, 0, 1, 2}, {4, 0, 1, 2, 3}, {0, 1, 2, 3, 4}};
  // Bounds the index into the five rows; any other mode yields no candidates.
  if (current < 0 || current > 4) return {};
  return shortList ? kShort[current] : kLong[current];
}

using C = CommandCode;

// clang-format off
const ViewerCommands::Entry ViewerCommands::kTable[] = {
  {C::Exit, C::Exit, Pre::None, &ViewerCommands::Exit},
  {C::Minimise, C::Minimise, Pre::None, &ViewerCommands::Minimise},
  {C::FullScreen, C::FullScreen, Pre::NotFM, &ViewerCommands::FullScreen},
  {C::MinimiseRestore, C::MinimiseRestore, Pre::None, &ViewerCommands::MinimiseRestore},
  {C::Setup, C::Setup, Pre::LiveIdleOrFM, &ViewerCommands::Setup},
  {C::ChannelPreview, C::ChannelPreview, Pre::LiveTunerOrMosaic, &ViewerCommands::ChannelPreview},
  {C::Wizard, C::Wizard, Pre::LiveTuner, &ViewerCommands::Wizard},
  {C::Schedule, C::Schedule, Pre::None, &ViewerCommands::Schedule},
  {C::Help, C::Help, Pre::None, &ViewerCommands::Help},
  {C::SleepTimer, C::SleepTimer, Pre::LiveIdleOrFM, &ViewerCommands::SleepTimer},
  {C::About, C::About, Pre::None, &ViewerCommands::About},
  {C::TvGuide, C::TvGuide, Pre::NotFM, &ViewerCommands::TvGuide},
  {C::NextSource, C::NextSource, Pre::LiveIdle, &ViewerCommands::NextSource},
  {C::Antenna, C::SVideo, Pre::LiveIdle, &ViewerCommands::Source},
  {C::AntennaCable, C::AntennaCable, Pre::LiveIdle, &ViewerCommands::AntennaCable},
  {C::SoundMode, C::SoundMode, Pre::ChannelKeys, &ViewerCommands::SoundMode},
  {C::VolumeUp, C::VolumeDown, Pre::None, &ViewerCommands::VolumeUpDown},
  {C::Mute, C::Mute, Pre::None, &ViewerCommands::Mute},
  {C::Snapshot, C::Snapshot, Pre::LiveIdleOrPlayback, &ViewerCommands::Snapshot},
  {C::Capture, C::Capture, Pre::LiveIdleOrFM, &ViewerCommands::Capture},
  {C::Stop, C::Stop, Pre::Recording, &ViewerCommands::Stop},
  {C::Pause, C::Pause, Pre::Pause, &ViewerCommands::Pause},
  {C::Forward, C::Slower, Pre::Playback, &ViewerCommands::PlayerMove},
  {C::TimeShift, C::TimeShift, Pre::TimeShift, &ViewerCommands::TimeShift},
  {C::TimeShiftPicture, C::TimeShiftPicture, Pre::TimeShiftStates, &ViewerCommands::TimeShiftPicture},
  {C::Play, C::Play, Pre::Play, &ViewerCommands::PlayCommand},
  {C::PlayLast, C::PlayLast, Pre::None, &ViewerCommands::PlayLast},
  {C::NextChannel, C::RecallChannel, Pre::ChannelKeysOrFM, &ViewerCommands::ChannelStep},
  {C::Scan, C::Scan, Pre::ScanOrLiveTuner, &ViewerCommands::Scan},
  {C::AddMemoryChannel, C::AddMemoryChannel, Pre::MemoChannel, &ViewerCommands::AddMemory},
  {C::MosaicEnter, C::MosaicEnter, Pre::Mosaic, &ViewerCommands::MosaicKey},
  {C::Left, C::Right, Pre::None, &ViewerCommands::LeftRight},
  {C::FMTV, C::FMTV, Pre::LiveIdleOrFM, &ViewerCommands::FMTV},
  {C::SeekUp, C::SeekDown, Pre::FM, &ViewerCommands::Seek},
  {C::FMStepUp, C::FMStepDown, Pre::FM, &ViewerCommands::FMStep},
  {C::AddFMPreset, C::AddFMPreset, Pre::FM, &ViewerCommands::AddFMPreset},
  {C::Digit0, C::Digit9, Pre::ChannelKeysOrFM, &ViewerCommands::Digit},
  {C::Channel10, C::Channel12, Pre::ChannelKeys, &ViewerCommands::ChannelTen},
  {C::Enter, C::Enter, Pre::ChannelKeysOrFM, &ViewerCommands::Enter},
  {C::Escape, C::Escape, Pre::None, &ViewerCommands::Escape},
  {C::Point, C::Point, Pre::ChannelKeys, &ViewerCommands::Point},
};
// clang-format on

ViewerCommands::ViewerCommands(Dependencies deps) : d_(std::move(deps)) {}

// A linear scan that returns the first entry whose first..last range holds the number. A range
// entry such as Antenna..SVideo relies on the codes between its ends being numbered contiguously.
// Numbers in gaps, or beyond the int range, match nothing.
const ViewerCommands::Entry* ViewerCommands::EntryOf(int64_t number) {
  for (const Entry& e : kTable)
    if (number >= CommandNumber(e.first) && number <= CommandNumber(e.last)) return &e;
  return nullptr;
}

// Unknown commands and commands whose precondition fails are dropped without any notice.
void ViewerCommands::ExecuteCommand(CommandCode code) {
  const Entry* e = EntryOf(CommandNumber(code));
  if (e != nullptr && Holds(e->pre)) (this->*e->action)(code);
}

// The state is read before anything else, so every reply carries the state at arrival. The checks
// go in order: open warning, unknown code, scan in progress, then mode and precondition.
int64_t ViewerCommands::CheckShellCommand(int64_t code, ShellCommandMode mode) {
  const int state = d_.main->State;
  if (d_.warnings && d_.warnings->IsOpen()) {
    d_.warnings->CloseWarning();
    return ShellReply(ShellVerdict::WarningClosed, state);
  }
  const Entry* e = EntryOf(code);
  if (e == nullptr) return ShellReply(ShellVerdict::Unknown, state);
  // During a scan only the scan command, which aborts the scan, passes.
  if (d_.channels->Scanning && code != CommandNumber(CommandCode::Scan)) return ShellReply(ShellVerdict::Scanning, state);
  // Any mode matches every state. The FM mode needs the FM state, and every other mode needs a
  // state other than FM.
  const bool modeHolds = mode == ShellCommandMode::Any || (mode == ShellCommandMode::FM) == FMState();
  if (!modeHolds || !Holds(e->pre)) return ShellReply(ShellVerdict::NotAllowed, state);
  return ShellReply(ShellVerdict::Accepted, state);
}

// Uses the same gates as the shell check, but without a reply and without the mode test. The
// precondition is applied later by ExecuteCommand.
void ViewerCommands::RemoteCommand(int64_t code) {
  if (d_.warnings && d_.warnings->IsOpen()) {
    d_.warnings->CloseWarning();
    return;
  }
  if (d_.channels->Scanning && code != CommandNumber(CommandCode::Scan)) return;
  // Rejects numbers that do not fit in 32 bits before the cast to CommandCode.
  if (code < INT32_MIN || code > INT32_MAX) return;
  ExecuteCommand(static_cast<CommandCode>(code));
}

// Views are fed first. The dropped-picture text appears only when Report returns one.
void ViewerCommands::HandleProgress(const RecordingProgress& progress) {
  if (d_.fanOut) d_.fanOut->Progress(progress);
  if (const auto text = droppedPictures_.Report(progress)) d_.windows->ShowOSD(*text);
  if (!progress.mustStop) return;
  // Remember the mode before the stop ends it.
  const bool scheduled = d_.main->State == vsScheduledRecording;
  // Goes through the dispatch, so Pre::Recording applies: the stop runs only outside live, preview
  // and FM.
  ExecuteCommand(CommandCode::Stop);
  // A recording stopped with at most one more reserve of free space left
  // (above the engine's own) stopped because the disk is full.
  if (progress.freeSpace > kRecordingDiskReserveBytes) return;
  if (scheduled) {
    // A scheduled recording reports the disk-full result to the agent's callback. An interactive
    // one gets a warning box instead.
    if (OnScheduledDiskFull) OnScheduledDiskFull(int64_t(SrmResult::DiskFull));
  } else {
    d_.windows->ShowWarning(WarningCode::DiskWillBeFull);
  }
}

// ---------------------------------------------------------------- preconditions

bool ViewerCommands::LiveIdle() const { return d_.main->State == vsLive && !d_.channels->Scanning; }
// Live, not scanning, and on the tuner input.
bool ViewerCommands::LiveTuner() const { return LiveIdle() && d_.channels->InputSource == kInputTuner; }
// Also true in picture-in-picture while a file player exists, so channel keys still work over a
// playing file.
bool ViewerCommands::ChannelKeys() const {
  return LiveTuner() || (d_.main->PictureInPicture && d_.activities.playback->FilePlayerExists());
}
bool ViewerCommands::PlaybackState() const {
  return d_.main->State == vsPlayback || d_.main->State == vsTimeShiftPlayback;
}
bool ViewerCommands::FMState() const { return d_.main->State == vsFMRadio; }
bool ViewerCommands::PlayerExists() const { return d_.activities.playback->PlayerExists(); }

// The state is read once for the direct comparisons. Any value outside the listed cases falls
// through to false.
bool ViewerCommands::Holds(Pre pre) const {
  const uint8_t s = d_.main->State;
  switch (pre) {
    case Pre::None: return true;
    case Pre::LiveIdle: return LiveIdle();
    case Pre::LiveTuner: return LiveTuner();
    case Pre::ChannelKeys: return ChannelKeys();
    case Pre::Playback: return PlaybackState();
    case Pre::FM: return FMState();
    case Pre::LiveIdleOrFM: return LiveIdle() || FMState();
    case Pre::NotFM: return !FMState();
    case Pre::ChannelKeysOrFM: return ChannelKeys() || FMState();
    case Pre::LiveTunerOrMosaic: return LiveTuner() || s == vsChannelPreview;
    case Pre::LiveIdleOrPlayback: return LiveIdle() || PlaybackState();
    // Every state other than live, channel preview and FM counts as one that Stop can end.
    case Pre::Recording: return s != vsLive && s != vsChannelPreview && s != vsFMRadio;
    // Software time shifting is offered only on cards without a hardware encoder.
    case Pre::TimeShift: return LiveIdle() && !HasHardwareEncoder(d_.main->CardFamily);
    case Pre::TimeShiftStates: return s == vsTimeShifting || s == vsTimeShiftPlayback;
    case Pre::Play:
      // In time shifting, Play needs the time-shift buffer to be ready.
      return LiveIdle() || FMState() || PlaybackState() || (s == vsTimeShifting && d_.activities.timeShift->TimeShiftReady());
    // Time shifting is live TV that can be paused.
    case Pre::Pause: return PlaybackState() || s == vsTimeShifting;
    case Pre::Mosaic: return s == vsChannelPreview;
    case Pre::ScanOrLiveTuner: return LiveTuner() || d_.channels->Scanning;
    case Pre::MemoChannel:
      // Adding to memory is offered only while an antenna or cable channel is shown, not from the
      // memory group itself.
      return ChannelKeys() && (d_.channels->Group == kGroupAntenna || d_.channels->Group == kGroupCable);
  }
  return false;
}

// ---------------------------------------------------------------- source operations

void ViewerCommands::SelectTunerGroup(int group) {
  // Group 0, 1 and 2 are antenna, cable and memory. The channel is set again last so that the new
  // group's current channel is tuned with the standard just applied.
  TChannelInfo& c = *d_.channels;
  c.SetGroup(group);
  c.SetInputSource(kInputTuner);
  c.ApplyStandard(c.DefaultStandard);
  if (HasVendorControl(d_.main->CardFamily)) d_.live->SelectVendorInput(0);
  c.SetChannel(c.CurrentChannel());
}

void ViewerCommands::SelectComposite() {
  TChannelInfo& c = *d_.channels;
  c.SetInputSource(kInputComposite);
  c.ApplyStandard(c.CompositeStandard);
  // Tests the input as read back after the set. The vendor input is chosen only for inputs up to
  // S-Video.
  if (HasVendorControl(d_.main->CardFamily) && c.InputSource <= kInputSVideo) d_.live->SelectVendorInput(c.InputSource);
}

void ViewerCommands::SelectSVideo() {
  TChannelInfo& c = *d_.channels;
  c.SetInputSource(kInputSVideo);
  c.ApplyStandard(c.SVideoStandard);
  if (HasVendorControl(d_.main->CardFamily) && c.InputSource <= kInputSVideo) d_.live->SelectVendorInput(c.InputSource);
}

void ViewerCommands::SelectCamera() {
  d_.channels->SetInputSource(kInputCamera);
  // When the camera input is not taken, composite is selected instead.
  if (d_.channels->InputSource != kInputCamera) SelectComposite();
}

// A tuner input in a group other than cable or memory reselects antenna. Any input other than
// tuner, S-Video or camera reselects composite.
void ViewerCommands::ReselectInput() {
  const TChannelInfo& c = *d_.channels;
  switch (c.InputSource) {
    case kInputTuner:
      if (c.Group == kGroupCable)
        SelectCable();
      else if (c.Group == kGroupMemory)
        SelectMemory();
      else
        SelectAntenna();
      break;
    case kInputSVideo: SelectSVideo(); break;
    case kInputCamera: SelectCamera(); break;
    default: SelectComposite(); break;
  }
}

// ---------------------------------------------------------------- actions

void ViewerCommands::Exit(CommandCode) {
  // A running scan is flagged to abort before the window closes. ResumeFM records whether the FM
  // panel was open at exit.
  TChannelInfo& c = *d_.channels;
  if (c.Scanning) c.AbortScan = 1;
  const bool fmVisible = d_.windows->FMPanelVisible();
  if (fmVisible) c.RestoreState();
  d_.main->ResumeFM = fmVisible;
  d_.windows->CloseMainWindow();
}

void ViewerCommands::Minimise(CommandCode) { d_.windows->Minimise(); }

void ViewerCommands::FullScreen(CommandCode) { d_.windows->SetFullScreen(!d_.windows->IsFullScreen()); }

void ViewerCommands::MinimiseRestore(CommandCode) {
  if (d_.windows->IsMinimised())
    d_.windows->Restore();
  else
    d_.windows->Minimise();
}

// Always-on-top is reapplied after the setup call unless the window is full screen.
void ViewerCommands::Setup(CommandCode) {
  d_.activities.dialogs->ShowSetup();
  if (!d_.windows->IsFullScreen()) d_.windows->ReapplyAlwaysOnTop();
}

// Inside the preview the same command is handed to the mosaic as a key; elsewhere it enters the
// preview state.
void ViewerCommands::ChannelPreview(CommandCode) {
  if (d_.main->State == vsChannelPreview)
    d_.activities.mosaic->MosaicKey(CommandCode::ChannelPreview);
  else
    d_.states->SwitchState(vsChannelPreview);
}

void ViewerCommands::Wizard(CommandCode) {
  if (!d_.channels->Scanning) d_.activities.dialogs->RunWizard();
}

// A running agent receives SRM_INSERT with the current channel and source. Otherwise the agent is
// launched with them.
void ViewerCommands::Schedule(CommandCode) {
  const EntryChannel now = EntryChannelOf(*d_.channels);
  if (d_.agent->Running())
    d_.agent->Post(Message{SRM_INSERT, now.channel, now.source});
  else
    d_.agent->Launch(now.channel, now.source);
}

// Tries TERVO_<language>.chm in the program folder, then TERVO.chm, then the web address. A null
// language or an empty name skips the localized file.
QString ViewerCommands::HelpTarget() const {
  const QDir folder(d_.programFolder);
  const QString language = d_.language ? d_.language->CurrentName() : QString();
  if (!language.isEmpty()) {
    const QString localized = folder.filePath(QStringLiteral("TERVO_") + language + QStringLiteral(".chm"));
    if (QFileInfo::exists(localized)) return localized;
  }
  const QString plain = folder.filePath(QStringLiteral("TERVO.chm"));
  if (QFileInfo::exists(plain)) return plain;
  return d_.webAddress;
}

void ViewerCommands::Help(CommandCode) { d_.windows->OpenDocument(HelpTarget()); }

// SleepMinutes is read only after the dialog call returns.
void ViewerCommands::SleepTimer(CommandCode) {
  d_.windows->ShowSleepTimerDialog();
  d_.windows->SetSleepTimer(d_.main->SleepMinutes);
}

void ViewerCommands::About(CommandCode) { d_.windows->ShowAbout(); }

void ViewerCommands::TvGuide(CommandCode) { OpenTvGuide(); }

// With a tuner the cycle is antenna, cable, memory, composite, S-Video, camera (only with an
// auxiliary input), then back to antenna. Without a tuner it runs composite, S-Video, camera or
// composite, and any other input goes to composite.
void ViewerCommands::NextSource(CommandCode) {
  const TChannelInfo& c = *d_.channels;
  const bool camera = d_.live->HasAuxInput();
  if (d_.live->HasTuner()) {
    switch (c.InputSource) {
      case kInputTuner:
        if (c.Group == kGroupAntenna)
          SelectCable();
        else if (c.Group == kGroupCable)
          SelectMemory();
        else
          SelectComposite();
        return;
      case kInputComposite: SelectSVideo(); return;
      case kInputSVideo:
        if (camera)
          SelectCamera();
        else
          SelectAntenna();
        return;
      default: SelectAntenna(); return;
    }
  }
  switch (c.InputSource) {
    case kInputComposite: SelectSVideo(); return;
    case kInputSVideo:
      if (camera)
        SelectCamera();
      else
        SelectComposite();
      return;
    default: SelectComposite(); return;
  }
}

// Covers the Antenna..SVideo range. A code in that range without a case does nothing.
void ViewerCommands::Source(CommandCode code) {
  switch (code) {
    case CommandCode::Antenna: SelectAntenna(); break;
    case CommandCode::Cable: SelectCable(); break;
    case CommandCode::Memory: SelectMemory(); break;
    case CommandCode::Composite: SelectComposite(); break;
    case CommandCode::SVideo: SelectSVideo(); break;
    default: break;
  }
}

// Antenna on the tuner goes to cable. Every other source, cable included, goes to antenna.
void ViewerCommands::AntennaCable(CommandCode) {
  const TChannelInfo& c = *d_.channels;
  if (c.InputSource == kInputTuner && c.Group == kGroupAntenna)
    SelectCable();
  else
    SelectAntenna();
}

// Only the tuner input has sound modes. The first candidate that the channel info keeps, checked
// by reading it back, wins.
void ViewerCommands::SoundMode(CommandCode) {
  TChannelInfo& c = *d_.channels;
  if (c.InputSource != kInputTuner) return;
  for (int m : SoundModeCandidates(c.AudioMode, c.DefaultStandard)) {
    c.SetAudioMode(m);
    if (c.AudioMode != m) continue;
    const int n = c.CurrentChannel();
    // Channel arrays are indexed by the channel number itself, 1..kTVChannelCount. A memory-group
    // channel stores nothing.
    if (n >= 1 && n <= kTVChannelCount) {
      if (c.Group == kGroupAntenna) c.Antenna[std::size_t(n)].AudioMode = uint8_t(m);
      if (c.Group == kGroupCable) c.Cable[std::size_t(n)].AudioMode = uint8_t(m);
    }
    return;
  }
}

QString ViewerCommands::Caption(const char* key, const char* english) const {
  return LanguageText(d_.language, key, english);
}

// The on-screen percent is shown even when volume control is unavailable. The fan-out receives the
// level read back after the change.
void ViewerCommands::VolumeUpDown(CommandCode code) {
  const bool up = code == CommandCode::VolumeUp;
  const int old = d_.volume->Volume();
  if (d_.volume->Available()) d_.volume->SetVolume(VolumeAfterStep(old, up));
  d_.windows->ShowOSD(Caption("Volume", "Volume") + QLatin1Char(' ') +
                      QString::number(VolumePercentAfterStep(old, up)) + QLatin1Char('%'));
  if (d_.fanOut) d_.fanOut->VolumeChanged(d_.volume->Volume(), d_.volume->Muted());
}

// The text names the new state: a viewer that was muted shows "Mute OFF".
void ViewerCommands::Mute(CommandCode) {
  const bool wasMuted = d_.volume->Muted();
  if (d_.volume->Available()) d_.volume->SetMute(!wasMuted);
  d_.windows->ShowOSD(Caption("Mute", "Mute") + QLatin1Char(' ') + (wasMuted ? Caption("Off", "OFF") : Caption("On", "ON")));
  if (d_.fanOut) d_.fanOut->VolumeChanged(d_.volume->Volume(), d_.volume->Muted());
}

// A picture that cannot be grabbed (no frame yet, no grabber) is the
// "memory full or pin" warning; a full snapshot list says so plainly.
void ViewerCommands::Snapshot(CommandCode) {
  SnapshotPort& snapshots = *d_.activities.snapshots;
  // A grabbed picture needs no message. An empty refusal text selects the generic warning.
  if (snapshots.Snapshot()) return;
  const QString refusal = snapshots.RefusalText();
  if (refusal.isEmpty())
    d_.windows->ShowWarning(WarningCode::CannotSnapshot);
  else
    d_.windows->ShowMessage(refusal);
}

void ViewerCommands::Capture(CommandCode) { d_.states->SwitchState(vsCapture); }

// Returns to FM when the FM panel is shown, otherwise to live TV.
void ViewerCommands::Stop(CommandCode) { d_.states->SwitchState(d_.windows->FMPanelVisible() ? vsFMRadio : vsLive); }

void ViewerCommands::Pause(CommandCode) {
  bool paused = false;
  // Pausing live TV counts as done only if the state actually became time-shift playback. The
  // fan-out hears of a pause only when it succeeded.
  if (d_.main->State == vsTimeShifting) {
    d_.states->PauseLiveTV();
    paused = d_.main->State == vsTimeShiftPlayback;
    // Over the state's own notice, which names playback.
    if (paused) d_.windows->ShowOSD(Caption("Pause", "Pause"));
  } else {
    paused = d_.activities.playback->Pause();
  }
  if (paused && d_.fanOut) d_.fanOut->PauseNotified();
}

// Covers Forward..Slower; codes in the range without a case are ignored.
void ViewerCommands::PlayerMove(CommandCode code) {
  switch (code) {
    case CommandCode::Forward: d_.activities.playback->Forward(); break;
    case CommandCode::Backward: d_.activities.playback->Backward(); break;
    case CommandCode::Faster: d_.activities.playback->Faster(); break;
    case CommandCode::Slower: d_.activities.playback->Slower(); break;
    default: break;
  }
}

void ViewerCommands::TimeShift(CommandCode) { d_.states->SwitchState(vsTimeShifting); }

void ViewerCommands::TimeShiftPicture(CommandCode) { d_.activities.timeShift->ToggleTimeShiftPicture(); }

// An existing player is resumed, and the fan-out is told only if the resume succeeded. Time
// shifting switches to its own playback. Otherwise file playback starts.
void ViewerCommands::Play() {
  if (PlayerExists()) {
    if (d_.activities.playback->Resume() && d_.fanOut) d_.fanOut->PlayNotified();
    return;
  }
  if (d_.main->State == vsTimeShifting) {
    d_.states->SwitchState(vsTimeShiftPlayback);
    return;
  }
  // PlayGivenFile is false here and true in PlayLast; it is the one difference between the two
  // ways of entering vsPlayback.
  d_.main->PlayGivenFile = false;
  d_.states->SwitchState(vsPlayback);
}

void ViewerCommands::PlayCommand(CommandCode) { Play(); }

// Pre::None: from live idle or FM it opens playback with PlayGivenFile set. In any other state it
// only resumes an existing player, and with no player it does nothing.
void ViewerCommands::PlayLast(CommandCode) {
  if (LiveIdle() || FMState()) {
    if (d_.main->State == vsTimeShifting) {
      d_.states->SwitchState(vsTimeShiftPlayback);
    } else {
      d_.main->PlayGivenFile = true;
      d_.states->SwitchState(vsPlayback);
    }
  } else if (PlayerExists()) {
    Play();
  }
}

void ViewerCommands::ChannelStep(CommandCode code) {
  TChannelInfo& c = *d_.channels;
  // Stepping needs the tuner input or a visible FM panel. Every code other than next or previous
  // recalls the last channel.
  if (c.InputSource != kInputTuner && !d_.windows->FMPanelVisible()) return;
  if (code == CommandCode::NextChannel)
    c.SetChannel(c.NextChannel());
  else if (code == CommandCode::PreviousChannel)
    c.SetChannel(c.PreviousChannel());
  else
    c.RecallChannel();
}

void ViewerCommands::Scan(CommandCode) {
  TChannelInfo& c = *d_.channels;
  // The channel is remembered and set again after the scan starts or aborts. On a non-tuner input
  // only this re-set happens.
  const int32_t remembered = c.CurrentChannel();
  if (c.InputSource == kInputTuner) {
    if (c.Scanning)
      c.AbortScan = 1;
    else
      d_.activities.scan->ScanTable(c.Group != kGroupCable);
  }
  c.SetChannel(remembered);
}

void ViewerCommands::AddMemory(CommandCode) { d_.activities.dialogs->AddMemoryChannel(); }

void ViewerCommands::MosaicKey(CommandCode code) { d_.activities.mosaic->MosaicKey(code); }

// Right steps FM up. Outside preview and FM these keys do nothing.
void ViewerCommands::LeftRight(CommandCode code) {
  if (d_.main->State == vsChannelPreview)
    d_.activities.mosaic->MosaicKey(code);
  else if (FMState())
    d_.activities.fm->StepFM(code == CommandCode::Right);
}

void ViewerCommands::FMModeOperation() {
  // OSD and full screen are turned off before the switch. If FM is refused, only the OSD is turned
  // back on.
  d_.windows->SetOSDEnabled(false);
  d_.windows->SetFullScreen(false);
  d_.states->SwitchState(vsFMRadio);
  if (d_.main->State == vsFMRadio) {
    d_.windows->ShowFMWindows();
    if (d_.main->OnStateChanged) d_.main->OnStateChanged(*d_.main, d_.main->State);
  } else {
    d_.windows->SetOSDEnabled(true);
  }
}

void ViewerCommands::TVModeOperation() {
  d_.states->SwitchState(vsLive);
  // A refused switch leaves the windows and input untouched. On success the input is reselected
  // last so TV gets its stored source back.
  if (d_.main->State != vsLive) return;
  d_.windows->ShowTVWindows();
  if (d_.main->OnStateChanged) d_.main->OnStateChanged(*d_.main, d_.main->State);
  d_.windows->SetOSDEnabled(true);
  ReselectInput();
}

void ViewerCommands::FMTV(CommandCode) {
  if (LiveIdle())
    FMModeOperation();
  else if (FMState())
    TVModeOperation();
}

void ViewerCommands::Seek(CommandCode code) { d_.activities.fm->SeekFM(code == CommandCode::SeekUp); }

void ViewerCommands::FMStep(CommandCode code) { d_.activities.fm->StepFM(code == CommandCode::FMStepUp); }

void ViewerCommands::AddFMPreset(CommandCode) { d_.activities.dialogs->AddFMPreset(); }

// Maps Digit0..Digit9 by offset, so Digit7 sends '7'. This relies on contiguous codes.
void ViewerCommands::Digit(CommandCode code) { d_.hotkeys->KeyPressed(QChar(u'0' + (CommandNumber(code) - CommandNumber(CommandCode::Digit0)))); }

// Types the channel as keys: '1', then '0' to '2', then carriage return (13). Channel12 types "12"
// and Enter.
void ViewerCommands::ChannelTen(CommandCode code) {
  d_.hotkeys->KeyPressed(QLatin1Char('1'));
  d_.hotkeys->KeyPressed(QChar(u'0' + (CommandNumber(code) - CommandNumber(CommandCode::Channel10))));
  d_.hotkeys->KeyPressed(QChar(13));
}

void ViewerCommands::Enter(CommandCode) { d_.hotkeys->KeyPressed(QChar(13)); }

// 27 is the Escape character passed to the hotkey handler.
void ViewerCommands::Escape(CommandCode) { d_.hotkeys->KeyPressed(QChar(27)); }

void ViewerCommands::Point(CommandCode) { d_.hotkeys->KeyPressed(QLatin1Char('.')); }

}  // namespace orvel::viewer
