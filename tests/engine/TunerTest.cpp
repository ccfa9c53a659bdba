// Tuning, FM seeking, the channel scans, input routes, picture and sound
// adjustment of the engine on the virtual card.
#include <gtest/gtest.h>

#include <QTimer>

#include <atomic>
#include <set>

#include "EngineFixture.h"
#include "tests/support/TestSupport.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/tuning/EngineTunerAdapter.h"
#include "viewer/engine/AudioAdjustInfo.h"
#include "viewer/engine/mixer/SoftwareMixer.h"

namespace orvel::viewer {
namespace {

using test::CardNamed;
using test::EngineOn;
using test::EngineUnderTest;
using test::Start;
using test::WaitForFrames;


// ---------------------------------------------------------------- TV tuning

TEST(TunerTest, EveryLandscapeStationLocksOnItsCarrierAndEmptyFrequenciesDoNot) {
  EngineUnderTest t;
  ASSERT_TRUE(Start(*t.engine));
  const BroadcastLandscape landscape = test::TestLandscape();
  // Each station of the test landscape must lock on its own carrier, leave TunerStatus at 0 and be
  // kept as TVFrequency, with no pause around the tune.
  for (const TVStation& s : landscape.TV()) {
    ASSERT_TRUE(t.engine->TuneFrequency(s.frequency, TCaptureInfo::TunePause::No)) << s.name.toStdString();
    EXPECT_TRUE(t.engine->SignalLocked) << s.name.toStdString();
    EXPECT_EQ(t.engine->TunerStatus, 0);
    EXPECT_EQ(t.engine->TVFrequency, s.frequency);
  }
  // An empty frequency inside the tuner's range is still a successful tune; only SignalLocked
  // tells that nothing is there.
  ASSERT_TRUE(t.engine->TuneFrequency(55250000, TCaptureInfo::TunePause::No));  // E3: nothing broadcast
  EXPECT_FALSE(t.engine->SignalLocked);
  // A frequency the tuner cannot reach makes TuneFrequency fail, sets TunerStatus to -10 and
  // clears the lock.
  EXPECT_FALSE(t.engine->TuneFrequency(30000000, TCaptureInfo::TunePause::No));  // below the tuner
  EXPECT_EQ(t.engine->TunerStatus, -10);
  EXPECT_FALSE(t.engine->SignalLocked);

  // The station's picture is shown.
  ASSERT_TRUE(t.engine->TuneFrequency(62250000, TCaptureInfo::TunePause::No));
  ASSERT_TRUE(WaitForFrames(t.Slot(), 8));
  // The mean colour of the latest frame must lie within a distance of 90 of the colour the test
  // expects for the station at 62.25 MHz.
  EXPECT_LT(test::ColourDistance(test::MeanColour(t.Slot().Latest()), QColor(0xa8, 0x20, 0x20)), 90);

  // While Capturing is set, a tune is refused. The flag is cleared again so the engine is not left
  // marked as recording.
  t.engine->Capturing = true;
  EXPECT_FALSE(t.engine->TuneFrequency(48250000, TCaptureInfo::TunePause::No));
  t.engine->Capturing = false;
}

// A decoder whose horizontal lock answers from a script.
class ScriptedDecoder : public AnalogVideoDecoder {
 public:
  // Each HorizontalLocked call takes the next scripted answer, and any read past the end of the
  // script answers false. reads is mutable so the const override can count calls.
  explicit ScriptedDecoder(std::vector<bool> answers) : answers_(std::move(answers)) {}
  // 0x10 is the standard that SetVideoStandard names "PAL B" in another test of this file.
  long AvailableStandards() const override { return 0x10; }
  long Standard() const override { return 0x10; }
  bool SetStandard(long) override { return true; }
  bool HorizontalLocked() const override {
    const bool a = reads < int(answers_.size()) ? answers_[std::size_t(reads)] : false;
    ++reads;
    return a;
  }
  mutable int reads = 0;

