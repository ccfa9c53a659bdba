/*
 * Builds a pin from its owner, name, direction, category and major; medium, pad and peer start
 * unset.
 */
#include "viewer/engine/graph/Pin.h"

namespace orvel {

Pin::Pin(Filter& owner, QString name, PinDirection direction, PinCategory category, MediaMajor major)
    : owner_(owner), name_(std::move(name)), direction_(direction), category_(category), major_(major) {}

}  // namespace orvel
