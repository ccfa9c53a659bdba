#pragma once

#include <QString>

#include <vector>

namespace orvel {

class CrossbarControl;
class MediaGraph;
class Pin;

// The input routes of a capture device: walks from its analog video input
// through the crossbars upstream and lists every complete route to a
// physical connector, each as its hops from the connector to the device.
class TCrossbar {
 public:
  struct Hop {
    CrossbarControl* crossbar = nullptr;
    int videoInput = -1;
    int videoOutput = -1;
    int audioInput = -1;
    int audioOutput = -1;
    int inputType = 0;
    int outputType = 0;
    int depth = 0;  // 0 next to the capture device, +1 per crossbar upstream
  };
  using Route = std::vector<Hop>;

  TCrossbar() = default;
  explicit TCrossbar(const Pin* startPin);

  int InputCount() const { return static_cast<int>(routes_.size()); }
  bool InputType(int index, int& type) const;
  bool InputName(int index, QString& name) const;
  bool SelectRoute(int index);
  int CurrentRoute() const { return current_; }
  const std::vector<Route>& Routes() const { return routes_; }

  static QString ConnectorName(int type);

 private:
  void Walk(const Pin* outputPin, Route hops, int depth);
  std::vector<Route> routes_;
  int current_ = -1;
};

}  // namespace orvel
