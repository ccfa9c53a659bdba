/*
 * Tests TChannelInfo, the channel store: walking the antenna, cable, memory and FM tables and
 * tuning through a FakeTuner whose calls are logged as text. It also covers audio-mode retries
 * timed by a ManualClock, table edits, FM preset layout, the standard, input and country settings,
 * and saving and restoring state. The fixture binds the one fake tuner as both device interfaces
 * and collects every channel report and warning code. EnterGroup sets the group directly, so a
 * test starts with an empty call log. Several expectations rely on the state after construction:
 * FM presets from 87.9 MHz, memory slots pointing at their own numbers, and a previous TV channel
 * of 4 after the first tune.
 */
#include "viewer/channels/ChannelInfo.h"

#include "shared/platform/Clock.h"
#include "tests/channels/FakeTuner.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::FakeTuner;

// Holds the number and caption of one OnChannelChanged report.
struct Report {
  int32_t number;
  QString caption;
};

class ChannelInfoTest : public ::testing::Test {
 protected:
  // The folder, clock and tuner are declared before store, so all three exist when the store is
  // built and bound.
  ChannelInfoTest() : store(clock, folder.path()) {
    store.BindDevice(&tuner, &tuner);
    store.OnChannelChanged = [this](TChannelInfo&, int32_t n, const QString& caption) {
      reports.push_back({n, caption});
    };
    store.OnWarning = [this](WarningCode code) { warnings.push_back(code); };
  }

  // Puts the store into a group without the tune SetGroup makes.
  void EnterGroup(uint8_t group) {
    store.Group = group;
    tuner.calls.clear();
    reports.clear();
  }

  test::TempProgramFolder folder;
  ManualClock clock;
  FakeTuner tuner;
  TChannelInfo store;
  std::vector<Report> reports;
  std::vector<WarningCode> warnings;
};

// The walk wraps around the 160-entry antenna table. Next from 160 lands on 3, and previous from 3
// wraps to 7. When only the current entry is valid, or none is, the number itself comes back. In
// the FM group a preset counts as valid when its frequency is non-zero.
TEST_F(ChannelInfoTest, NextAndPreviousWrapAndSkipInvalidEntries) {
  EnterGroup(kGroupAntenna);
  store.Antenna[3].Valid = 1;
  store.Antenna[7].Valid = 1;
  EXPECT_EQ(store.NextValid(160), 3);
  EXPECT_EQ(store.PreviousValid(3), 7);
  EXPECT_EQ(store.NextValid(3), 7);
  EXPECT_EQ(store.PreviousValid(7), 3);

  // Only the current entry valid, or none at all: the number itself.
  store.Antenna[7].Valid = 0;
  EXPECT_EQ(store.NextValid(3), 3);
  EXPECT_EQ(store.PreviousValid(3), 3);
  store.Antenna[3].Valid = 0;
  EXPECT_EQ(store.NextValid(5), 5);
  EXPECT_EQ(store.PreviousValid(5), 5);

  // The FM group walks presets by frequency, over 50 entries.
  EnterGroup(kGroupFM);
  for (int i = 1; i <= 50; ++i) store.FM[i].Frequency = (i == 2 || i == 49) ? 90000000 : 0;
  EXPECT_EQ(store.NextValid(49), 2);
  EXPECT_EQ(store.PreviousValid(2), 49);
  EXPECT_EQ(store.ValidCount(), 2);
}

// After a reset all 50 memory slots hold a channel reference, so zeroing slot 10 leaves 49.
// Numbers past either end wrap into the table: 1000 gives 1 and −5 gives 50.
TEST_F(ChannelInfoTest, NumbersOutsideTheTableNeverLeaveIt) {
  EnterGroup(kGroupMemory);
  // Memory entries count by their channel reference.
  store.Memory[10].Channel = 0;
  EXPECT_EQ(store.ValidCount(), 49);
  EXPECT_EQ(store.NextValid(1000), 1);
  EXPECT_EQ(store.PreviousValid(-5), 50);
}

