#include "viewer/tuning/FMRadioSwitch.h"

#include "shared/platform/Clock.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/engine/AudioAdjustInfo.h"
#include "viewer/engine/CaptureInfo.h"

namespace orvel::viewer {

namespace {
constexpr int kAfterFMOffMs = 500;
constexpr int kBeforeAudioModeMs = 1000;
constexpr int kBeforeRetuneMs = 500;
}  // namespace

FMRadioSwitch::FMRadioSwitch(TCaptureInfo& engine, TChannelInfo& channels, TAudioAdjustInfo* audio, Clock& clock)
    : engine_(engine), channels_(channels), audio_(audio), clock_(clock) {}

void FMRadioSwitch::MuteLine(bool on) {
  if (audio_) audio_->SetLineMute(on);
}

bool FMRadioSwitch::FMOn() {
  channels_.SaveState();
  channels_.SetInputSource(kInputTuner);
  engine_.SetFMMode(true);
  if (engine_.FMMode) {
    channels_.SetGroup(kGroupFM);
    channels_.SetChannel(channels_.FMChannel);
  } else {
    engine_.SetFMMode(false);
    channels_.RestoreState();
  }
  return engine_.FMMode;
}

bool FMRadioSwitch::FMOff() {
  // A seek waiting in the event loop for its next step ends here, so that
  // the channel restored below stays tuned.
  engine_.Seeking = false;
  engine_.SetFMMode(false);
  MuteLine(true);
  const bool left = !engine_.FMMode;
  if (left) {
    clock_.sleep(kAfterFMOffMs);
    channels_.SetInputSource(kInputNone);  // forces the restored input to be routed again
    channels_.RestoreState();
    if (channels_.Group == kGroupFM) channels_.SetGroup(kGroupAntenna);
    const CardFamilyCode family = engine_.Card().family;
    if (family == CardFamilyCode::Philips713x && channels_.AudioMode != 0) {
      // These decoders lose the sound mode while the tuner is in FM mode.
      clock_.sleep(kBeforeAudioModeMs);
      channels_.SetAudioMode(channels_.AudioMode);
    } else if (family == CardFamilyCode::Conexant && channels_.AudioMode == kAudioModeNotSet) {
      channels_.SetAudioMode(0);
      clock_.sleep(kBeforeRetuneMs);
      channels_.SetChannel(channels_.CurrentChannel());
    }
  }
  MuteLine(false);
  return left;
}

}  // namespace orvel::viewer