 private:
  std::vector<bool> answers_;
};

TEST(TunerTest, LockTestReadsByCardFamily) {
  struct Case {
    const char* chip;
    std::vector<bool> answers;
    bool locked;
    int reads;
  };
  // With the verify count at 3, a Conexant card always reads three times and is locked only if
  // every read is true. A Philips card stops at its first true read, and it gives up after three
  // false ones.
  const Case cases[] = {
      {"Conexant 878", {true, true, true}, true, 3},
      {"Conexant 878", {true, true, false}, false, 3},
      {"Conexant 878", {false, true, true}, false, 3},
      {"Philips 7134", {false, true, true}, true, 2},
      {"Philips 7134", {false, false, false}, false, 3},
      {"Philips 7134", {true}, true, 1},
  };
  for (const Case& c : cases) {
    EngineUnderTest t(CardNamed(c.chip));
    ASSERT_TRUE(Start(*t.engine)) << c.chip;
    t.engine->OnQueryVerifyCount = [] { return 3; };
    ScriptedDecoder decoder(c.answers);
    // The engine points at this local decoder until it is reset to nullptr below, before the
    // decoder is destroyed at the end of the iteration.
    t.engine->Found().VideoDecoder = &decoder;
    const qint64 before = t.clock.totalSlept();
    ASSERT_TRUE(t.engine->TuneFrequency(48250000, TCaptureInfo::TunePause::No));
    EXPECT_EQ(t.engine->SignalLocked, c.locked) << c.chip << " " << c.reads;
    EXPECT_EQ(decoder.reads, c.reads) << c.chip;
    // The settling wait is 100 ms for the first read plus 50 ms for each further read: three reads
    // give 100 + 50·2 = 200 ms, one read gives 100 ms.
    EXPECT_EQ(t.clock.totalSlept() - before, 100 + 50 * (c.reads - 1)) << c.chip;
    t.engine->Found().VideoDecoder = nullptr;
    // Without a decoder every tune reports a picture, even between stations.
    ASSERT_TRUE(t.engine->TuneFrequency(55250000, TCaptureInfo::TunePause::No));
    EXPECT_TRUE(t.engine->SignalLocked);
  }
}

TEST(TunerTest, ChannelTuneOfZeroTunesTheIdleFrequencyWithoutPausing) {
  EngineUnderTest t;
  ASSERT_TRUE(Start(*t.engine));
  t.engine->Preview.PauseOnTune = true;
  qint64 before = t.clock.totalSlept();
  // Channel frequency 0 means the idle frequency of 100 MHz, and PauseOnTune is ignored for it:
  // only the 100 ms settle is slept.
  ASSERT_TRUE(t.engine->TuneChannelFrequency(0));
  EXPECT_EQ(t.engine->TVFrequency, 100000000);
  EXPECT_EQ(t.clock.totalSlept() - before, 100);
  before = t.clock.totalSlept();
  ASSERT_TRUE(t.engine->TuneChannelFrequency(48250000));
  EXPECT_EQ(t.clock.totalSlept() - before, 500);  // paused, settled, run again
  EXPECT_TRUE(t.engine->Graph().IsRunning());
  t.engine->ScheduledMode = true;  // no pause while recording for the agent
  before = t.clock.totalSlept();
  ASSERT_TRUE(t.engine->TuneChannelFrequency(62250000));
  // With ScheduledMode set, a real channel is also tuned without the pause, so only the 100 ms
  // settle remains.
  EXPECT_EQ(t.clock.totalSlept() - before, 100);
}

TEST(TunerTest, VideoStandardNamesAndThePreviewSizeOfItsLineClass) {
  EXPECT_EQ(TCaptureInfo::StandardName(0x100), "PAL I");
  EXPECT_EQ(TCaptureInfo::StandardName(0x80000), "SECAM L1");
  EXPECT_TRUE(TCaptureInfo::StandardName(0x40).isEmpty());
  for (long bit : {0L, 0x1L, 0x2L, 0x4L}) EXPECT_TRUE(Is525LineStandard(bit));
  for (long bit : {0x10L, 0x200L, 0x800L, 0x40000L}) EXPECT_FALSE(Is525LineStandard(bit));

  struct Case {
    const char* chip;
    QSize afterPal;
    QSize afterNtsc;
  };
  // After a PAL standard the Conexant card delivers 352×288 and the Philips card keeps 320×240.
  // After NTSC (bit 0x1, a 525-line standard) both deliver 320×240.
  for (const Case& c : {Case{"Conexant 878", {352, 288}, {320, 240}}, Case{"Philips 7134", {320, 240}, {320, 240}}}) {
    EngineUnderTest t(CardNamed(c.chip));
    ASSERT_TRUE(Start(*t.engine));
    EXPECT_FALSE(t.engine->SetVideoStandard(0x40));  // PAL G has no name
    ASSERT_TRUE(t.engine->SetVideoStandard(0x10));
    EXPECT_EQ(t.engine->VideoStandardName, "PAL B");
    ASSERT_TRUE(WaitForFrames(t.Slot(), 5));
    EXPECT_EQ(QSize(t.Slot().Stats().inputWidth, t.Slot().Stats().inputHeight), c.afterPal) << c.chip;
    const qint64 before = t.clock.totalSlept();
    // Setting the standard that is already current succeeds without any settling sleep.
    EXPECT_TRUE(t.engine->SetVideoStandard(0x10));  // already current
    EXPECT_EQ(t.clock.totalSlept(), before);
    ASSERT_TRUE(t.engine->SetVideoStandard(0x1));
    ASSERT_TRUE(WaitForFrames(t.Slot(), 5));
    EXPECT_EQ(QSize(t.Slot().Stats().inputWidth, t.Slot().Stats().inputHeight), c.afterNtsc) << c.chip;
    EXPECT_TRUE(t.engine->Is525Line());
  }
}

TEST(TunerTest, TVSoundModeIndexesMapPerFamily) {
  // The same sound-mode index maps to different mode bits on each card family. For the Conexant
  // card, 0x10 is added to the bit of the same index.
  EXPECT_EQ(TCaptureInfo::TVAudioModeBits(0, CardFamilyCode::Philips713x), 0x1);
  EXPECT_EQ(TCaptureInfo::TVAudioModeBits(1, CardFamilyCode::Philips713x), 0x2);
  EXPECT_EQ(TCaptureInfo::TVAudioModeBits(4, CardFamilyCode::Philips713x), 0x40);
  EXPECT_EQ(TCaptureInfo::TVAudioModeBits(0, CardFamilyCode::Conexant), 0x11);
  EXPECT_EQ(TCaptureInfo::TVAudioModeBits(1, CardFamilyCode::Conexant), 0x12);
  EngineUnderTest t;
  ASSERT_TRUE(Start(*t.engine));
  // The station at 175.25 MHz offers only mono and two languages. Index 3 sets the card's mode to
  // 0x20, stereo (index 1) is refused, and the engine's mode mask stays 0x31.
  ASSERT_TRUE(t.engine->TuneFrequency(175250000, TCaptureInfo::TunePause::No));  // mono, language A and B
  EXPECT_TRUE(t.engine->SetTVAudioModeIndex(3));
  EXPECT_EQ(t.provider->Card()->AudioMode(), 0x20);
  EXPECT_FALSE(t.engine->SetTVAudioModeIndex(1));  // no stereo there
  EXPECT_EQ(t.engine->TVAudioModes, 0x31);
}

// ---------------------------------------------------------------- FM

const char* kNoFM = "tv|48250000|PAL-B/G|Only TV|ball|#000000|mono\n";

TEST(TunerTest, SeekUpFromTheTopWrapsAndStopsAfterOnePassWithoutStations) {
  // kNoFM is a landscape with a single TV station and no FM station, so every seek step finds
  // nothing.
  EngineOn e(VirtualCardConfig{}, kNoFM);
  ASSERT_TRUE(Start(*e.engine));
  e.engine->SetFMMode(true);
  ASSERT_TRUE(e.engine->FMMode);
  EXPECT_EQ(e.engine->Found().FMMinFrequency, 87500000);
  EXPECT_EQ(e.engine->Found().FMMaxFrequency, 108000000);
  ASSERT_TRUE(e.engine->TuneFMFrequency(107900000));
  std::vector<int> tuned;
  e.engine->OnFMTuned = [&](TCaptureInfo&, int f, bool) { tuned.push_back(f); };
  EXPECT_FALSE(e.engine->SeekFMUp());
  EXPECT_FALSE(e.engine->Seeking);
  ASSERT_FALSE(tuned.empty());
  EXPECT_EQ(tuned.front(), 87500000);  // 108.2 MHz wrapped to the bottom
  // The seek stops one step short of its start at 107.9 MHz and returns false. 204 tunes from 87.5
  // to 107.8 MHz fit a 100 kHz spacing: (107.8 − 87.5) / 0.1 + 1 = 204.
  EXPECT_EQ(tuned.back(), 107800000);  // ends before coming back to the start
  EXPECT_EQ(tuned.size(), 204u);
}

TEST(TunerTest, SeekFindsTheNextStationAcrossTheWrap) {
  EngineUnderTest t;
  ASSERT_TRUE(Start(*t.engine));
  t.engine->SetFMMode(true);
  ASSERT_TRUE(t.engine->TuneFMFrequency(107900000));
  EXPECT_FALSE(t.engine->SignalLocked);
  EXPECT_TRUE(t.engine->SeekFMUp());
  EXPECT_EQ(t.engine->FMFrequency, 88500000);  // "Radio Orvel"
  EXPECT_TRUE(t.engine->SignalLocked);
  EXPECT_TRUE(t.engine->SeekFMDown());
  // Seeking down from 88.5 MHz finds nothing below it in the band, so it wraps to the top and
  // stops at the highest station, 104.3 MHz.
  EXPECT_EQ(t.engine->FMFrequency, 104300000);  // down from 88.5 wraps to the top
  t.engine->SetFMMode(false);
  EXPECT_FALSE(t.engine->FMMode);
  EXPECT_FALSE(t.engine->SeekFMUp());  // TV mode: no seek
}

TEST(TunerTest, CountryRulesOfTheFMBand) {
  struct Case {
    int country;
    int min;
    int max;
  };
  // Country 7 raises the card's 64 MHz minimum to 65 MHz, country 81 narrows the band to 76–90
  // MHz, and country 49 keeps the card's 64 MHz minimum with a 108 MHz top.
  for (const Case& c : {Case{7, 65000000, 108000000}, Case{81, 76000000, 90000000}, Case{49, 64000000, 108000000}}) {
    VirtualCardConfig config;
    config.fmMinFrequency = 64000000;
    EngineUnderTest t(config);
    ASSERT_TRUE(Start(*t.engine));
    ASSERT_TRUE(t.engine->SetTunerCountry(c.country));
    t.engine->SetFMMode(true);
    EXPECT_EQ(t.engine->Found().FMMinFrequency, c.min) << c.country;
    EXPECT_EQ(t.engine->Found().FMMaxFrequency, c.max) << c.country;
    if (c.country != 81) continue;
    ASSERT_TRUE(t.engine->TuneFMFrequency(89500000));
    std::vector<int> tuned;
    t.engine->OnFMTuned = [&](TCaptureInfo&, int f, bool) { tuned.push_back(f); };
    EXPECT_TRUE(t.engine->SeekFMUp());
    EXPECT_EQ(t.engine->FMFrequency, 88500000);
    EXPECT_EQ(*std::max_element(tuned.begin(), tuned.end()), 90000000);
    // The element right after 90 MHz in the list of tuned frequencies must be 76 MHz: the seek
    // passes the top of the band and wraps to its bottom.
    EXPECT_EQ(std::find(tuned.begin(), tuned.end(), 90000000)[1], 76000000);
    EXPECT_FALSE(t.engine->TuneFMFrequency(98500000));  // outside the band
  }
}

TEST(TunerTest, ASecondPressStopsTheSeekFromTheEventLoop) {
  EngineOn e(VirtualCardConfig{}, kNoFM);
  ASSERT_TRUE(Start(*e.engine));
  e.engine->SetFMMode(true);
  int tunes = 0;
  e.engine->OnFMTuned = [&](TCaptureInfo& engine, int, bool) {
    // The second press is posted through a zero-delay timer, so it can only take effect if the
    // seek runs the event loop between its steps. Exactly three tunes show that it does, and that
    // the press ends the seek at once.
    if (++tunes == 3) QTimer::singleShot(0, [&engine] { engine.SeekCommand(true); });
  };
  e.engine->SeekCommand(true);
  EXPECT_EQ(tunes, 3);
  EXPECT_FALSE(e.engine->Seeking);
  // Steps move by the manual step in FM mode only.
  const int here = e.engine->FMFrequency;
  e.engine->FMStepUp();
  // In FM mode one manual step is 50 kHz.
  EXPECT_EQ(e.engine->FMFrequency, here + 50000);
  e.engine->FMStepDown();
  EXPECT_EQ(e.engine->FMFrequency, here);
}

// ---------------------------------------------------------------- scans

struct ScanRig {
  // Both device roles of the store are bound to the same adapter, and the adapter also serves as
  // the scanner.
  ScanRig() : store(t.clock, test::BuiltProgramFolder()), adapter(*t.engine, nullptr) {
    store.BindDevice(&adapter, &adapter);
    store.BindScanner(&adapter);
  }
  // t is declared before store and adapter, so it is built first. The constructor relies on this
  // order, because it passes t.clock and *t.engine to them.
  EngineUnderTest t;
  TChannelInfo store;
  EngineTunerAdapter adapter;
};

TEST(TunerTest, TableScanMarksExactlyTheStationsOnTableFrequencies) {
  ScanRig r;
  ASSERT_TRUE(Start(*r.t.engine));
  r.t.engine->StopGraph();  // the scan needs the tuner, not the picture
  ASSERT_TRUE(r.store.LoadFrequencyTable(3));  // the CCIR plan
  std::set<int32_t> carriers;
  const BroadcastLandscape landscape = test::TestLandscape();
  for (const TVStation& s : landscape.TV()) carriers.insert(s.frequency);
  std::vector<int> counts;
  // The callback fires once per scanned table. last is 160, the final channel scanned, and found
  // is that table's station count.
  r.store.OnTableScanDone = [&](TChannelInfo&, int last, int found, int, bool aborted) {
    EXPECT_EQ(last, 160);
    EXPECT_FALSE(aborted);
    counts.push_back(found);
  };
  // TableScan(2) scans the antenna table first and then the cable table. This is why counts[0]
  // must match the antenna tally pushed as counts[2], and counts[1] must match the cable tally
  // pushed as counts[3].
  ASSERT_TRUE(r.store.TableScan(2));
  int onTable = 0;
  for (auto* table : {&r.store.Antenna, &r.store.Cable}) {
    int expected = 0;
    for (int n = 1; n <= kTVChannelCount; ++n) {
      // A channel must be valid exactly when its default frequency is one of the landscape's
      // carriers.
      const bool station = carriers.count((*table)[n].DefaultFrequency) > 0;
      EXPECT_EQ((*table)[n].Valid, station ? 1 : 0) << n << " " << (*table)[n].DefaultFrequency;
      expected += station;
    }
    onTable += expected;
    counts.push_back(-expected);
  }
  ASSERT_EQ(counts.size(), 4u);
  EXPECT_EQ(counts[0], -counts[2]);
  EXPECT_EQ(counts[1], -counts[3]);
  EXPECT_GE(counts[0], 7);  // the PAL stations sit on CCIR channels
  EXPECT_GT(onTable, 0);
}

TEST(TunerTest, AnAbortPostedToTheEventLoopEndsTheTableScan) {
  ScanRig r;
  ASSERT_TRUE(Start(*r.t.engine));
  r.t.engine->StopGraph();
  ASSERT_TRUE(r.store.LoadFrequencyTable(3));
  std::vector<int> lasts;
  r.store.OnTableScanDone = [&](TChannelInfo&, int last, int, int, bool aborted) {
    EXPECT_TRUE(aborted);
    lasts.push_back(last);
  };
  // The abort flag is set when the scan first runs the event loop. The scan then reports itself
  // aborted with last channel 0, and TableScan still returns true.
  QTimer::singleShot(0, [&] { r.store.AbortScan = 1; });  // the Abort button
  ASSERT_TRUE(r.store.TableScan(2));
  EXPECT_EQ(lasts, std::vector<int>{0});
}

TEST(TunerTest, FreeScanNumbersTheStationsInFrequencyOrderAtTheirCarriers) {
  ScanRig r;
  ASSERT_TRUE(Start(*r.t.engine));
  r.t.engine->StopGraph();
  // Standard 3 is the setting under which the sweep's jump is 6 MHz, as the comment above states.
  r.store.DefaultStandard = 3;
  std::vector<int> carriers;
  const BroadcastLandscape landscape = test::TestLandscape();
  for (const TVStation& s : landscape.TV()) carriers.push_back(s.frequency);
  std::sort(carriers.begin(), carriers.end());
  // After a find the sweep jumps one channel width (6 MHz here) and a hertz:
  // a carrier closer above a found one is passed over.
  std::vector<int> expected;
  // Carriers closer than 6 MHz + 1 Hz above the last kept one are dropped. For example, with
  // carriers at 48.25, 53.75 and 62.25 MHz, the carrier at 53.75 MHz is dropped because it is ≤
  // 54.250001 MHz, and the other two are kept.
  for (int c : carriers)
    if (expected.empty() || c > expected.back() + 6000001) expected.push_back(c);
  int found = -1;
  r.store.OnFreeScanDone = [&](TChannelInfo&, int count, bool aborted) {
    EXPECT_FALSE(aborted);
    found = count;
  };
  const qint64 before = r.t.clock.totalSlept();
  ASSERT_TRUE(r.store.FreeScan(250000));
  ASSERT_EQ(found, int(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The stations fill antenna channels 1..n in frequency order, each within one 250 kHz step of
    // its carrier. The channel after the last station stays invalid, the cable table comes out
    // identical, and coarse tuning is switched off again when the scan ends.
    const TChannelRecord& rec = r.store.Antenna[int(i) + 1];
    EXPECT_EQ(rec.Valid, 1);
    EXPECT_LT(std::abs(rec.Frequency - expected[i]), 250000) << i << " " << rec.Frequency;
  }
  EXPECT_EQ(r.store.Antenna[found + 1].Valid, 0);
  EXPECT_EQ(r.store.Antenna, r.store.Cable);
  EXPECT_FALSE(r.t.engine->CoarseTuning);
  std::printf("free scan: %d stations of %zu, %lld ms of tuner waits\n", found, carriers.size(),
              r.t.clock.totalSlept() - before);
}

TEST(TunerTest, TheChannelStoreTunesAndRoutesThroughTheAdapter) {
  ScanRig r;
  ASSERT_TRUE(Start(*r.t.engine));
  ASSERT_TRUE(r.store.LoadFrequencyTable(3));
  r.store.Antenna[4].Valid = 1;
  r.store.Antenna[4].Standard = 3;
  // Group starts at cable so that SetGroup switches to the antenna table. The switch tunes the
  // current channel 4 of the CCIR plan, which is 62.25 MHz, where a station locks.
  r.store.Group = kGroupCable;
  r.store.TVChannel = 4;
  r.store.SetGroup(kGroupAntenna);
  EXPECT_EQ(r.t.engine->TVFrequency, 62250000);
  EXPECT_TRUE(r.t.engine->SignalLocked);
  r.store.SetInputSource(kInputComposite);
  EXPECT_EQ(r.t.provider->Card()->VideoInput(), kVideoComposite);
  EXPECT_EQ(r.t.engine->InputType, kVideoComposite);
  // Standard index 0 gives a 525-line standard on the engine.
  EXPECT_TRUE(r.store.ApplyStandard(0));
  EXPECT_TRUE(r.t.engine->Is525Line());
}

// ---------------------------------------------------------------- routing

TEST(TunerTest, CrossbarRoutesOfOneAndOfTwoChainedCrossbars) {
  for (bool chained : {false, true}) {
    VirtualCardConfig config;
    config.chainedCrossbars = chained;
    EngineUnderTest t(config);
    ASSERT_TRUE(Start(*t.engine)) << chained;
    EXPECT_EQ(t.engine->Found().InputNames, (QStringList{"Video Tuner", "Video Composite", "Video SVideo"})) << chained;
    for (const auto& route : t.engine->CrossbarRouter().Routes()) {
      // With chained crossbars every route has two hops: it starts at depth 1 and ends at depth 0
      // on the decoder input. A single crossbar gives one hop at depth 0.
      ASSERT_EQ(route.size(), chained ? 2u : 1u);
      EXPECT_EQ(route.back().depth, 0);
      EXPECT_EQ(route.front().depth, chained ? 1 : 0);
      EXPECT_EQ(route.back().outputType, kVideoDecoder);
    }
    ASSERT_TRUE(t.engine->SelectInput(kVideoSVideo));
    EXPECT_EQ(t.engine->InputType, kVideoSVideo);
    EXPECT_EQ(t.provider->Card()->VideoInput(), kVideoSVideo);
    // A failed input selection leaves both the engine's InputType and the card's input unchanged.
    EXPECT_FALSE(t.engine->SelectInput(kVideoAux));  // no camera on this card
    EXPECT_EQ(t.engine->InputType, kVideoSVideo);
    EXPECT_EQ(t.provider->Card()->VideoInput(), kVideoSVideo);
    // Source index 0 is the first of InputNames, "Video Tuner".
    ASSERT_TRUE(t.engine->SelectInputSource(0));
    EXPECT_EQ(t.provider->Card()->VideoInput(), kVideoTuner);
    EXPECT_TRUE(t.warnings.empty());
  }
}

// ---------------------------------------------------------------- picture and sound

TEST(TunerTest, PicturePercentagesRoundTripThroughTheDevice) {
  TVideoSignalAdjust::PropertyRecord range{0, 128, 0, 255, 1};
  EXPECT_EQ(TVideoSignalAdjust::PercentFromValue(PictureProperty::Brightness, range, 128), 50);
  EXPECT_EQ(TVideoSignalAdjust::PercentFromValue(PictureProperty::Hue, range, 128), 50);
  // Percentages outside 0–100 (here -1 and 101) give 128, the same value the range record holds in
  // its second field. 0 maps to 255 and 100 maps to 0 in reverse is not the case: 0 gives 0, 100
  // gives 255 and 50 gives 128.
  EXPECT_EQ(TVideoSignalAdjust::ValueFromPercent(range, -1), 128);
  EXPECT_EQ(TVideoSignalAdjust::ValueFromPercent(range, 101), 128);
  EXPECT_EQ(TVideoSignalAdjust::ValueFromPercent(range, 100), 255);
  EXPECT_EQ(TVideoSignalAdjust::ValueFromPercent(range, 0), 0);
  EXPECT_EQ(TVideoSignalAdjust::ValueFromPercent(range, 50), 128);

  EngineUnderTest t;
  // A brightness of -1 leaves the device default of 128. Contrast 100 and hue 0 land on their
  // range ends, 127 and -128. After the round trip the stored brightness reads back as 50%.
  t.engine->Preview.PictureSettings = {-1, 100, 0, 50, 50};
  ASSERT_TRUE(Start(*t.engine));
  TVideoSignalAdjust& adjust = t.engine->SignalAdjust();
  EXPECT_EQ(adjust.GetBrightness(), 128);  // the default
  EXPECT_EQ(adjust.GetContrast(), 127);    // the maximum
  EXPECT_EQ(adjust.GetHue(), -128);        // the minimum
  EXPECT_EQ(adjust.GetSaturation(), 64);
  EXPECT_EQ(adjust.GetSharpness(), 8);
  TVideoSignalAdjust::Percentages stored{};
  adjust.StoreCurrent(stored);
  EXPECT_EQ(stored, (TVideoSignalAdjust::Percentages{50, 100, 0, 50, 50}));
  adjust.ApplyStored(stored);
  TVideoSignalAdjust::Percentages again{};
  adjust.StoreCurrent(again);
  EXPECT_EQ(again, stored);
}

// Peak sample level reaching the sound renderer's sink.
struct SinkMeter {
  // The probe runs on the GStreamer streaming thread while the test reads these values from the
  // main thread, so both counters are atomic.
  std::atomic<int> peak{0};
  std::atomic<int> buffers{0};
  static GstPadProbeReturn Probe(GstPad*, GstPadProbeInfo* info, gpointer self) {
    auto* meter = static_cast<SinkMeter*>(self);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      int peak = 0;
      // Each buffer is read as signed 16-bit samples, so map.size / 2 samples are scanned. The
      // peak kept is that of the latest buffer only.
      const auto* samples = reinterpret_cast<const gint16*>(map.data);
      for (gsize i = 0; i < map.size / 2; ++i) peak = std::max(peak, std::abs(int(samples[i])));
      gst_buffer_unmap(buffer, &map);
      meter->peak = peak;
      ++meter->buffers;
    }
    return GST_PAD_PROBE_OK;
  }
  int Measure() {
    const int start = buffers;
    // Measure waits for at least six new buffers and then returns the peak of the last one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return buffers >= start + 6; }, test::kEventWaitMs));
    return peak;
  }
  // The peak once a level change has gone through: buffers made before it
  // may still be on their way (more of them on a loaded machine), so measure
  // until two measurements in a row agree.
  int Settled() {
    constexpr int kMostMeasurements = 20;
    int last = Measure();
    for (int i = 0; i < kMostMeasurements; ++i) {
      const int next = Measure();
      // Two measurements agree within the larger of 2 and 2% of the previous one. For example, a
      // previous peak of 8000 allows a difference of 160, and a previous peak of 50 allows a
      // difference of 2.
      if (std::abs(next - last) <= std::max(2, last / 50)) return next;
      last = next;
    }
    // After 21 measurements without two agreeing in a row, the latest one is returned.
    return last;
  }
};

TEST(TunerTest, TheSoftwareMixerChangesTheLevelOfTheLiveSound) {
  VirtualCardConfig config;
  config.audioInputLines = 1;  // the chip's own sound is played live
  EngineUnderTest t(config);
  auto level = std::make_shared<SoundLevel>();
  // The catalog's live sound and the mixer share one level object, which is how mixer changes
  // reach the renderer.
  t.catalog->SetLiveSoundLevel(level);
  SoftwareMixer mixer(level);
  TAudioAdjustInfo audio(mixer);
  ASSERT_TRUE(audio.MixerAvailable);
  ASSERT_TRUE(Start(*t.engine));
  ASSERT_TRUE(t.engine->TuneFrequency(48250000, TCaptureInfo::TunePause::No));  // a station's tone, not hiss
  Filter* renderer = t.engine->Graph().FindFilter(QStringLiteral("Audio Renderer"));
  ASSERT_TRUE(renderer);
  GstElement* sink = nullptr;
  GstIterator* it = gst_bin_iterate_sinks(GST_BIN(renderer->Bin()));
  GValue item = G_VALUE_INIT;
  // Only the renderer's first sink is probed. item keeps the reference the iterator handed out
  // until it is unset at the end.
  if (gst_iterator_next(it, &item) == GST_ITERATOR_OK) sink = GST_ELEMENT(g_value_get_object(&item));
  ASSERT_TRUE(sink);
  SinkMeter meter;
  GstPad* pad = gst_element_get_static_pad(sink, "sink");
  gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &SinkMeter::Probe, &meter, nullptr);

  const int full = meter.Settled();
  // 16384 out of the full 65535 is about 0.25 of the level, which the ratio check below expects
  // within 0.05.
  audio.SetVolume(16384);
  const int quarter = meter.Settled();
  audio.SetLineMute(true);
  const int muted = meter.Settled();
  audio.SetLineMute(false);
  audio.SetVolume(70000);
  // A volume above 65535 is clamped to 65535.
  EXPECT_EQ(audio.Volume, 65535);
  const int back = meter.Settled();
  std::printf("live sound peaks: full %d, quarter %d, muted %d, back %d\n", full, quarter, muted, back);
  EXPECT_GT(full, 1000);
  EXPECT_NEAR(double(quarter) / full, 0.25, 0.05);
  EXPECT_EQ(muted, 0);
  EXPECT_NEAR(double(back) / full, 1.0, 0.05);
  // The graph is stopped before the pad, item and iterator are released, and before meter leaves
  // scope, since the probe still holds a pointer to meter.
  t.engine->StopGraph();
  gst_object_unref(pad);
  g_value_unset(&item);
  gst_iterator_free(it);
}

}  // namespace
}  // namespace orvel::viewer
