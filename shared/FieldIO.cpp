#include "shared/FieldIO.h"

#include <QtEndian>

#include <cstring>

namespace orvel {

namespace {

void WriteRaw(QIODevice& stream, const char* bytes, qint64 size) {
  stream.write(bytes, size);  // a failed write is seen by the device (QSaveFile::commit)
}

// Reads exactly `size` bytes; false (and ok := false) on a short read or when
// an earlier field of the same record already failed.
bool ReadRaw(QIODevice& stream, char* bytes, qint64 size, bool& ok) {
  if (!ok) return false;
  if (stream.read(bytes, size) != size) {
    ok = false;
    return false;
  }
  return true;
}

}  // namespace

void WriteIntField(QIODevice& stream, int32_t value) {
  char bytes[4];
  qToLittleEndian<qint32>(value, bytes);
  WriteRaw(stream, bytes, 4);
}

void WriteInt64Field(QIODevice& stream, int64_t value) {
  char bytes[8];
  qToLittleEndian<qint64>(value, bytes);
  WriteRaw(stream, bytes, 8);
}

void WriteDoubleField(QIODevice& stream, double value) {
  quint64 bits = 0;
  static_assert(sizeof(bits) == sizeof(value));
  std::memcpy(&bits, &value, sizeof(bits));
  char bytes[8];
  qToLittleEndian<quint64>(bits, bytes);
  WriteRaw(stream, bytes, 8);
}

void WriteBoolField(QIODevice& stream, bool value) { WriteIntField(stream, value ? 1 : 0); }

void WriteStringField(QIODevice& stream, const QString& text) {
  const QByteArray bytes = Utf8Cut(text, kMaxStringFieldBytes);
  WriteIntField(stream, static_cast<int32_t>(bytes.size()));
  WriteRaw(stream, bytes.constData(), bytes.size());
}

int32_t ReadIntField(QIODevice& stream, bool& ok) {
  char bytes[4];
  if (!ReadRaw(stream, bytes, 4, ok)) return 0;
  return qFromLittleEndian<qint32>(bytes);
}

int64_t ReadInt64Field(QIODevice& stream, bool& ok) {
  char bytes[8];
  if (!ReadRaw(stream, bytes, 8, ok)) return 0;
  return qFromLittleEndian<qint64>(bytes);
}

double ReadDoubleField(QIODevice& stream, bool& ok) {
  char bytes[8];
  if (!ReadRaw(stream, bytes, 8, ok)) return 0.0;
  const quint64 bits = qFromLittleEndian<quint64>(bytes);
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

bool ReadBoolField(QIODevice& stream, bool& ok) { return ReadIntField(stream, ok) != 0; }

QString ReadStringField(QIODevice& stream, bool& ok) {
  const int32_t length = ReadIntField(stream, ok);
  if (!ok) return {};
  if (length < 0 || length > kMaxStringFieldBytes) {
    ok = false;  // the rest of the file is damaged
    return {};
  }
  char bytes[kMaxStringFieldBytes];
  if (!ReadRaw(stream, bytes, length, ok)) return {};
  return QString::fromUtf8(bytes, length);
}

int32_t ClampNonNegative(int32_t x) { return x < 0 ? 0 : x; }

QByteArray Utf8Cut(const QString& text, int maxBytes) {
  QByteArray bytes = text.toUtf8();
  if (maxBytes <= 0) return {};
  if (bytes.size() <= maxBytes) return bytes;
  qsizetype cut = maxBytes;
  // Step back over continuation bytes (10xxxxxx) so that the byte at `cut`
  // starts a character: everything before it is whole characters.
  while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
  bytes.truncate(cut);
  return bytes;
}

}  // namespace orvel
