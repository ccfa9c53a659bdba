#pragma once

#include "shared/TimeStamp.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>

namespace orvel {

// One scheduled recording: exactly 320 bytes on disk, fields in
// this order, little-endian, no gaps. The struct itself has no on-disk
// layout; Encode/Decode and Write/Read convert explicitly.
struct TScheduledItem {
  TimeStamp StartTime = 0.0;   // offset 0, double
  TimeStamp EndTime = 0.0;     // offset 8, double
  int32_t Duration = 0;        // offset 16, seconds
  int32_t CaptureSource = 0;   // offset 20
  int32_t Channel = 0;         // offset 24
  int32_t CaptureFormat = 0;   // offset 28
  int32_t CaptureWidth = 0;    // offset 32
  int32_t CaptureHeight = 0;   // offset 36
  int32_t CaptureQuality = 0;  // offset 40
  int32_t BitRate = 0;         // offset 44
  int32_t FrameRate = 0;       // offset 48
  int32_t AudioOption = 0;     // offset 52
  int32_t RecordingRule = 0;   // offset 56
  bool DateTimeFileName = false;  // offset 60, one byte 1 or 0 (nonzero reads as true)
  QString FileName;            // offset 61, 259 bytes, UTF-8, zero-terminated

  bool operator==(const TScheduledItem&) const = default;
};

inline constexpr int kScheduledItemSize = 320;
inline constexpr int kScheduledItemFileNameOffset = 61;
inline constexpr int kScheduledItemFileNameBytes = 259;
// The longest file name stored: one byte is kept for the terminator.
inline constexpr int kScheduledItemMaxFileNameBytes = kScheduledItemFileNameBytes - 1;

// The 320 bytes of the record. A file name longer than 258 UTF-8 bytes is cut
// at a character boundary; the rest of the name field is zero.
QByteArray EncodeScheduledItem(const TScheduledItem& item);
// Reads 320 bytes; false when `bytes` is not exactly 320 bytes long (item is
// then unchanged). The file name ends at its first zero byte, or after 259
// bytes when there is none; invalid UTF-8 becomes replacement characters.
bool DecodeScheduledItem(const QByteArray& bytes, TScheduledItem& item);

void WriteScheduledItem(QIODevice& stream, const TScheduledItem& item);
// Sticky-flag reader in the manner of FieldIO: on a short read ok := false and
// a default item is returned.
TScheduledItem ReadScheduledItem(QIODevice& stream, bool& ok);

}  // namespace orvel
