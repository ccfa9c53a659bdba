#pragma once

#include <QString>

#include <cstdint>

namespace orvel {

// Video standard indexes as the standard lists show them; 11 means none.
inline constexpr int kStandardCount = 10;
inline constexpr uint8_t kNoStandard = 11;

// TV audio mode indexes 0..4; 5 means not set.
inline constexpr uint8_t kAudioModeNotSet = 5;

// Channel groups.
inline constexpr uint8_t kGroupAntenna = 0;
inline constexpr uint8_t kGroupCable = 1;
inline constexpr uint8_t kGroupMemory = 2;
inline constexpr uint8_t kGroupFM = 3;
inline constexpr uint8_t kGroupNone = 4;

// Video inputs.
inline constexpr uint8_t kInputTuner = 0;
inline constexpr uint8_t kInputComposite = 1;
inline constexpr uint8_t kInputSVideo = 2;
inline constexpr uint8_t kInputCamera = 3;
inline constexpr uint8_t kInputNone = 4;

// The analog video standard bit the tuner layer is asked for; only the low 7
// bits of the index count. 0 when the index names no standard.
uint32_t StandardBit(int index);

// The index of a standard bit the device reports; kNoStandard for any bit
// that no list entry stands for.
uint8_t StandardIndexOfBit(uint32_t bit);

// "NTSC-M" ... "SECAM-L"; empty for any other index.
QString StandardListName(int index);

// The name of a TV audio mode under a video standard ("Stereo", "SAP",
// "Dual-A", ...); empty when the mode has no name there.
QString AudioModeName(int mode, int standard);

}  // namespace orvel
