/*
 * Reads one table from any seekable stream and converts both of its halves from 10 kHz units to
 * Hz, channel by channel.
 */
#include "viewer/channels/FrequencyTable.h"

#include <QtEndian>

#include <algorithm>
#include <climits>

namespace orvel {

std::optional<FrequencyTablePair> ReadFrequencyTable(QIODevice& stream, int index) {
  if (index < 0) return std::nullopt;
  if (!stream.seek(static_cast<qint64>(index) * kFrequencyTableBytes)) return std::nullopt;
  const QByteArray bytes = stream.read(kFrequencyTableBytes);
  if (bytes.size() != kFrequencyTableBytes) return std::nullopt;

  FrequencyTablePair tables;
  const char* data = bytes.constData();
  for (int n = 1; n <= 160; ++n) {
    // 10 kHz units to Hz; 64-bit so that a corrupt value cannot overflow.
    const auto hz = [&](int half) {
      // The offset is taken within the buffer: cable channel 5 is at (200 + 5) x 4 = byte 820.
      const int64_t v = qFromLittleEndian<qint32>(data + (half * kFrequencyHalfValues + n) * 4);
      const int64_t h = v * 10000;
      // For example, a stored 300000 becomes 3,000,000,000 Hz and is clamped to 2147483647.
      return static_cast<int32_t>(std::clamp<int64_t>(h, INT32_MIN, INT32_MAX));
    };
    tables.antenna[n] = hz(0);
    tables.cable[n] = hz(1);
  }
  return tables;
}

}  // namespace orvel
