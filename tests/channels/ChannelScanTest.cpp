// The two channel scans of the store, on a scripted tuner.
#include "viewer/channels/ChannelInfo.h"

#include "shared/platform/Clock.h"
#include "tests/channels/FakeTuner.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace orvel {
namespace {

using test::FakeTuner;

// One record type is used for table steps, table-scan ends and free-scan ends. For steps, `last`
// holds the channel, `found` holds 1 or 0, and `table` holds 0 for antenna and 1 for cable. For
// free-scan ends, only `found` and `aborted` are filled.
struct Done {
  int last;
  int found;
  int table;
  bool aborted;
};

class ChannelScanTest : public ::testing::Test {
 protected:
  // minFrequency 0 keeps every default frequency below in range; with the fake's 44 MHz default,
  // the low channels would be refused. The same fake is bound as device, capture control and
  // scanner. Antenna channel n sits at n MHz and cable n at n MHz + 500 kHz, so antenna 3 is
  // 3000000 and cable 12 is 12500000.
  ChannelScanTest() : store(clock, folder.path()) {
    tuner.minFrequency = 0;
    store.BindDevice(&tuner, &tuner);
    store.BindScanner(&tuner);
    store.OnTableScanStep = [this](TChannelInfo&, int channel, bool found, bool antenna) {
      steps.push_back({channel, found ? 1 : 0, antenna ? 0 : 1, false});
    };
    store.OnTableScanDone = [this](TChannelInfo& s, int last, int found, int table, bool aborted) {
      done.push_back({last, found, table, aborted});
      // Records the store's Scanning flag while the done callback runs. The tests expect 1 there
      // and 0 once the scan call returns.
      scanningAtDone = s.Scanning;
    };
    store.OnFreeScanStep = [this](TChannelInfo&, int slot, int32_t frequency, bool found) {
      freeSteps.push_back({slot, frequency, found});
    };
    store.OnFreeScanDone = [this](TChannelInfo&, int found, bool aborted) {
      freeDone.push_back({0, found, 0, aborted});
    };
    for (int n = 1; n <= kTVChannelCount; ++n) {
      store.Antenna[n].DefaultFrequency = 1000000 * n;
      store.Cable[n].DefaultFrequency = 1000000 * n + 500000;
    }
  }

  // Stations whose carriers lock the tuner exactly at their frequency.
  void LockAt(std::set<int32_t> frequencies) {
    tuner.scanSignal = [frequencies](int32_t f) { return std::pair<bool, int32_t>{frequencies.count(f) > 0, 0}; };
  }

  struct FreeStep {
    int slot;
    int32_t frequency;
    bool found;
  };

