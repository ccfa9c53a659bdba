#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "viewer/engine/graph/ControlInterfaces.h"
#include "viewer/engine/graph/GstHandles.h"
#include "viewer/engine/graph/Pin.h"

namespace orvel {

class MediaGraph;

// A filter of the media graph: named pins plus, for stream filters, one
// GStreamer bin that the graph adds to its pipeline. Purely analog filters
// (tuner, crossbar, TV audio) have no bin.
class Filter {
 public:
  explicit Filter(QString friendlyName);
  virtual ~Filter();
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  const QString& FriendlyName() const { return friendlyName_; }
  const QString& Name() const { return name_; }  // name in the graph
  GstElement* Bin() const { return bin_.get(); }
  MediaGraph* Graph() const { return graph_; }

  const std::vector<std::unique_ptr<Pin>>& Pins() const { return pins_; }
  Pin* PinByName(const QString& name) const;

  // A control interface of this filter; category narrows it to a pin kind
  // (the stream format of the capture pin, for example).
  virtual ControlInterface* Interface(InterfaceKind kind, PinCategory category);

  // Offered media types and format setting of an output pin.
  virtual std::vector<MediaType> MediaTypesOf(const Pin& pin) const;
  virtual bool SetFormat(Pin& pin, const MediaType& type);

  // Called after an input pin was joined to an upstream output (a tee takes
  // on the media of what feeds it).
  virtual void InputConnected(Pin& input, const Pin& upstream);

  // Whether the device behind this filter went away (a USB card pulled out,
  // a driver unloaded): its stream errors then mean removal, not a fault.
  virtual bool DeviceGone() const { return false; }

 protected:
  Pin& AddPin(const QString& name, PinDirection direction, PinCategory category, MediaMajor major);
  // A stream pin backed by a ghost pad on the bin that targets `target`.
  Pin& AddStreamPin(const QString& name, PinDirection direction, PinCategory category,
                    MediaMajor major, GstPad* target);
  Pin& AddAnalogPin(const QString& name, PinDirection direction, PinCategory category,
                    MediaMajor major, const QString& medium);
  void SetBin(ElementPtr bin) { bin_ = std::move(bin); }
  // Adds an element we made to the bin; false when it is missing.
  bool AddToBin(const ElementPtr& element);

 private:
  friend class MediaGraph;
  QString friendlyName_;
  QString name_;
  MediaGraph* graph_ = nullptr;
  ElementPtr bin_;
  std::vector<std::unique_ptr<Pin>> pins_;
};

}  // namespace orvel
