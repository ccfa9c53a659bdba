#pragma once

#include <QString>

#include "viewer/engine/graph/ControlInterfaces.h"
#include "viewer/engine/graph/GstHandles.h"
#include "viewer/engine/graph/MediaType.h"

namespace orvel {

class Filter;

// A named connection point of a filter. A stream pin is a ghost pad of the
// filter's bin; an analog pin is a logical connection that joins only a pin
// with the same medium (as analog TV devices join tuner, crossbar and decoder).
class Pin {
 public:
  Pin(Filter& owner, QString name, PinDirection direction, PinCategory category, MediaMajor major);
  Pin(const Pin&) = delete;
  Pin& operator=(const Pin&) = delete;

  Filter& Owner() const { return owner_; }
  const QString& Name() const { return name_; }
  PinDirection Direction() const { return direction_; }
  PinCategory Category() const { return category_; }
  MediaMajor Major() const { return major_; }
  void SetMajor(MediaMajor major) { major_ = major; }
  bool IsAnalog() const { return orvel::IsAnalog(major_); }

  const QString& Medium() const { return medium_; }
  void SetMedium(QString medium) { medium_ = std::move(medium); }

  GstPad* Pad() const { return pad_.get(); }
  void SetPad(PadPtr pad) { pad_ = std::move(pad); }

  Pin* Peer() const { return peer_; }
  bool IsConnected() const { return peer_ != nullptr; }

  // A control that belongs to this pin (the enable switch of an audio line).
  ControlInterface* Interface() const { return interface_; }
  void SetInterface(ControlInterface* control) { interface_ = control; }

 private:
  friend class MediaGraph;
  Filter& owner_;
  QString name_;
  PinDirection direction_;
  PinCategory category_;
  MediaMajor major_;
  QString medium_;
  PadPtr pad_;
  Pin* peer_ = nullptr;
  ElementPtr converter_;  // output side: converter inserted by Connect
  ControlInterface* interface_ = nullptr;
};

}  // namespace orvel
