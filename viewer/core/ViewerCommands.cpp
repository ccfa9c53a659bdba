#include "viewer/core/ViewerCommands.h"

#include "shared/MultiLangInfo.h"
#include "shared/ProtocolMessages.h"
#include "shared/ScheduledUtility.h"
#include "shared/WarningForm.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/HotkeyControlInfo.h"
#include "viewer/core/MainInfo.h"
#include "viewer/core/ViewerStateMachine.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace orvel {

int VolumeAfterStep(int level, bool up) {
  return std::clamp(level + (up ? kVolumeStep : -kVolumeStep), 0, kVolumeMax);
}

int VolumePercentAfterStep(int oldLevel, bool up) {
  const int64_t scaled = int64_t(oldLevel) * 100;
  if (up) return int(std::min<int64_t>((scaled + 655300) / kVolumeMax, 100));
  // Integer division rounds toward zero; a negative result is clamped anyway.
  return int(std::max<int64_t>((scaled - 655300) / kVolumeMax, 0));
}

std::vector<int> SoundModeCandidates(int current, int defaultStandard) {
  const bool shortList = defaultStandard == 0 || defaultStandard == 1 || defaultStandard == kNoStandard;
  static const std::vector<int> kShort[5] = {{1, 3, 4, 0}, {3, 4, 0, 1}, {3, 4, 0, 1}, {4, 0, 1, 3}, {0, 1, 3, 4}};
  static const std::vector<int> kLong[5] = {
      {1, 2, 3, 4, 0}, {2, 3, 4, 0, 1}, {3, 4, 0, 1, 2}, {4, 0, 1, 2, 3}, {0, 1, 2, 3, 4}};
  if (current < 0 || current > 4) return {};
  return shortList ? kShort[current] : kLong[current];
}

// clang-format off
const ViewerCommands::Entry ViewerCommands::kTable[] = {
  {1, 1, Pre::None, &ViewerCommands::Exit},
  {2, 2, Pre::None, &ViewerCommands::Minimise},
  {3, 3, Pre::NotFM, &ViewerCommands::FullScreen},
  {5, 5, Pre::None, &ViewerCommands::MinimiseRestore},
  {7, 7, Pre::LiveIdleOrFM, &ViewerCommands::Setup},
  {8, 8, Pre::LiveTunerOrMosaic, &ViewerCommands::ChannelPreview},
  {9, 9, Pre::LiveTuner, &ViewerCommands::Wizard},
  {10, 10, Pre::None, &ViewerCommands::Schedule},
  {11, 11, Pre::None, &ViewerCommands::Help},
  {12, 12, Pre::LiveIdleOrFM, &ViewerCommands::SleepTimer},
  {13, 13, Pre::None, &ViewerCommands::About},
  {14, 14, Pre::NotFM, &ViewerCommands::TvGuide},
  {200, 200, Pre::LiveIdle, &ViewerCommands::NextSource},
  {201, 205, Pre::LiveIdle, &ViewerCommands::Source},
  {206, 206, Pre::LiveIdle, &ViewerCommands::AntennaCable},
  {300, 300, Pre::ChannelKeys, &ViewerCommands::SoundMode},
  {401, 402, Pre::None, &ViewerCommands::VolumeUpDown},
  {403, 403, Pre::None, &ViewerCommands::Mute},
  {1000, 1000, Pre::LiveIdleOrPlayback, &ViewerCommands::Snapshot},
  {1001, 1001, Pre::LiveIdleOrFM, &ViewerCommands::Capture},
  {1002, 1002, Pre::Recording, &ViewerCommands::Stop},
  {1003, 1003, Pre::Playback, &ViewerCommands::Pause},
  {1004, 1007, Pre::Playback, &ViewerCommands::PlayerMove},
  {2000, 2000, Pre::TimeShift, &ViewerCommands::TimeShift},
  {2001, 2001, Pre::TimeShiftStates, &ViewerCommands::TimeShiftPicture},
  {3000, 3000, Pre::Play, &ViewerCommands::PlayCommand},
  {3001, 3001, Pre::None, &ViewerCommands::PlayLast},
  {4001, 4003, Pre::ChannelKeysOrFM, &ViewerCommands::ChannelStep},
  {4004, 4004, Pre::ScanOrLiveTuner, &ViewerCommands::Scan},
  {4005, 4005, Pre::MemoChannel, &ViewerCommands::AddMemory},
  {5001, 5001, Pre::Mosaic, &ViewerCommands::MosaicKey},
  {5002, 5003, Pre::None, &ViewerCommands::LeftRight},
  {6000, 6000, Pre::LiveIdleOrFM, &ViewerCommands::FMTV},
  {6001, 6002, Pre::FM, &ViewerCommands::Seek},
  {6003, 6004, Pre::FM, &ViewerCommands::FMStep},
  {6005, 6005, Pre::FM, &ViewerCommands::AddFMPreset},
  {10000, 10009, Pre::ChannelKeysOrFM, &ViewerCommands::Digit},
  {10010, 10012, Pre::ChannelKeys, &ViewerCommands::ChannelTen},
  {10020, 10020, Pre::ChannelKeysOrFM, &ViewerCommands::Enter},
  {10021, 10021, Pre::None, &ViewerCommands::Escape},
  {10100, 10100, Pre::ChannelKeys, &ViewerCommands::Point},
};
// clang-format on

