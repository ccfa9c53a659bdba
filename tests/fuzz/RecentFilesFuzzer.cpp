// "PLAYRECENT.LST": the reader takes any bytes without a fault and lists only
// names without line breaks and without empty ones; what it listed is written
// and read back unchanged.
#include "tests/fuzz/FuzzSupport.h"
#include "viewer/playback/PlayListFiles.h"

#include <QBuffer>

namespace {

QStringList Read(QByteArray bytes) {
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  return orvel::viewer::ReadRecentLines(in);
}

QByteArray Written(const QStringList& files) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  orvel::viewer::WriteRecentLines(out, files);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = orvel::fuzz::Bytes(data, size);
  const QStringList files = Read(bytes);
  FUZZ_EXPECT(files.size() <= bytes.count('\n') + 1);
  for (const QString& file : files) {
    FUZZ_EXPECT(!file.isEmpty());
    FUZZ_EXPECT(!file.contains(QLatin1Char('\n')));
    FUZZ_EXPECT(!file.endsWith(QLatin1Char('\r')));
  }
  // Names with a lone carriage return inside are not written; every other
  // name comes back as it was.
  const QStringList again = Read(Written(files));
  QStringList writable;
  for (const QString& file : files)
    if (!file.contains(QLatin1Char('\r'))) writable << file;
  FUZZ_EXPECT(again == writable);
  return 0;
}
