#include "viewer/core/ScheduledRecording.h"

#include "shared/ProtocolMessages.h"
#include "shared/ScheduledItem.h"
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

EntryChannel EntryChannelOf(const TChannelInfo& c) {
  constexpr int kSourceComposite = 3, kSourceSVideo = 4;
  if (c.Group == kGroupFM) return {kSourceFM, c.CurrentChannel()};
  switch (c.InputSource) {
    case kInputTuner:
      if (c.Group > kGroupMemory) return {};
      return {int(c.Group), c.CurrentChannel()};
    case kInputComposite: return {kSourceComposite, 1};
    case kInputSVideo: return {kSourceSVideo, 1};
    default: return {};
  }
}

void TScheduledRecording::StartRecordingRequested() {
  const uint8_t s = d_.main->State;
  if (s == vsLive || s == vsFMRadio)
    d_.states->SwitchState(vsScheduledRecording);
  else
    Send(int64_t(SrmResult::PVRFailed));
}

void TScheduledRecording::Fail(int64_t result, bool restoreChannels) {
  Send(result);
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
  d_.recording->SetScheduledMode(true);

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
  // Taken after the mode switch: the folder follows the mode.
  if (!d_.recording->StartCapture(RecordingRequestOfEntry(item, d_.recording->Settings()))) {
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

RecordingRequest RecordingRequestOfEntry(const TScheduledItem& item, RecordingRequest r) {
  // The entry's one format code names both the video and the audio format.
  // Format codes are single bytes wherever they are stored.
  r.CaptureFormat = item.CaptureFormat & 0xFF;
  r.AudioFileFormat = item.CaptureFormat & 0xFF;
  r.BitRate = item.BitRate;
  r.FrameRate = item.FrameRate;
  r.CaptureWidth = item.CaptureWidth;
  r.CaptureHeight = item.CaptureHeight;
  r.CaptureQuality = item.CaptureQuality & 0xFF;
  r.TimeLimitEnabled = true;
  r.TimeLimit = item.Duration;
  r.DateTimeFileName = item.DateTimeFileName;
  r.BaseFileName = item.FileName;
  r.AudioOption = item.AudioOption & 0xFF;
  return r;
}

void TScheduledRecording::SwitchBack() {
  modeSwitched_ = false;
  const uint8_t s = d_.main->State;
  if (s == vsLive || s == vsFMRadio) d_.executeCommand(CommandCode::FMTV);
}

}  // namespace orvel::viewer