ViewerCommands::ViewerCommands(Dependencies deps) : d_(std::move(deps)) {}

void ViewerCommands::ExecuteCommand(int code) {
  for (const Entry& e : kTable) {
    if (code < e.first || code > e.last) continue;
    if (Holds(e.pre)) (this->*e.action)(code);
    return;
  }
}

void ViewerCommands::RemoteCommand(int64_t code) {
  if (d_.warnings && d_.warnings->IsOpen()) {
    d_.warnings->CloseWarning();
    return;
  }
  if (d_.channels->Scanning && code != 4004) return;
  if (code < INT32_MIN || code > INT32_MAX) return;
  ExecuteCommand(int(code));
}

void ViewerCommands::HandleProgress(const RecordingProgress& progress) {
  if (d_.fanOut) d_.fanOut->Progress(progress);
  if (!progress.mustStop) return;
  // Remember the mode before the stop ends it.
  const bool scheduled = d_.main->State == vsScheduledRecording;
  ExecuteCommand(1002);
  if (progress.freeSpace > 500000) return;
  if (scheduled) {
    if (OnScheduledDiskFull) OnScheduledDiskFull(int64_t(SrmResult::DiskFull));
  } else {
    d_.windows->ShowWarning(1101);
  }
}

// ---------------------------------------------------------------- preconditions

bool ViewerCommands::LiveIdle() const { return d_.main->State == vsLive && !d_.channels->Scanning; }
bool ViewerCommands::LiveTuner() const { return LiveIdle() && d_.channels->InputSource == kInputTuner; }
bool ViewerCommands::ChannelKeys() const {
  return LiveTuner() || (d_.main->PictureInPicture && d_.later->FilePlayerExists());
}
bool ViewerCommands::PlaybackState() const {
  return d_.main->State == vsPlayback || d_.main->State == vsTimeShiftPlayback;
}
bool ViewerCommands::FMState() const { return d_.main->State == vsFMRadio; }
bool ViewerCommands::PlayerExists() const { return d_.later->PlayerExists(); }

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
    case Pre::Recording: return s != vsLive && s != vsChannelPreview && s != vsFMRadio;
    case Pre::TimeShift: return LiveIdle() && !HasHardwareEncoder(d_.main->CardFamily);
    case Pre::TimeShiftStates: return s == vsTimeShifting || s == vsTimeShiftPlayback;
    case Pre::Play:
      return LiveIdle() || FMState() || PlaybackState() || (s == vsTimeShifting && d_.later->TimeShiftReady());
    case Pre::Mosaic: return s == vsChannelPreview;
    case Pre::ScanOrLiveTuner: return LiveTuner() || d_.channels->Scanning;
    case Pre::MemoChannel:
      return ChannelKeys() && (d_.channels->Group == kGroupAntenna || d_.channels->Group == kGroupCable);
  }
  return false;
}

// ---------------------------------------------------------------- source operations

void ViewerCommands::SelectTunerGroup(int group) {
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
  if (d_.channels->InputSource != kInputCamera) SelectComposite();
}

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