// The valid ranges are 1 to 160 for antenna and 1 to 50 for memory and FM. Any number outside them
// tunes nothing, yet still sends exactly one report, with the old number and an empty caption.
TEST_F(ChannelInfoTest, OutOfRangeNumbersTuneNothingAndReportTheOldNumber) {
  struct Case {
    uint8_t group;
    int32_t number;
  };
  for (const Case c : {Case{kGroupAntenna, 0}, Case{kGroupAntenna, 161}, Case{kGroupMemory, 51},
                       Case{kGroupFM, 51}, Case{kGroupFM, -1}}) {
    SCOPED_TRACE(testing::Message() << "group " << int(c.group) << " number " << c.number);
    EnterGroup(c.group);
    const int32_t before = store.CurrentChannel();
    store.SetChannel(c.number);
    EXPECT_TRUE(tuner.calls.isEmpty()) << tuner.calls.join(", ").toStdString();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].number, before);
    EXPECT_EQ(reports[0].caption, QString());
    EXPECT_EQ(store.CurrentChannel(), before);
  }
}

// The tune order is standard, mute, frequency, audio, unmute. The accepted audio try sleeps 200 ms
// and the settle wait 100 ms, which is the 300 ms total. The caption is the name, "- " and the
// audio mode name. The channel left behind becomes the previous one.
TEST_F(ChannelInfoTest, TuningATVChannelFollowsTheSequence) {
  EnterGroup(kGroupAntenna);
  store.AudioMode = 0;
  TChannelRecord& r = store.Antenna[12];
  r = TChannelRecord{1, 0, 2, 1, 203250000, 203250000, QStringLiteral("Das Erste"), {}};
  store.SetChannel(12);

  EXPECT_EQ(tuner.calls, QStringList({"standard 0x10", "mute 1", "tune 203250000", "audio 1", "mute 0"}));
  EXPECT_EQ(clock.sleepCount(), 2);  // one audio try, then the settle wait
  EXPECT_EQ(clock.totalSlept(), 300);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].number, 12);
  EXPECT_EQ(reports[0].caption, QStringLiteral("Das Erste- Stereo"));
  EXPECT_EQ(store.PrevTVChannel, 4);
}

// Each of the ten refused audio tries sleeps 200 ms. With the 100 ms settle wait that is 11 sleeps
// and 2100 ms. The stored mode stays 0.
TEST_F(ChannelInfoTest, ATunerThatRefusesTheWantedAudioModeCostsTenWaits) {
  EnterGroup(kGroupAntenna);
  store.AudioMode = 0;
  tuner.acceptAudio = [](int mode) { return mode == 0; };
  store.Antenna[5] = TChannelRecord{1, 0, 2, 2, 175250000, 175250000, {}, {}};
  store.SetChannel(5);
  EXPECT_EQ(tuner.CallsStartingWith("audio").size(), 10);
  EXPECT_EQ(clock.sleepCount(), 11);
  EXPECT_EQ(clock.totalSlept(), 10 * 200 + 100);
  EXPECT_EQ(store.AudioMode, 0);
}

// With the mode unset, one refused try falls back to mode 0, which the tuner accepts and the store
// keeps. With no name, the caption starts with "- ".
TEST_F(ChannelInfoTest, AnUnknownAudioModeFallsBackToModeZero) {
  EnterGroup(kGroupAntenna);
  ASSERT_EQ(store.AudioMode, kAudioModeNotSet);
  tuner.acceptAudio = [](int mode) { return mode == 0; };
  store.Antenna[5] = TChannelRecord{1, 0, 2, 1, 175250000, 175250000, {}, {}};
  store.SetChannel(5);
  // The refused try leaves the mode unknown, which ends the retries at once.
  EXPECT_EQ(tuner.CallsStartingWith("audio"), QStringList({"audio 1", "audio 0"}));
  EXPECT_EQ(store.AudioMode, 0);
  EXPECT_EQ(reports.back().caption, QStringLiteral("- Mono"));
}

// Memory slot 3 points at antenna channel 3, so that frequency is tuned. The caption takes the
// slot's name.
TEST_F(ChannelInfoTest, MemoryChannelCaptionCarriesTheAudioMode) {
  store.Antenna[3] = TChannelRecord{1, 0, 2, 1, 55250000, 55250000, {}, {}};
  EnterGroup(kGroupMemory);
  store.AudioMode = 0;
  store.SetChannel(3);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].caption, QStringLiteral("Memory 3- Stereo"));
  EXPECT_TRUE(tuner.calls.contains("tune 55250000"));
}

