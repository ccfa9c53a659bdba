#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

namespace orvel::test {

// Builds settings-file bytes by hand, field by field (little-endian int32,
// strings as length and bytes), independently of the code under test.
class ByteFixture {
 public:
  ByteFixture& Int(int32_t v) {
    char b[4];
    qToLittleEndian<qint32>(v, b);
    bytes_.append(b, 4);
    return *this;
  }
  ByteFixture& Ints(std::initializer_list<int32_t> values) {
    for (int32_t v : values) Int(v);
    return *this;
  }
  ByteFixture& Str(const QByteArray& utf8) {
    Int(static_cast<int32_t>(utf8.size()));
    bytes_.append(utf8);
    return *this;
  }
  ByteFixture& Raw(const QByteArray& raw) {
    bytes_.append(raw);
    return *this;
  }
  const QByteArray& bytes() const { return bytes_; }
  int size() const { return static_cast<int>(bytes_.size()); }

 private:
  QByteArray bytes_;
};

}  // namespace orvel::test
