#pragma once

#include <memory>

#include "viewer/engine/graph/Filter.h"
#include "viewer/engine/graph/SoundLevel.h"

namespace orvel {

// The desktop's sound output. Without a sound server or card (or when
// ORVEL_TERVO_AUDIO=fake) the sound goes into a fake sink that still keeps
// time, so graphs behave the same with and without speakers.
//
// The sound passes a volume element that follows the live sound level, when
// one is given (the software mixer of machines without a mixer of their own).
class AudioRendererFilter : public Filter {
 public:
  explicit AudioRendererFilter(std::shared_ptr<SoundLevel> level = nullptr);
  ~AudioRendererFilter() override;
  bool IsFake() const { return fake_; }
  // Which sink element this machine uses: "pulsesink", "alsasink" or "fakesink".
  static const char* SinkFactory();

 private:
  bool fake_ = false;
  std::shared_ptr<SoundLevel> level_;
  int subscription_ = 0;
  ElementPtr volume_;
};

}  // namespace orvel
