// The player's transport-stream test: any file is judged without a fault; a
// file too short for one packet is never a transport stream; one that is
// has a sync byte within its first nine bytes. A file long enough for the
// three packets the test reads is one exactly when the first sync byte and
// the bytes one and two packets on are all sync bytes.
#include "tests/fuzz/FuzzSupport.h"
#include "viewer/playback/PlaybackFileKind.h"

namespace {

constexpr size_t kPacketBytes = 188;
constexpr uint8_t kSyncByte = 0x47;
constexpr size_t kSyncSearchBytes = 9;
// The bytes the test reads hold three packets, rounded.
constexpr size_t kThreePacketFile = 545;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = orvel::fuzz::WriteScratchFile(QStringLiteral("clip.ts"), orvel::fuzz::Bytes(data, size));
  const bool transportStream = orvel::viewer::IsTransportStream(path);
  if (size < kPacketBytes) {
    FUZZ_EXPECT(!transportStream);
    return 0;
  }
  size_t first = 0;
  while (first < kSyncSearchBytes && data[first] != kSyncByte) ++first;
  if (first == kSyncSearchBytes) {
    FUZZ_EXPECT(!transportStream);
    return 0;
  }
  if (size >= kThreePacketFile) {
    const bool threeSynced = data[first + kPacketBytes] == kSyncByte && data[first + 2 * kPacketBytes] == kSyncByte;
    FUZZ_EXPECT(transportStream == threeSynced);
  }
  return 0;
}