// A slot whose channel is 0, whose source is neither 0 nor 1, or whose channel lies past the table
// is still selected and reported by name. Nothing is sent to the tuner.
TEST_F(ChannelInfoTest, EmptyOrDamagedMemorySlotsTuneNothing) {
  EnterGroup(kGroupMemory);
  store.Memory[8] = TMemoryChannelRecord{1, 0, 0, QStringLiteral("Emptied")};
  store.Memory[9] = TMemoryChannelRecord{1, 7, 5, QStringLiteral("Bad source")};
  store.Memory[10] = TMemoryChannelRecord{1, 1, 4000, QStringLiteral("Far channel")};
  for (int n : {8, 9, 10}) {
    store.SetChannel(n);
    EXPECT_EQ(store.MemoryChannel, n);
    EXPECT_EQ(reports.back().caption, store.Memory[n].Name);
  }
  EXPECT_TRUE(tuner.calls.isEmpty()) << tuner.calls.join(", ").toStdString();
}

// Preset 1 holds 87.9 MHz after a reset and is tuned between mute and unmute. Without a tuner,
// TuneFM sends nothing.
TEST_F(ChannelInfoTest, FMPresetsTuneMutedAndReportTheirName) {
  EnterGroup(kGroupFM);
  store.SetChannel(1);
  EXPECT_EQ(tuner.calls, QStringList({"mute 1", "fm 87900000", "mute 0"}));
  EXPECT_EQ(reports.back().caption, QStringLiteral("FM Memory 1"));

  tuner.calls.clear();
  tuner.hasTuner = false;
  store.TuneFM(100000000, true);
  EXPECT_TRUE(tuner.calls.isEmpty());
}

// Recall swaps the current and previous channels. From channel 9 it goes to 4, then back to 9.
TEST_F(ChannelInfoTest, RecallSwapsCurrentAndPrevious) {
  EnterGroup(kGroupAntenna);
  store.SetChannel(9);
  EXPECT_EQ(store.RecallChannel(), 4);
  EXPECT_EQ(store.RecallChannel(), 9);
  EXPECT_EQ(store.PrevTVChannel, 4);
}

// Switching from antenna to cable keeps number 12, tunes the cable table's frequency and reports
// the group once. Re-selecting the same group, kGroupNone or an unknown group changes nothing.
TEST_F(ChannelInfoTest, GroupSwitchKeepsTheTVNumberAndIgnoresNoOps) {
  store.Antenna[12].Frequency = 224250000;
  store.Cable[12].Frequency = 238250000;
  store.SetGroup(kGroupAntenna);
  store.SetChannel(12);
  tuner.calls.clear();
  std::vector<int> groups;
  store.OnGroupChanged = [&](TChannelInfo&, int g) { groups.push_back(g); };

  store.SetGroup(kGroupCable);
  EXPECT_TRUE(tuner.calls.contains("tune 238250000"));
  EXPECT_EQ(groups, std::vector<int>{kGroupCable});

  tuner.calls.clear();
  reports.clear();
  store.SetGroup(kGroupCable);
  store.SetGroup(kGroupNone);
  store.SetGroup(9);
  EXPECT_TRUE(tuner.calls.isEmpty());
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(store.Group, kGroupCable);
}

