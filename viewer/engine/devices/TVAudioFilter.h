#pragma once

#include "viewer/engine/graph/Filter.h"

namespace orvel {

// What the TV audio device of every card is: the tuner's sound comes in on
// "TVAudio In" and leaves in the chosen sound mode on "TVAudio Out", joined
// to tuner and crossbar through the media names of analog TV devices.
class TVAudioFilter : public Filter, public TVAudioControl {
 public:
  explicit TVAudioFilter(const QString& friendlyName);
  ControlInterface* Interface(InterfaceKind kind, PinCategory category) override;
};

}  // namespace orvel