  test::TempProgramFolder folder;
  ManualClock clock;
  FakeTuner tuner;
  TChannelInfo store;
  std::vector<Done> steps;  // channel, found, table (0 antenna, 1 cable)
  std::vector<Done> done;
  std::vector<FreeStep> freeSteps;
  std::vector<Done> freeDone;
  int scanningAtDone = -1;
};

TEST_F(ChannelScanTest, TableScanKindsReportTheirPassesAndMarkTheLockedChannels) {
  struct Case {
    int kind;
    std::vector<int> tables;
  };
  // Kinds 0 and 1 give one pass each, on tables 0 and 1. Kind 2 gives two done reports, the first
  // for table 0 and the second reporting table 2.
  for (const Case& c : {Case{0, {0}}, Case{1, {1}}, Case{2, {0, 2}}}) {
    done.clear();
    steps.clear();
    // Cable 3 and 7 sit at 3.5 and 7.5 MHz and do not lock. The antenna pass therefore finds 2 and
    // the cable pass finds 1.
    LockAt({3000000, 7000000, 12500000});  // antenna 3 and 7, cable 12
    ASSERT_TRUE(store.TableScan(c.kind));
    ASSERT_EQ(done.size(), c.tables.size()) << c.kind;
    for (std::size_t i = 0; i < done.size(); ++i) {
      EXPECT_EQ(done[i].table, c.tables[i]);
      // A full pass ends at channel 160 and reports one step per channel, so the step count is 160
      // times the number of passes.
      EXPECT_EQ(done[i].last, 160);
      EXPECT_FALSE(done[i].aborted);
      const bool antennaPass = done[i].table == 0;
      EXPECT_EQ(done[i].found, antennaPass ? 2 : 1);
    }
    EXPECT_EQ(steps.size(), 160u * c.tables.size());
    EXPECT_EQ(scanningAtDone, 1);
    EXPECT_EQ(store.Scanning, 0);
    // Antenna records are checked only when an antenna pass ran, and cable ones only when a cable
    // pass ran.
    if (c.kind != 1) {
      for (int n = 1; n <= 160; ++n) {
        const bool expected = n == 3 || n == 7;
        EXPECT_EQ(store.Antenna[n].Found, expected ? 1 : 0) << n;
        EXPECT_EQ(store.Antenna[n].Valid, expected ? 1 : 0) << n;
      }
    }
    if (c.kind != 0) {
      EXPECT_EQ(store.Cable[12].Valid, 1);
    }
  }
}

TEST_F(ChannelScanTest, AnAbortInTheAntennaPassSkipsTheCablePass) {
  LockAt({});
  // The flag is read only after the next channel is tuned. So channel 42 is tuned but never
  // reported as a step, the done report says 41, and the cable pass never starts.
  store.OnTableScanStep = [this](TChannelInfo& s, int channel, bool, bool) {
    steps.push_back({channel, 0, 0, false});
    if (channel == 41) s.AbortScan = 1;  // seen after tuning channel 42
  };
  ASSERT_TRUE(store.TableScan(2));
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].last, 41);
  EXPECT_EQ(done[0].table, 0);
  EXPECT_TRUE(done[0].aborted);
  EXPECT_EQ(steps.size(), 41u);
  EXPECT_EQ(tuner.lastScanFrequency, 42000000);
  EXPECT_EQ(store.Scanning, 0);
}

// The viewer closing during its first-run scan unbinds the scanner from
// inside the scan's event-loop pass: the scan ends there.
TEST_F(ChannelScanTest, UnbindingTheScannerDuringAScanEndsIt) {
  LockAt({});
  // Unbinding at channel 5 must still produce a done report marked aborted, with no tune after it.
  store.OnTableScanStep = [](TChannelInfo& s, int channel, bool, bool) {
    if (channel == 5) s.BindScanner(nullptr);
  };
  ASSERT_TRUE(store.TableScan(2));
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(done[0].aborted);
  EXPECT_EQ(tuner.lastScanFrequency, 5000000);  // nothing tuned after the unbinding
  EXPECT_EQ(store.Scanning, 0);

  // The free scan moves in 250 kHz steps from 0 Hz. It locks at 3 MHz and is unbound on that step,
  // so 3000000 is the last frequency tuned.
  store.BindScanner(&tuner);
  store.OnFreeScanStep = [](TChannelInfo& s, int, int32_t frequency, bool) {
    if (frequency >= 3000000) s.BindScanner(nullptr);
  };
  LockAt({3000000});
  ASSERT_TRUE(store.FreeScan(250000));
  ASSERT_EQ(freeDone.size(), 1u);
  EXPECT_TRUE(freeDone[0].aborted);
  EXPECT_EQ(tuner.lastScanFrequency, 3000000);
  EXPECT_EQ(store.Scanning, 0);
}

TEST_F(ChannelScanTest, TableScanWithoutScannerFails) {
  // A store with no scanner bound refuses both scans, yet still clears AbortScan.
  TChannelInfo bare(clock, folder.path());
  bare.AbortScan = 1;
  EXPECT_FALSE(bare.TableScan(0));
  EXPECT_FALSE(bare.FreeScan(250000));
  EXPECT_EQ(bare.AbortScan, 0);
}