// Insert shifts entries up from the position and drops the last one. The new entry keeps that
// position's frequencies, has no name, takes DefaultStandard and reads Valid 1, Found 0. Delete
// shifts entries down and blanks the last entry, but still gives it DefaultStandard. Positions 0
// and 161 are refused. Deleting memory slot 1 empties slot 50. A memory insert writes a fresh
// "Memory n" slot and pushes the old one down.
TEST_F(ChannelInfoTest, InsertAndDeleteShiftTheTables) {
  for (int i = 1; i <= 160; ++i) store.Antenna[i] = TChannelRecord{1, 1, 2, 1, i * 1000, i * 1000, QString::number(i), {}};
  store.DefaultStandard = 3;

  ASSERT_TRUE(store.InsertChannel(160, true));
  EXPECT_EQ(store.Antenna[160].Frequency, 160000);
  EXPECT_EQ(store.Antenna[160].DefaultFrequency, 160000);
  EXPECT_EQ(store.Antenna[160].Name, QString());
  EXPECT_EQ(store.Antenna[160].Standard, 3);
  EXPECT_EQ(store.Antenna[159].Name, QStringLiteral("159"));

  ASSERT_TRUE(store.InsertChannel(5, true));
  EXPECT_EQ(store.Antenna[6].Name, QStringLiteral("5"));
  EXPECT_EQ(store.Antenna[5].Frequency, 5000);
  EXPECT_EQ(store.Antenna[5].Valid, 1);
  EXPECT_EQ(store.Antenna[5].Found, 0);

  ASSERT_TRUE(store.DeleteChannel(1, true));
  EXPECT_EQ(store.Antenna[1].Name, QStringLiteral("2"));
  EXPECT_EQ(store.Antenna[160].Valid, 0);
  EXPECT_EQ(store.Antenna[160].Frequency, 0);
  EXPECT_EQ(store.Antenna[160].Standard, 3);
  EXPECT_EQ(store.Cable[1].Frequency, 0);  // the other table is untouched

  for (int n : {0, 161}) {
    EXPECT_FALSE(store.InsertChannel(n, false));
    EXPECT_FALSE(store.DeleteChannel(n, false));
  }
  EXPECT_FALSE(store.InsertMemoryChannel(51));
  EXPECT_FALSE(store.DeleteMemoryChannel(0));

  ASSERT_TRUE(store.DeleteMemoryChannel(1));
  EXPECT_EQ(store.Memory[1].Channel, 2);
  EXPECT_EQ(store.Memory[50], TMemoryChannelRecord{});
  ASSERT_TRUE(store.InsertMemoryChannel(7));
  EXPECT_EQ(store.Memory[7], (TMemoryChannelRecord{1, 0, 7, QStringLiteral("Memory 7")}));
  EXPECT_EQ(store.Memory[8].Channel, 8);
}

// A reset spreads the presets from 87.9 to 107.5 MHz. The range (108 − 76) / 50 gives 640 kHz,
// rounded down to 600 kHz. Preset i sits at 76 MHz + i × 600 kHz, so preset 1 is 76.6 MHz and
// preset 50 is 106.0 MHz. Equal bounds change nothing.
TEST_F(ChannelInfoTest, ResetAndSpreadPlaceTheFMPresets) {
  EXPECT_EQ(store.FM[1].Frequency, 87900000);
  EXPECT_EQ(store.FM[50].Frequency, 107500000);
  EXPECT_EQ(store.FM[12].Name, QStringLiteral("FM Memory 12"));
  EXPECT_EQ(store.Memory[7].Name, QStringLiteral("Memory 7"));

  store.SpreadFMChannels(76000000, 108000000);  // 640 kHz rounded down to 600 kHz
  EXPECT_EQ(store.FM[1].Frequency, 76600000);
  EXPECT_EQ(store.FM[50].Frequency, 106000000);

  store.SpreadFMChannels(90000000, 90000000);  // no range: nothing changes
  EXPECT_EQ(store.FM[50].Frequency, 106000000);
}

// A MaxAutoScan.cfg file in the program folder sets the verify count when Reset runs. NeedsSetup
// stays true until a country code is set.
TEST_F(ChannelInfoTest, ResetSeesTheVerifyCountMarker) {
  EXPECT_EQ(store.ShowVerifyCount, 0);
  folder.write("MaxAutoScan.cfg", {});
  store.Reset();
  EXPECT_EQ(store.ShowVerifyCount, 1);
  EXPECT_TRUE(store.NeedsSetup());
  store.CountryCode = 49;
  EXPECT_FALSE(store.NeedsSetup());
}

// A refused standard makes SetStandard return false quietly, while ApplyStandard also raises
// CannotSetVideoStandard. Conexant restarts the preview after the standard and treats a failed
// restart as a failed change. Philips713x does not restart.
TEST_F(ChannelInfoTest, StandardChangesReportAndWarnOnlyWhereTheyShould) {
  std::vector<QString> names;
  store.OnStandardChanged = [&](TChannelInfo&, const QString& name) { names.push_back(name); };

  EXPECT_TRUE(store.SetStandard(2));
  EXPECT_EQ(names, std::vector<QString>{QStringLiteral("bit 10")});
  EXPECT_FALSE(store.SetStandard(kNoStandard));

  tuner.acceptStandard = false;
  EXPECT_FALSE(store.SetStandard(2));
  EXPECT_TRUE(warnings.empty());
  EXPECT_FALSE(store.ApplyStandard(2));
  EXPECT_EQ(warnings, std::vector<WarningCode>{WarningCode::CannotSetVideoStandard});

  // Families whose preview follows the standard restart it; a failed restart
  // is a failed standard change.
  tuner.acceptStandard = true;
  tuner.calls.clear();
  warnings.clear();
  store.CardFamily = CardFamilyCode::Conexant;
  tuner.restartResult = false;
  EXPECT_FALSE(store.ApplyStandard(3));
  EXPECT_EQ(warnings, std::vector<WarningCode>{WarningCode::CannotSetVideoStandard});
  EXPECT_EQ(tuner.calls, QStringList({"standard 0x20", "restart"}));

  tuner.calls.clear();
  store.CardFamily = CardFamilyCode::Philips713x;
  EXPECT_TRUE(store.ApplyStandard(3));
  EXPECT_EQ(tuner.calls, QStringList({"standard 0x20"}));
}