void ViewerCommands::Exit(int) {
  TChannelInfo& c = *d_.channels;
  if (c.Scanning) c.AbortScan = 1;
  const bool fmVisible = d_.windows->FMPanelVisible();
  if (fmVisible) c.RestoreState();
  d_.main->ResumeFM = fmVisible;
  d_.windows->CloseMainWindow();
}

void ViewerCommands::Minimise(int) { d_.windows->Minimise(); }

void ViewerCommands::FullScreen(int) { d_.windows->SetFullScreen(!d_.windows->IsFullScreen()); }

void ViewerCommands::MinimiseRestore(int) {
  if (d_.windows->IsMinimised())
    d_.windows->Restore();
  else
    d_.windows->Minimise();
}

void ViewerCommands::Setup(int) {
  d_.later->ShowSetup();
  if (!d_.windows->IsFullScreen()) d_.windows->ReapplyAlwaysOnTop();
}

void ViewerCommands::ChannelPreview(int) {
  if (d_.main->State == vsChannelPreview)
    d_.later->MosaicKey(8);
  else
    d_.states->SwitchState(vsChannelPreview);
}

void ViewerCommands::Wizard(int) {
  if (!d_.channels->Scanning) d_.later->RunWizard();
}

void ViewerCommands::Schedule(int) {
  if (d_.agent->Running())
    d_.agent->Post(Message{SRM_INSERT, 0, 0});
  else
    d_.agent->Launch();
}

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

void ViewerCommands::Help(int) { d_.windows->OpenDocument(HelpTarget()); }

void ViewerCommands::SleepTimer(int) {
  d_.windows->ShowSleepTimerDialog();
  d_.windows->SetSleepTimer(d_.main->SleepMinutes);
}

void ViewerCommands::About(int) { d_.windows->ShowAbout(); }

void ViewerCommands::TvGuide(int) { OpenTvGuide(); }

