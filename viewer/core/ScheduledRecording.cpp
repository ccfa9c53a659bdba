#include "viewer/core/ScheduledRecording.h"

#include "shared/ProtocolMessages.h"
#include "shared/ScheduledUtility.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/MainInfo.h"
#include "viewer/core/ViewerStateMachine.h"

namespace orvel::viewer {

namespace {
constexpr int kSourceFM = 5;
}

TScheduledRecording::TScheduledRecording(Dependencies deps) : d_(std::move(deps)) {}

void TScheduledRecording::Send(int64_t result) { d_.agent->Send(Message{SRM_RESULT, result, 0}); }

void TScheduledRecording::StartRecordingRequested() {
  const uint8_t s = d_.main->State;
  if (s == vsLive || s == vsFMRadio)
    d_.states->SwitchState(vsScheduledRecording);
  else
    Send(int64_t(SrmResult::PVRFailed));
}

void TScheduledRecording::ApplyEntry(const TScheduledItem& item) {
  StoredCaptureSettings s = d_.settings->CaptureSettings();
  // The entry's one format code names both the video and the audio format.
  s.CaptureFormat = uint8_t(item.CaptureFormat);
  s.AudioFileFormat = uint8_t(item.CaptureFormat);
  s.BitRate = item.BitRate;
  s.FrameRate = item.FrameRate;
  s.CaptureWidth = item.CaptureWidth;
  s.CaptureHeight = item.CaptureHeight;
  s.CaptureQuality = uint8_t(item.CaptureQuality & 0xFF);
  s.TimeLimitEnabled = true;
  s.TimeLimit = item.Duration;
  s.DateTimeFileName = item.DateTimeFileName;
  s.BaseFileName = item.FileName;
  s.AudioOption = uint8_t(item.AudioOption & 0xFF);
  d_.settings->SetCaptureSettings(s);
}

void TScheduledRecording::Fail(int64_t result, bool restoreChannels) {
  Send(result);
  if (backup_) d_.settings->SetCaptureSettings(*backup_);
  backup_.reset();
  d_.recording->SetScheduledMode(false);
  if (restoreChannels) d_.channels->RestoreState();
}

void TScheduledRecording::SelectSource(int source, int32_t channel) {
  TChannelInfo& c = *d_.channels;
  switch (source) {
    case 0:
    case 1:
    case 2:
      c.SetInputSource(kInputTuner);
      c.SetGroup(source);
      c.SetChannel(channel);
      break;
    case 3: c.SetInputSource(kInputComposite); break;
    case 4: c.SetInputSource(kInputSVideo); break;
    case kSourceFM:
      c.SetGroup(kGroupFM);
      c.SetChannel(channel);
      break;
    default: break;
  }
}

bool TScheduledRecording::StartScheduledRecording() {
  TScheduledItem item;
  if (!ReadRelayFile(d_.relayFile, item)) {
    Send(int64_t(SrmResult::PVRFailed));
    return false;
  }
  backup_ = d_.settings->CaptureSettings();
  d_.recording->SetScheduledMode(true);
  ApplyEntry(item);

  const int source = item.CaptureSource;
  const bool tunerSource = source >= 0 && source <= 2;
  if ((tunerSource && !d_.live->HasTuner()) || (source == kSourceFM && !d_.main->FMAllowed) || source < 0 ||
      source > kSourceFM) {
    Fail(int64_t(SrmResult::NotSupport), false);
    return false;
  }

  const bool wantFM = source == kSourceFM;
  modeSwitched_ = wantFM != d_.windows->FMPanelVisible();
  if (modeSwitched_) {
    // The FM/TV command refuses to run in any state but live TV and FM
    // radio; the state is still the old one while this entry action runs.
    d_.executeCommand(CommandCode::FMTV);
    if (d_.windows->FMPanelVisible() != wantFM) {
      Fail(int64_t(SrmResult::NotSupport), false);
      return false;
    }
    d_.live->StopGraph();
  } else {
    d_.channels->SaveState();
  }

  SelectSource(source, item.Channel);
  if (!d_.recording->StartCapture()) {
    Fail(int64_t(SrmResult::PVRFailed), true);
    return false;
  }
  return true;
}

bool TScheduledRecording::EndScheduledRecording() {
  const bool stopped = d_.recording->StopCapture();
  if (stopped) {
    const TChannelInfo& c = *d_.channels;
    const int channel = c.InputSource == kInputTuner ? c.CurrentChannel() : 0;
    d_.main->GivenFile = d_.recording->OutputFile();
    d_.playback->AddRecordedItem(d_.main->GivenFile, true, channel);
  }
  if (backup_) d_.settings->SetCaptureSettings(*backup_);
  backup_.reset();
  if (!modeSwitched_) d_.channels->RestoreState();
  d_.recording->SetScheduledMode(false);
  // The agent may power the computer off on this report: only once the
  // recorder has written what was queued at the stop.
  d_.recording->WhenFinished([this] { d_.agent->Post(Message{SRM_RESULT, int64_t(SrmResult::Finished), 0}); });
  if (modeSwitched_ && d_.defer) {
    // The FM/TV command cannot run while the scheduled state is being left;
    // once the stop has put the viewer back into live TV or FM radio, the
    // mode the user had before the recording is switched back.
    d_.defer([this] { SwitchBack(); });
  }
  return stopped;
}

void TScheduledRecording::SwitchBack() {
  modeSwitched_ = false;
  const uint8_t s = d_.main->State;
  if (s == vsLive || s == vsFMRadio) d_.executeCommand(CommandCode::FMTV);
}

}  // namespace orvel::viewer
