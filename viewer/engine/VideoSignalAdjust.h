#pragma once

#include <array>

#include "viewer/engine/graph/ControlInterfaces.h"

namespace orvel {

class Filter;

// The capture device's picture controls (brightness, contrast, hue,
// saturation, sharpness) and the conversion between the device's own ranges
// and the percentages the viewer stores.
class TVideoSignalAdjust {
 public:
  static constexpr int kPropertyCount = 5;
  // One property's range as the device reports it.
  struct PropertyRecord {
    int spare = 0;
    int defaultValue = 0;
    int minimum = 0;
    int maximum = 0;
    int steppingDelta = 0;
  };
  using Percentages = std::array<int, kPropertyCount>;

  virtual ~TVideoSignalAdjust() = default;

  // Takes the device's picture controls and reads their ranges; false when
  // the device has none.
  bool Attach(Filter* device);
  void Detach();
  bool ReadRanges();

  // The device's current value (0 when unreadable) and setting one.
  int Get(PictureProperty property) const;
  bool Set(PictureProperty property, int value);
  int GetBrightness() const { return Get(PictureProperty::Brightness); }
  int GetContrast() const { return Get(PictureProperty::Contrast); }
  int GetHue() const { return Get(PictureProperty::Hue); }
  int GetSaturation() const { return Get(PictureProperty::Saturation); }
  int GetSharpness() const { return Get(PictureProperty::Sharpness); }
  bool SetBrightness(int v) { return Set(PictureProperty::Brightness, v); }
  bool SetContrast(int v) { return Set(PictureProperty::Contrast, v); }
  bool SetHue(int v) { return Set(PictureProperty::Hue, v); }
  bool SetSaturation(int v) { return Set(PictureProperty::Saturation, v); }
  bool SetSharpness(int v) { return Set(PictureProperty::Sharpness, v); }

  // Sets every property from its stored percentage (above 100, compared
  // unsigned, means the device default).
  virtual void ApplyStored(const Percentages& stored);
  // Converts the device's current values into percentages.
  virtual void StoreCurrent(Percentages& stored) const;

  // Pure conversions, in the integer arithmetic the stored values were
  // always written with.
  static int ValueFromPercent(const PropertyRecord& range, int percent);
  static int PercentFromValue(PictureProperty property, const PropertyRecord& range, int value);

  const PropertyRecord& Record(PictureProperty property) const {
    return records_[static_cast<std::size_t>(property)];
  }
  bool Attached() const { return controls_ != nullptr; }

 private:
  Filter* device_ = nullptr;
  PictureControls* controls_ = nullptr;
  std::array<PropertyRecord, kPropertyCount> records_{};
};

}  // namespace orvel