void ViewerCommands::NextSource(int) {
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

void ViewerCommands::Source(int code) {
  switch (code) {
    case 201: SelectAntenna(); break;
    case 202: SelectCable(); break;
    case 203: SelectMemory(); break;
    case 204: SelectComposite(); break;
    case 205: SelectSVideo(); break;
    default: break;
  }
}

void ViewerCommands::AntennaCable(int) {
  const TChannelInfo& c = *d_.channels;
  if (c.InputSource == kInputTuner && c.Group == kGroupAntenna)
    SelectCable();
  else
    SelectAntenna();
}

void ViewerCommands::SoundMode(int) {
  TChannelInfo& c = *d_.channels;
  if (c.InputSource != kInputTuner) return;
  for (int m : SoundModeCandidates(c.AudioMode, c.DefaultStandard)) {
    c.SetAudioMode(m);
    if (c.AudioMode != m) continue;
    const int n = c.CurrentChannel();
    if (n >= 1 && n <= kTVChannelCount) {
      if (c.Group == kGroupAntenna) c.Antenna[std::size_t(n)].AudioMode = uint8_t(m);
      if (c.Group == kGroupCable) c.Cable[std::size_t(n)].AudioMode = uint8_t(m);
    }
    return;
  }
}

QString ViewerCommands::Caption(const char* key, const char* english) const {
  const QString text = d_.language ? d_.language->LookupText(QString::fromLatin1(key)) : QString();
  return text.isEmpty() ? QString::fromLatin1(english) : text;
}

void ViewerCommands::VolumeUpDown(int code) {
  const bool up = code == 401;
  const int old = d_.volume->Volume();
  if (d_.volume->Available()) d_.volume->SetVolume(VolumeAfterStep(old, up));
  d_.windows->ShowOSD(Caption("Volume", "Volume") + QLatin1Char(' ') +
                      QString::number(VolumePercentAfterStep(old, up)) + QLatin1Char('%'));
  if (d_.fanOut) d_.fanOut->VolumeChanged(d_.volume->Volume(), d_.volume->Muted());
}

void ViewerCommands::Mute(int) {
  const bool wasMuted = d_.volume->Muted();
  if (d_.volume->Available()) d_.volume->SetMute(!wasMuted);
  d_.windows->ShowOSD(Caption("Mute", "Mute") + (wasMuted ? QStringLiteral(" OFF") : QStringLiteral(" ON")));
  if (d_.fanOut) d_.fanOut->VolumeChanged(d_.volume->Volume(), d_.volume->Muted());
}

// A picture that cannot be grabbed (no frame yet, no grabber) is the
// "memory full or pin" warning.
void ViewerCommands::Snapshot(int) {
  if (!d_.later->Snapshot()) d_.windows->ShowWarning(1008);
}

void ViewerCommands::Capture(int) { d_.states->SwitchState(vsCapture); }

void ViewerCommands::Stop(int) { d_.states->SwitchState(d_.windows->FMPanelVisible() ? vsFMRadio : vsLive); }

void ViewerCommands::Pause(int) {
  if (d_.later->Pause() && d_.fanOut) d_.fanOut->PauseNotified();
}

void ViewerCommands::PlayerMove(int code) {
  switch (code) {
    case 1004: d_.later->Forward(); break;
    case 1005: d_.later->Backward(); break;
    case 1006: d_.later->Faster(); break;
    case 1007: d_.later->Slower(); break;
    default: break;
  }
}

void ViewerCommands::TimeShift(int) { d_.states->SwitchState(vsTimeShifting); }

void ViewerCommands::TimeShiftPicture(int) { d_.later->ToggleTimeShiftPicture(); }

void ViewerCommands::Play() {
  if (PlayerExists()) {
    if (d_.later->Resume() && d_.fanOut) d_.fanOut->PlayNotified();
    return;
  }
  if (d_.main->State == vsTimeShifting) {
    d_.states->SwitchState(vsTimeShiftPlayback);
    return;
  }
  d_.main->PlayGivenFile = false;
  d_.states->SwitchState(vsPlayback);
}

void ViewerCommands::PlayCommand(int) { Play(); }

void ViewerCommands::PlayLast(int) {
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

void ViewerCommands::ChannelStep(int code) {
  TChannelInfo& c = *d_.channels;
  if (c.InputSource != kInputTuner && !d_.windows->FMPanelVisible()) return;
  if (code == 4001)
    c.SetChannel(c.NextChannel());
  else if (code == 4002)
    c.SetChannel(c.PreviousChannel());
  else
    c.RecallChannel();
}

void ViewerCommands::Scan(int) {
  TChannelInfo& c = *d_.channels;
  const int32_t remembered = c.CurrentChannel();
  if (c.InputSource == kInputTuner) {
    if (c.Scanning)
      c.AbortScan = 1;
    else
      d_.later->ScanTable(c.Group != kGroupCable);
  }
  c.SetChannel(remembered);
}

void ViewerCommands::AddMemory(int) { d_.later->AddMemoryChannel(); }

void ViewerCommands::MosaicKey(int code) { d_.later->MosaicKey(code); }

void ViewerCommands::LeftRight(int code) {
  if (d_.main->State == vsChannelPreview)
    d_.later->MosaicKey(code);
  else if (FMState())
    d_.later->StepFM(code == 5003);
}

void ViewerCommands::FMModeOperation() {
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
  if (d_.main->State != vsLive) return;
  d_.windows->ShowTVWindows();
  if (d_.main->OnStateChanged) d_.main->OnStateChanged(*d_.main, d_.main->State);
  d_.windows->SetOSDEnabled(true);
  ReselectInput();
}

void ViewerCommands::FMTV(int) {
  if (LiveIdle())
    FMModeOperation();
  else if (FMState())
    TVModeOperation();
}

void ViewerCommands::Seek(int code) { d_.later->SeekFM(code == 6001); }

void ViewerCommands::FMStep(int code) { d_.later->StepFM(code == 6003); }

void ViewerCommands::AddFMPreset(int) { d_.later->AddFMPreset(); }

void ViewerCommands::Digit(int code) { d_.hotkeys->KeyPressed(QChar(u'0' + (code - 10000))); }

void ViewerCommands::ChannelTen(int code) {
  d_.hotkeys->KeyPressed(QLatin1Char('1'));
  d_.hotkeys->KeyPressed(QChar(u'0' + (code - 10010)));
  d_.hotkeys->KeyPressed(QChar(13));
}

void ViewerCommands::Enter(int) { d_.hotkeys->KeyPressed(QChar(13)); }

void ViewerCommands::Escape(int) { d_.hotkeys->KeyPressed(QChar(27)); }

void ViewerCommands::Point(int) { d_.hotkeys->KeyPressed(QLatin1Char('.')); }

}  // namespace orvel
