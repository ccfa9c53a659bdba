// "PLAYITEMS.LST": the reader takes any bytes without a fault, lists no item
// the bytes have no room for, reads nothing from a file of another kind, and
// whatever it read whole is written and read back unchanged. Every third
// item is left out, as the loader leaves out items whose file is gone.
#include "tests/fuzz/FuzzSupport.h"
#include "viewer/playback/PlayListFiles.h"

#include <QBuffer>

namespace {

using orvel::viewer::PlayItemsReadResult;
using orvel::viewer::TPlaybackItem;

QByteArray Written(const std::vector<TPlaybackItem>& items) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  orvel::viewer::WritePlayItems(out, items);
  return bytes;
}

PlayItemsReadResult ReadAll(QByteArray bytes) {
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  return orvel::viewer::ReadPlayItems(in, [](const TPlaybackItem&) { return true; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Status = PlayItemsReadResult::Status;
  QByteArray bytes = orvel::fuzz::Bytes(data, size);
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  int offered = 0;
  const PlayItemsReadResult read =
      orvel::viewer::ReadPlayItems(in, [&offered](const TPlaybackItem&) { return ++offered % 3 != 0; });
  FUZZ_EXPECT(int(read.items.size()) + read.dropped == offered);
  FUZZ_EXPECT(size_t(offered) <= size);  // every item takes bytes of the file
  if (size == 0) FUZZ_EXPECT(read.status == Status::Empty);
  if (read.status == Status::Foreign || read.status == Status::Empty) FUZZ_EXPECT(offered == 0);
  if (read.status != Status::Loaded) return 0;

  // Written and read back: the first write settles the stored forms (a NaN
  // time never equals itself, so the bytes are compared).
  const PlayItemsReadResult second = ReadAll(Written(read.items));
  FUZZ_EXPECT(second.status == Status::Loaded);
  FUZZ_EXPECT(second.items.size() == read.items.size());
  const QByteArray settled = Written(second.items);
  const PlayItemsReadResult third = ReadAll(settled);
  FUZZ_EXPECT(third.status == Status::Loaded);
  FUZZ_EXPECT(Written(third.items) == settled);
  return 0;
}
