/*
 * Attach finds the device's picture-control interface and caches each property's range in
 * records_, while Get and Set go straight to that interface. ApplyStored and StoreCurrent walk the
 * properties by their enum values 0 to 4 and convert through the cached ranges, so the ranges must
 * be read first. Detach drops the interface and zeroes every range.
 */
#include "viewer/engine/VideoSignalAdjust.h"

#include <algorithm>
#include <cstdint>

#include "viewer/engine/graph/Filter.h"

namespace orvel {

bool TVideoSignalAdjust::Attach(Filter* device) {
  device_ = device;
  controls_ = device ? dynamic_cast<PictureControls*>(device->Interface(InterfaceKind::PictureControls,
                                                                        PinCategory::Any))
                     : nullptr;
  if (!controls_) return false;
  return ReadRanges();
}

void TVideoSignalAdjust::Detach() {
  device_ = nullptr;
  controls_ = nullptr;
  records_.fill(PropertyRecord{});
}

bool TVideoSignalAdjust::ReadRanges() {
  if (!controls_) return false;
  for (int i = 0; i < kPropertyCount; ++i) {
    PropertyRecord& record = records_[std::size_t(i)];
    record = PropertyRecord{};
    // A property that reports no range keeps an all-zero record.
    if (const auto range = controls_->Range(static_cast<PictureProperty>(i))) {
      record.minimum = range->min;
      record.maximum = range->max;
      record.steppingDelta = range->step;
      record.defaultValue = range->defaultValue;
    }
  }
  return true;
}

int TVideoSignalAdjust::Get(PictureProperty property) const {
  if (!controls_) return 0;
  return controls_->Value(property).value_or(0);
}

bool TVideoSignalAdjust::Set(PictureProperty property, int value) {
  return controls_ && controls_->SetValue(property, value);
}

int TVideoSignalAdjust::ValueFromPercent(const PropertyRecord& range, int percent) {
  // The unsigned cast turns negative percentages into huge values, so they also fall back to the
  // default.
  if (static_cast<std::uint32_t>(percent) > 100u) return range.defaultValue;
  const std::int64_t r = std::int64_t(range.maximum) - range.minimum + 1;
  const std::int64_t product = r * percent;
  // Rounds half up: for range 0..255, r is 256, and 30 percent gives product 7680, which is 76
  // with remainder 80, so 77.
  const std::int64_t value = range.minimum + product / 100 + (product % 100) / 50;
  // 100 percent rounds to one past the maximum, which a device refuses:
  // it means the maximum.
  return int(std::clamp<std::int64_t>(value, range.minimum, range.maximum));
}

int TVideoSignalAdjust::PercentFromValue(PictureProperty property, const PropertyRecord& range, int value) {
  const std::int64_t r = std::int64_t(range.maximum) - range.minimum + 1;
  // An all-zero range still gives r of 1; only a maximum below the minimum returns 0.
  if (r <= 0) return 0;
  const std::int64_t offset = std::int64_t(value) - range.minimum;
  // The rounding differs by property: for range 0..255 and value 127, brightness gives 12800/256,
  // which is 50, and hue gives 12701/256, which is 49.
  if (property == PictureProperty::Brightness || property == PictureProperty::Contrast)
    return int(((offset + 1) * 100) / r);
  return int((offset * 100 + 1) / r);
}

void TVideoSignalAdjust::ApplyStored(const Percentages& stored) {
  for (int i = 0; i < kPropertyCount; ++i) {
    const auto property = static_cast<PictureProperty>(i);
    Set(property, ValueFromPercent(Record(property), stored[std::size_t(i)]));  // failures are ignored
  }
}

void TVideoSignalAdjust::StoreCurrent(Percentages& stored) const {
  for (int i = 0; i < kPropertyCount; ++i) {
    const auto property = static_cast<PictureProperty>(i);
    stored[std::size_t(i)] = PercentFromValue(property, Record(property), Get(property));
  }
}

}  // namespace orvel
