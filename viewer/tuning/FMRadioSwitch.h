#pragma once

namespace orvel {
class Clock;
class TAudioAdjustInfo;
class TCaptureInfo;
class TChannelInfo;
}  // namespace orvel

namespace orvel::viewer {

// The FM on and FM off commands: switch the tuner between TV and FM and
// take the channel store along (its FM group on the way in, the saved TV
// channel on the way out).
class FMRadioSwitch {
 public:
  FMRadioSwitch(TCaptureInfo& engine, TChannelInfo& channels, TAudioAdjustInfo* audio, Clock& clock);

  bool FMOn();
  bool FMOff();

 private:
  void MuteLine(bool on);

  TCaptureInfo& engine_;
  TChannelInfo& channels_;
  TAudioAdjustInfo* audio_;
  Clock& clock_;
};

}  // namespace orvel::viewer
