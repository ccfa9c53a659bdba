// "Relay.rec": the viewer's reader takes exactly one well-formed hand-off and
// refuses everything else without touching the entry it was given; a taken
// entry is written and read back byte for byte.
#include "shared/ScheduledUtility.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QtEndian>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvel;
  const QByteArray bytes = fuzz::Bytes(data, size);
  const QString path = fuzz::WriteScratchFile(QString::fromLatin1(kRelayFileName), bytes);

  TScheduledItem item;
  item.FileName = QStringLiteral("untouched");
  const TScheduledItem before = item;
  const bool read = ReadRelayFile(path, item);
  const bool wellFormed = size == kRelayFileSize && qFromLittleEndian<qint32>(data) == kRecordMagic &&
                          qFromLittleEndian<qint32>(data + kRelayFileSize - 4) == kRecordMagic;
  FUZZ_EXPECT(read == wellFormed);
  if (!read) {
    FUZZ_EXPECT(EncodeScheduledItem(item) == EncodeScheduledItem(before));
    return 0;
  }
  FUZZ_EXPECT(WriteRelayFile(path, item));
  TScheduledItem again;
  FUZZ_EXPECT(ReadRelayFile(path, again));
  FUZZ_EXPECT(EncodeScheduledItem(again) == EncodeScheduledItem(item));
  return 0;
}
