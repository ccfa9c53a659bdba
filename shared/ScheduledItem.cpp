/*
 * Converts a scheduled recording to and from its fixed 320-byte record. Encoding writes the fields
 * in order through the field writers into an in-memory buffer; decoding reads each field at its
 * fixed offset. The stream functions wrap the two, and reading follows the sticky ok flag.
 */
#include "shared/ScheduledItem.h"

#include "shared/FieldIO.h"

#include <QBuffer>
#include <QtEndian>

#include <cstring>

namespace orvel {

QByteArray EncodeScheduledItem(const TScheduledItem& item) {
  QByteArray bytes;
  bytes.reserve(kScheduledItemSize);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteDoubleField(buffer, item.StartTime);
  WriteDoubleField(buffer, item.EndTime);
  // The eleven int32 fields take offsets 16 to 56. This list's order must match the offsets
  // DecodeScheduledItem reads.
  for (int32_t value : {item.Duration, item.CaptureSource, item.Channel, item.CaptureFormat, item.CaptureWidth,
                        item.CaptureHeight, item.CaptureQuality, item.BitRate, item.FrameRate, item.AudioOption,
                        item.RecordingRule}) {
    WriteIntField(buffer, value);
  }
  const char flag = item.DateTimeFileName ? 1 : 0;
  buffer.write(&flag, 1);
  // The cut leaves at most 258 bytes, so the padding below always puts at least one zero after the
  // name.
  QByteArray name = Utf8Cut(item.FileName, kScheduledItemMaxFileNameBytes);
  // A zero inside the text would end the name early on reading: keep what
  // stands before it, as a reader would.
  const qsizetype zero = name.indexOf('\0');
  if (zero >= 0) name.truncate(zero);
  // Pads the name to the full field; for example, a 10-byte name gets 249 zeros, and 61 + 259 =
  // 320.
  name.append(QByteArray(kScheduledItemFileNameBytes - name.size(), '\0'));
  buffer.write(name);
  buffer.close();
  // Checked only in debug builds; release builds return whatever length the writes produced.
  Q_ASSERT(bytes.size() == kScheduledItemSize);
  return bytes;
}

bool DecodeScheduledItem(const QByteArray& bytes, TScheduledItem& item) {
  if (bytes.size() != kScheduledItemSize) return false;
  const char* p = bytes.constData();
  // The bits are copied into the double with memcpy, which reinterprets them without breaking
  // aliasing rules.
  auto readDouble = [p](int offset) {
    const quint64 bits = qFromLittleEndian<quint64>(p + offset);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
  };
  auto readInt = [p](int offset) { return static_cast<int32_t>(qFromLittleEndian<qint32>(p + offset)); };
  TScheduledItem result;
  result.StartTime = readDouble(0);
  result.EndTime = readDouble(8);
  result.Duration = readInt(16);
  result.CaptureSource = readInt(20);
  result.Channel = readInt(24);
  result.CaptureFormat = readInt(28);
  result.CaptureWidth = readInt(32);
  result.CaptureHeight = readInt(36);
  result.CaptureQuality = readInt(40);
  result.BitRate = readInt(44);
  result.FrameRate = readInt(48);
  result.AudioOption = readInt(52);
  result.RecordingRule = readInt(56);
  result.DateTimeFileName = p[60] != 0;
  const char* name = p + kScheduledItemFileNameOffset;
  // The search is bounded to 259 bytes, so a field with no zero byte ends at byte 320 and nothing
  // past the record is read.
  const void* end = std::memchr(name, 0, kScheduledItemFileNameBytes);
  const qsizetype length = end ? static_cast<const char*>(end) - name : kScheduledItemFileNameBytes;
  result.FileName = QString::fromUtf8(name, length);
  item = result;
  return true;
}

void WriteScheduledItem(QIODevice& stream, const TScheduledItem& item) { stream.write(EncodeScheduledItem(item)); }

TScheduledItem ReadScheduledItem(QIODevice& stream, bool& ok) {
  TScheduledItem item;
  // Once ok is false nothing more is read, so the stream position is left as it was.
  if (!ok) return item;
  const QByteArray bytes = stream.read(kScheduledItemSize);
  // A short read returns fewer than 320 bytes, which Decode rejects; the bytes it did read are
  // still consumed.
  if (!DecodeScheduledItem(bytes, item)) ok = false;
  return item;
}

}  // namespace orvel
