#pragma once

#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace orvel {

// "TVTable.tbl": tables of 1600 bytes without a header; table t starts at
// byte t x 1600 and holds an antenna half and a cable half of 200
// little-endian int32 values each, in 10 kHz units. Value n (1..160) is
// channel n; value 0 and values 161..199 are not used.
inline constexpr int kFrequencyTableBytes = 1600;
inline constexpr int kFrequencyHalfValues = 200;
inline constexpr const char* kFrequencyTableFileName = "TVTable.tbl";

// Channel frequencies of one table in Hz, indexed by channel number 1..160
// (index 0 unused).
struct FrequencyTablePair {
  std::array<int32_t, 161> antenna{};
  std::array<int32_t, 161> cable{};
};

// Reads table `index`; nothing when the stream does not hold all its 1600
// bytes (a table past the end is refused, never filled with unread bytes).
std::optional<FrequencyTablePair> ReadFrequencyTable(QIODevice& stream, int index);

}  // namespace orvel
