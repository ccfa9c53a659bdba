// "QelMIRA.cfg": the reader refuses or accepts any bytes without a fault; an
// accepted file keeps its reading rules and survives a write and a read.
#include "tests/fuzz/RoundTrip.h"
#include "viewer/core/MainSettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvel;
  using namespace orvel::viewer;
  QByteArray bytes = fuzz::Bytes(data, size);
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  const auto record = ReadMainSettings(in);
  if (!record) return 0;
  FUZZ_EXPECT(record->Capture.CaptureWidth >= 1);
  FUZZ_EXPECT(record->Capture.TimeLimit >= 10);
  fuzz::ExpectStableRoundTrip(*record, ReadMainSettings, WriteMainSettings);
  return 0;
}
