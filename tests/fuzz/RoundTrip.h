#pragma once

#include "tests/fuzz/FuzzSupport.h"

#include <QBuffer>

namespace orvel::fuzz {

// Whatever a reader accepted must be written and read back unchanged: the
// first write settles the reading rules (clamps, floors), the second read
// must then give the same record.
template <typename Record, typename Read, typename Write>
void ExpectStableRoundTrip(const Record& accepted, Read read, Write write) {
  const auto again = [&](const Record& record) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    write(out, record);
    out.close();
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    return read(in);
  };
  const auto second = again(accepted);
  FUZZ_EXPECT(second.has_value());
  const auto third = again(*second);
  FUZZ_EXPECT(third.has_value());
  FUZZ_EXPECT(*second == *third);
}

}  // namespace orvel::fuzz
