#pragma once

#include <QString>

#include <cstdint>

namespace orvel {

// One antenna or cable channel.
struct TChannelRecord {
  uint8_t Valid = 0;      // 1: in the list (next/previous stop on it)
  uint8_t Found = 0;      // 1: a signal was found at the last table scan
  uint8_t Standard = 0;   // video standard index used when tuned
  uint8_t AudioMode = 0;  // preferred TV audio mode 0..4, 5 not set
  int32_t Frequency = 0;         // Hz, what is tuned (fine tuning moves it)
  int32_t DefaultFrequency = 0;  // Hz, from the table or the free scan
  QString Name;
  QString Note;  // kept and stored, never shown

  bool operator==(const TChannelRecord&) const = default;
};

// One memory channel: a reference into the antenna or cable table.
struct TMemoryChannelRecord {
  uint8_t Valid = 0;
  uint8_t Source = 0;   // 0 antenna, 1 cable
  int32_t Channel = 0;  // 1..160 in that table; 0 for an emptied slot
  QString Name;

  bool operator==(const TMemoryChannelRecord&) const = default;
};

// One FM preset; frequency 0 marks an empty preset.
struct TFMMemoryChannelRecord {
  int32_t Frequency = 0;
  QString Name;

  bool operator==(const TFMMemoryChannelRecord&) const = default;
};

inline constexpr int kTVChannelCount = 160;
inline constexpr int kMemoryChannelCount = 50;
inline constexpr int kFMChannelCount = 50;

}  // namespace orvel