TEST_F(ChannelScanTest, FreeScanAcceptsACarrierAndJumpsAChannelWidth) {
  // A station at 55.25 MHz: offsets count quarter-megahertz steps from it.
  tuner.minFrequency = 54000000;
  tuner.maxFrequency = 64000000;
  tuner.scanSignal = [](int32_t f) {
    const int32_t delta = f - 55250000;
    if (std::abs(delta) > 1000000) return std::pair<bool, int32_t>{false, 0};
    return std::pair<bool, int32_t>{true, delta / 250000};
  };
  store.DefaultStandard = 3;  // a PAL standard: 6 MHz on
  // A memory slot is set to a channel no scan would give, to show that FreeScan resets it.
  store.Memory[2].Channel = 99;
  std::vector<int32_t> tuned;
  // Copies the signal first, so the wrapper can log each tuned frequency in order and then answer
  // as before.
  auto inner = tuner.scanSignal;
  tuner.scanSignal = [&](int32_t f) {
    tuned.push_back(f);
    return inner(f);
  };
  ASSERT_TRUE(store.FreeScan(250000));
  ASSERT_EQ(freeDone.size(), 1u);
  EXPECT_EQ(freeDone[0].found, 1);
  EXPECT_EQ(store.Antenna[1].Frequency, 55250000);
  EXPECT_EQ(store.Antenna[1].DefaultFrequency, 55250000);
  EXPECT_EQ(store.Antenna[1].Valid, 1);
  EXPECT_EQ(store.Antenna[2].Valid, 0);
  // The sweep goes on one hertz, one channel width and one step above it.
  const auto next = std::find(tuned.begin(), tuned.end(), 55500000);
  ASSERT_NE(next, tuned.end());
  ASSERT_NE(next + 1, tuned.end());
  // 55250000 + 1 + 6000000 + 250000 = 61500001.
  EXPECT_EQ(*(next + 1), 61500001);
  // The free scan leaves the cable table identical to the antenna table.
  EXPECT_EQ(store.Antenna, store.Cable);
  EXPECT_EQ(store.Memory[2].Channel, 2);  // memory channels reset
  // Coarse tuning is switched on for the sweep and off after it.
  EXPECT_EQ(tuner.CallsStartingWith("coarse"), (QStringList{"coarse 1", "coarse 0"}));
  // Found steps carry the slot and the carrier.
  const auto found = std::find_if(freeSteps.begin(), freeSteps.end(), [](const FreeStep& s) { return s.found; });
  ASSERT_NE(found, freeSteps.end());
  EXPECT_EQ(found->slot, 1);
  EXPECT_EQ(found->frequency, 55250000);
}

TEST_F(ChannelScanTest, FreeScanWithNeverCancellingOffsetsFindsNothing) {
  tuner.minFrequency = 100000000;
  tuner.maxFrequency = 110000000;
  // Every frequency locks, but the offset is never 0, so no carrier is accepted.
  tuner.scanSignal = [](int32_t) { return std::pair<bool, int32_t>{true, 3}; };
  ASSERT_TRUE(store.FreeScan(250000));
  ASSERT_EQ(freeDone.size(), 1u);
  EXPECT_EQ(freeDone[0].found, 0);
  EXPECT_FALSE(freeDone[0].aborted);
  for (int n = 1; n <= kTVChannelCount; ++n) EXPECT_EQ(store.Antenna[n].Valid, 0);
  EXPECT_EQ(store.Scanning, 0);
}

TEST_F(ChannelScanTest, FreeScanStopsWhenAbortIsSetBetweenSteps) {
  tuner.minFrequency = 100000000;
  tuner.maxFrequency = 200000000;
  store.OnFreeScanStep = [this](TChannelInfo& s, int slot, int32_t frequency, bool found) {
    freeSteps.push_back({slot, frequency, found});
    // Steps run at 100.0, 100.25, 100.5, 100.75 and 101.0 MHz. The abort set on the fifth step
    // stops the sweep before a sixth tune, so scanTunes is 5.
    if (frequency >= 101000000) s.AbortScan = 1;
  };
  ASSERT_TRUE(store.FreeScan(250000));
  ASSERT_EQ(freeDone.size(), 1u);
  EXPECT_TRUE(freeDone[0].aborted);
  EXPECT_EQ(freeSteps.back().frequency, 101000000);
  EXPECT_EQ(tuner.scanTunes, 5);
}

}  // namespace
}  // namespace orvel
