#pragma once

#include "viewer/engine/graph/Filter.h"

namespace orvel {

// The desktop's sound output. Without a sound server or card (or when
// ORVEL_TERVO_AUDIO=fake) the sound goes into a fake sink that still keeps
// time, so graphs behave the same with and without speakers.
class AudioRendererFilter : public Filter {
 public:
  AudioRendererFilter();
  bool IsFake() const { return fake_; }
  // Which sink element this machine uses: "pulsesink", "alsasink" or "fakesink".
  static const char* SinkFactory();

 private:
  bool fake_ = false;
};

}  // namespace orvel
