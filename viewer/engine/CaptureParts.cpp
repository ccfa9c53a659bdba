/*
 * Resets parts of the engine's shared graph state: it clears what the builds found, drops the
 * handles to the card's device filters, and passes the routed connector on to a vendor control.
 */
#include "viewer/engine/CaptureParts.h"

#include "viewer/engine/graph/ControlInterfaces.h"
#include "viewer/engine/RecorderSinkFilter.h"

namespace orvel {

// Leaves the device and format lists and the card findings (tuner flags, frequency ranges) as they
// are; ClearLists empties the lists.
void GraphFindings::ClearPinsAndInterfaces() {
  StreamFormat = nullptr;
  TVTunerCtl = nullptr;
  TVAudioCtl = nullptr;
  TunerProperties = nullptr;
  VideoDecoder = nullptr;
  VideoSignalAdjust = nullptr;
  PreviewPin = CapturePin = SecondCapturePin = AudioCapturePin = nullptr;
  LiveAudioPin = RecordedAudioPin = nullptr;
}

void GraphFindings::ClearLists() {
  VideoMediaTypes.clear();
  AudioMediaTypes.clear();
  VideoDeviceNames.clear();
  VideoMediaTypeNames.clear();
  AudioDeviceNames.clear();
  AudioFormatNames.clear();
  AudioInputNames.clear();
  InputNames.clear();
}

// Only resets the handles; unlike Release it does not call RemoveFilter on the graph.
void CaptureParts::ReleaseDevices() {
  vcapture.reset();
  acapture.reset();
  tuner.reset();
  tvAudio.reset();
  crossbar.reset();
  upstreamCrossbars.clear();
}

void CaptureParts::SelectVendorInput(int connectorType) const {
  if (!HasVendorControl(card.family) || !vendor) return;
  // Connector types from kVideoTuner to kVideoSVideo become vendor input numbers counted from 0
  // (kVideoTuner gives 0); any other type is ignored.
  if (connectorType >= kVideoTuner && connectorType <= kVideoSVideo) vendor->SelectInput(connectorType - kVideoTuner);
}

}  // namespace orvel
