#pragma once

#include <functional>
#include <map>

namespace orvel {

// The gain of the live sound (0 silent .. 1 unchanged) shared by the sound
// renderers of the graph and the software mixer that sets it. Main thread.
class SoundLevel {
 public:
  double Gain() const { return gain_; }
  void SetGain(double gain);

  int Subscribe(std::function<void(double gain)> onChanged);
  void Unsubscribe(int id);

 private:
  double gain_ = 1.0;
  std::map<int, std::function<void(double)>> listeners_;
  int nextId_ = 1;
};

}  // namespace orvel
