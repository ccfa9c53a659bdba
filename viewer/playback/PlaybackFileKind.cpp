/*
 * Chooses a player for a file from its lower-cased extension, and tells an MPEG-2 transport stream
 * by checking for 0x47 sync bytes spaced one 188-byte packet apart at the start of the file.
 */
#include "viewer/playback/PlaybackFileKind.h"

#include <QFile>

#include <cmath>

namespace orvel::viewer {

namespace {
constexpr char kSyncByte = 0x47;
constexpr int kPacketSize = 188;
constexpr int kBytesRead = 545;
constexpr int kSyncSearch = 9;
}  // namespace

PlaybackFileKind FileKindOf(const QString& fileName) {
  const QString name = fileName.toLower();
  auto endsWith = [&](std::initializer_list<const char*> extensions) {
    for (const char* e : extensions)
      if (name.endsWith(QLatin1String(e))) return true;
    return false;
  };
  if (endsWith({".mpv"})) return PlaybackFileKind::TimeShiftVideo;
  if (endsWith({".mp3", ".mpa", ".wma", ".wav", ".wave"})) return PlaybackFileKind::SoundOnly;
  if (endsWith({".mpg", ".mpeg"})) return PlaybackFileKind::Mpeg;
  return PlaybackFileKind::Other;
}

bool IsTransportStream(const QString& fileName) {
  QFile file(fileName);
  if (!file.exists() || file.size() <= kPacketSize - 1 || !file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.read(kBytesRead);
  const int first = static_cast<int>(bytes.left(kSyncSearch).indexOf(kSyncByte));
  if (first < 0) return false;
  // Packets the bytes read hold, rounded to the nearest (halves to even).
  int n = static_cast<int>(std::nearbyint(static_cast<double>(bytes.size()) / kPacketSize));
  // The first sync byte counts as the first packet.
  for (qsizetype at = first; n > 0; at += kPacketSize) {
    // A short read ends the walk with packets still owed, so the test fails. For a full 545-byte
    // read, 545/188 = 2.9 rounds to 3 packets, so the bytes at first, first+188 and first+376 must
    // all be 0x47; the last of these is at most 384, which lies inside the read.
    if (at >= bytes.size() || bytes[at] != kSyncByte) break;
    --n;
  }
  return n == 0;
}

}  // namespace orvel::viewer
