// "QelMIRA2.cfg": the reader refuses or accepts any bytes without a fault, an
// accepted file survives a write and a read, and the loader hands whatever it
// took to the channel store, which then stays within its ranges whichever
// group and channel the file selected.
#include "tests/channels/FakeTuner.h"
#include "tests/fuzz/RoundTrip.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/ChannelSettingsFile.h"

#include "shared/platform/Clock.h"

namespace {

constexpr int kGroupCount = 4;

void WalkEveryGroup(orvel::TChannelInfo& store) {
  for (int group = 0; group < kGroupCount; ++group) {
    store.SetGroup(group);
    store.SetChannel(store.NextChannel());
    store.SetChannel(store.PreviousChannel());
    store.RecallChannel();
    FUZZ_EXPECT(store.ValidCount() <= orvel::kTVChannelCount);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvel;
  using namespace orvel::viewer;
  QByteArray bytes = fuzz::Bytes(data, size);
  {
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    if (const auto record = ReadChannelSettings(in))
      fuzz::ExpectStableRoundTrip(*record, ReadChannelSettings, WriteChannelSettings);
  }

  static ManualClock clock;
  test::FakeTuner tuner;
  TChannelInfo store(clock, fuzz::ScratchFolder());
  store.BindDevice(&tuner, &tuner);
  TPreviewInfo preview;
  ChannelSettingsFile file(fuzz::ScratchFolder(), store, preview,
                           [] { return std::pair<int32_t, int32_t>(87500000, 108000000); });
  fuzz::WriteScratchFile(QString::fromLatin1(kChannelSettingsFileName), bytes);
  file.LoadChannelSettings();
  FUZZ_EXPECT(preview.Dimension >= 2 && preview.Dimension <= 5);
  WalkEveryGroup(store);
  return 0;
}
