// "TVTable.tbl": every table index is read from the input; a table is given
// exactly when all its bytes are there, and no value overflows on its way
// from 10 kHz units to Hz.
#include "tests/fuzz/FuzzSupport.h"
#include "viewer/channels/FrequencyTable.h"

#include <QBuffer>
#include <QtEndian>

#include <algorithm>
#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvel;
  QByteArray bytes = fuzz::Bytes(data, size);
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  const int whole = static_cast<int>(size / kFrequencyTableBytes);
  for (int index = -1; index <= whole + 1; ++index) {
    const auto tables = ReadFrequencyTable(in, index);
    FUZZ_EXPECT(tables.has_value() == (index >= 0 && index < whole));
    if (!tables) continue;
    const char* table = bytes.constData() + static_cast<qsizetype>(index) * kFrequencyTableBytes;
    for (int n = 1; n <= 160; ++n) {
      const int64_t stored = qFromLittleEndian<qint32>(table + n * 4);
      const int64_t expected = std::clamp<int64_t>(stored * 10000, INT32_MIN, INT32_MAX);
      FUZZ_EXPECT(tables->antenna[n] == expected);
    }
  }
  return 0;
}
