#pragma once

#include "tests/core/ByteFixture.h"

#include <QtEndian>

#include <cstring>

namespace orvel::test {

// "PLAYITEMS.LST" bytes built by hand, field by field.
class PlayItemsBytes {
 public:
  PlayItemsBytes& Int(int32_t v) {
    bytes_.Int(v);
    return *this;
  }
  PlayItemsBytes& Double(double v) {
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian<quint64>(bits, b);
    bytes_.Raw(QByteArray(b, 8));
    return *this;
  }
  // One item: times, channel, scheduled and audio-only marks, file and title.
  PlayItemsBytes& Item(double start, double end, int32_t channel, int32_t scheduled, int32_t audioOnly,
                       const QByteArray& file, const QByteArray& title) {
    Double(start).Double(end).Int(channel).Int(scheduled).Int(audioOnly);
    bytes_.Str(file).Str(title);
    return *this;
  }
  PlayItemsBytes& Raw(const QByteArray& raw) {
    bytes_.Raw(raw);
    return *this;
  }
  const QByteArray& bytes() const { return bytes_.bytes(); }

 private:
  ByteFixture bytes_;
};

}  // namespace orvel::test