// The new standard goes into every antenna and cable record. An Empia2800 card also gets one
// vendor call.
TEST_F(ChannelInfoTest, DefaultStandardGoesIntoEveryTVRecord) {
  store.CardFamily = CardFamilyCode::Empia2800;
  store.SetDefaultStandard(1);
  EXPECT_EQ(store.Antenna[1].Standard, 1);
  EXPECT_EQ(store.Cable[160].Standard, 1);
  EXPECT_EQ(tuner.calls, QStringList({"vendor 2"}));
}

// Mode 5 is refused without a tuner call. With DefaultStandard 0, mode 2 is stored and reported as
// SAP.
TEST_F(ChannelInfoTest, AudioModeRequestsAboveFourAreRefused) {
  std::vector<QString> names;
  store.OnAudioModeChanged = [&](TChannelInfo&, int, const QString& name) { names.push_back(name); };
  store.SetAudioMode(5);
  EXPECT_TRUE(tuner.calls.isEmpty());
  store.DefaultStandard = 0;
  store.SetAudioMode(2);
  EXPECT_EQ(store.AudioMode, 2);
  EXPECT_EQ(names, std::vector<QString>{QStringLiteral("SAP")});
}

// When the tuner refuses a route, the new input is still stored, but OnInputChanged is not fired.
// kInputNone sends nothing to the tuner.
TEST_F(ChannelInfoTest, InputRoutingFailureKeepsTheValueSilently) {
  int changes = 0;
  store.OnInputChanged = [&](TChannelInfo&) { ++changes; };
  store.SetInputSource(kInputComposite);
  EXPECT_EQ(changes, 1);
  tuner.acceptRoute = false;
  store.SetInputSource(kInputSVideo);
  EXPECT_EQ(store.InputSource, kInputSVideo);
  EXPECT_EQ(changes, 1);
  tuner.calls.clear();
  store.SetInputSource(kInputNone);  // requests nothing
  store.SetInputSource(kInputNone);
  EXPECT_TRUE(tuner.calls.isEmpty());
  EXPECT_EQ(store.InputSource, kInputNone);
}

// Restoring returns to antenna channel 12, retunes it and sets audio again, even though AudioMode
// was changed after the save. The FM channel chosen after the save stays 20.
TEST_F(ChannelInfoTest, SaveAndRestoreStateComeBackToTheChannel) {
  store.Antenna[12].Frequency = 224250000;
  store.SetInputSource(kInputTuner);
  store.SetGroup(kGroupAntenna);
  store.SetChannel(12);
  store.SaveState();

  store.SetGroup(kGroupFM);
  store.SetChannel(20);
  store.AudioMode = 1;
  tuner.calls.clear();
  store.RestoreState();
  EXPECT_EQ(store.Group, kGroupAntenna);
  EXPECT_EQ(store.TVChannel, 12);
  EXPECT_EQ(store.FMChannel, 20);
  EXPECT_TRUE(tuner.calls.contains("tune 224250000"));
  EXPECT_TRUE(tuner.calls.contains("audio 0"));  // the mode is set again after the restore
}

// The code is stored even when the tuner refuses it; only the return value reports the refusal.
TEST_F(ChannelInfoTest, SetCountryCodeHandsTheCodeToTheTuner) {
  EXPECT_TRUE(store.SetCountryCode(49));
  tuner.acceptCountry = false;
  EXPECT_FALSE(store.SetCountryCode(33));
  EXPECT_EQ(store.CountryCode, 33);
  EXPECT_EQ(tuner.calls, QStringList({"country 49", "country 33"}));
}

}  // namespace
}  // namespace orvel
