/*
 * Builds the TV audio filter's two analog pins and answers only the TVAudio interface kind, which
 * this object implements itself.
 */
#include "viewer/engine/devices/TVAudioFilter.h"

namespace orvel {

TVAudioFilter::TVAudioFilter(const QString& friendlyName) : Filter(friendlyName) {
  AddAnalogPin(QStringLiteral("TVAudio In"), PinDirection::Input, PinCategory::None, MediaMajor::AnalogAudio,
               QStringLiteral("TunerAudio"));
  AddAnalogPin(QStringLiteral("TVAudio Out"), PinDirection::Output, PinCategory::None, MediaMajor::AnalogAudio,
               QStringLiteral("TVAudioOut"));
}

ControlInterface* TVAudioFilter::Interface(InterfaceKind kind, PinCategory) {
  // Any other kind, whatever the pin category, gets null.
  return kind == InterfaceKind::TVAudio ? static_cast<TVAudioControl*>(this) : nullptr;
}

}  // namespace orvel
