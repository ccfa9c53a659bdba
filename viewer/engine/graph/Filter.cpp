/*
 * Holds the pin and bin bookkeeping shared by graph filters. Subclasses make a bin with SetBin,
 * fill it through AddToBin, and expose element pads as pins through AddStreamPin, while analog
 * pins carry only a medium. The base hooks offer nothing, so a filter overrides only what it
 * supports.
 */
#include "viewer/engine/graph/Filter.h"

namespace orvel {

Filter::Filter(QString friendlyName) : friendlyName_(std::move(friendlyName)) {}

Filter::~Filter() {
  // Pads go before the bin that holds them.
  pins_.clear();
  if (bin_) gst_element_set_state(bin_.get(), GST_STATE_NULL);
}

// Linear search; with two pins of one name, the first one added wins.
Pin* Filter::PinByName(const QString& name) const {
  for (const auto& pin : pins_)
    if (pin->Name() == name) return pin.get();
  return nullptr;
}

ControlInterface* Filter::Interface(InterfaceKind, PinCategory) { return nullptr; }

std::vector<MediaType> Filter::MediaTypesOf(const Pin&) const { return {}; }

bool Filter::SetFormat(Pin&, const MediaType&) { return false; }

void Filter::InputConnected(Pin&, const Pin&) {}

Pin& Filter::AddPin(const QString& name, PinDirection direction, PinCategory category,
                    MediaMajor major) {
  // Each pin lives on the heap, so the returned reference stays valid as later pins grow the
  // vector.
  pins_.push_back(std::make_unique<Pin>(*this, name, direction, category, major));
  return *pins_.back();
}

Pin& Filter::AddStreamPin(const QString& name, PinDirection direction, PinCategory category,
                          MediaMajor major, GstPad* target) {
  Pin& pin = AddPin(name, direction, category, major);
  // Needs the bin set by SetBin first; the ghost pad takes the pin's name, and the pin keeps its
  // own reference to it.
  GstPad* ghost = gst_ghost_pad_new(name.toUtf8().constData(), target);
  gst_element_add_pad(bin_.get(), ghost);  // the bin takes the floating reference
  pin.SetPad(Ref(ghost));
  return pin;
}

Pin& Filter::AddAnalogPin(const QString& name, PinDirection direction, PinCategory category,
                          MediaMajor major, const QString& medium) {
  Pin& pin = AddPin(name, direction, category, major);
  pin.SetMedium(medium);
  return pin;
}

bool Filter::AddToBin(const ElementPtr& element) {
  if (!element || !bin_) return false;
  // The bin takes its own reference; the handle keeps ours.
  return gst_bin_add(GST_BIN(bin_.get()), element.get()) == TRUE;
}

}  // namespace orvel
