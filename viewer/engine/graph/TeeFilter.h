#pragma once

#include "viewer/engine/graph/Filter.h"

namespace orvel {

// One input copied to several outputs: the video split (outputs "Preview"
// and "Capture") and the audio split (outputs 0 live, 1 recording). Outputs
// nothing is connected to simply drop their copy. The outputs take on the
// media of whatever feeds the input.
class TeeFilter : public Filter {
 public:
  TeeFilter(const QString& friendlyName, const QStringList& outputNames);
  static std::shared_ptr<TeeFilter> VideoSplit();
  static std::shared_ptr<TeeFilter> AudioSplit();

  std::vector<MediaType> MediaTypesOf(const Pin& pin) const override;
  void InputConnected(Pin& input, const Pin& upstream) override;

 private:
  std::vector<MediaType> upstreamTypes_;
};

}  // namespace orvel
