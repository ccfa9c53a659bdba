#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace orvel {

// Translations between the V4L2 kernel interface and the analog TV model the
// engine speaks. Each value crosses the boundary here and nowhere else.

// A tuner counts its frequency in units of 62.5 kHz, or of 62.5 Hz when it
// reports the low-unit capability (radio tuners do).
struct V4L2TunerUnits {
  bool lowUnits = false;
  uint32_t FromHz(int64_t hz) const;  // rounded to the nearest unit
  int64_t ToHz(uint32_t units) const;
};

// Analog video standard bits of the model <-> V4L2 standard sets. A model
// bit stands for every V4L2 variant of it (PAL-D for D, D1 and K), so that
// a driver offering any variant offers the bit.
uint64_t V4L2StandardsOf(long standardBits);
long StandardBitsOf(uint64_t v4l2Standards);

// TV sound modes (mono 0x1, stereo 0x2, language A 0x10, B 0x20) <-> the
// tuner's audio mode and received sub-channels.
int SoundModesOfSubchannels(uint32_t rxsubchans);
int SoundModeOfAudmode(uint32_t audmode);
// The audio mode to ask for; nullopt-like -1 when the modes name none.
int AudmodeOfSoundModes(int modes);

// The model's connector type of a V4L2 input, from its type and name (V4L2
// says only tuner or not; drivers name the connector).
int ConnectorTypeOfInput(uint32_t type, const QString& name);
// The connector type of an audio input, from its name.
int ConnectorTypeOfAudioInput(const QString& name, bool tunerCard);

// Signal strength 0..65535 -> 0..100.
int SignalPercent(int32_t signal);

// The model's colour format name of a V4L2 pixel format; empty when none.
QString SubtypeOfPixelFormat(uint32_t fourcc);
uint32_t PixelFormatOfSubtype(const QString& subtype);

// A fixed-size text field of a V4L2 structure (not always terminated).
QString V4L2Text(const uint8_t* bytes, std::size_t size);
template <std::size_t N>
QString V4L2Text(const uint8_t (&field)[N]) {
  return V4L2Text(field, N);
}

// "Invalid argument (EINVAL)" for a -errno result.
QString ErrnoText(int negativeErrno);

}  // namespace orvel
