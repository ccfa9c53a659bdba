// The TV setup wizard's pages, enabling rules, scans, Finish and Cancel,
// on the real channel store with a scripted tuner and the shipped table file.
#include "viewer/channels/SetupWizardModel.h"

#include "shared/platform/Clock.h"
#include "tests/channels/FakeTuner.h"
#include "tests/support/TestSupport.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/channels/CountryTable.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>

namespace orvel {
namespace {

using test::FakeTuner;
using Buttons = SetupWizardModel::Buttons;

// Each test runs the wizard against a real channel store in a temporary program folder, with a
// fake tuner covering 44 to 870 MHz that serves both as the store's device and as its scanner.
class SetupWizardModelTest : public ::testing::Test {
 protected:
  SetupWizardModelTest() : store(clock, folder.path()) {
    // The table file is copied into the temporary folder, so tests that reach the scan page have a
    // channel table to load.
    QFile::copy(test::BuiltProgramFolder() + QStringLiteral("/TVTable.tbl"), folder.file(QStringLiteral("TVTable.tbl")));
    tuner.minFrequency = 44000000;
    tuner.maxFrequency = 870000000;
    store.BindDevice(&tuner, &tuner);
    store.BindScanner(&tuner);
  }

  // Stations lock within 1 MHz of their carriers, on the carrier exactly.
  void Stations(std::set<int32_t> carriers) {
    // Decides for each scan tune whether a station locks: within 1 MHz of a carrier it locks, with
    // offset 0 on the carrier, 2 below it and -2 above it. A tune at 67.0 MHz next to 67.25 MHz
    // gives {true, 2}, and a tune far from every carrier gives {false, 3}. The during hook runs
    // first, so tests can watch or abort the wizard at any tune.
    tuner.scanSignal = [carriers, this](int32_t f) {
      if (during) during(f);
      for (int32_t c : carriers)
        if (std::abs(f - c) < 1000000) return std::pair<bool, int32_t>{true, f == c ? 0 : (f < c ? 2 : -2)};
      return std::pair<bool, int32_t>{false, 3};
    };
  }

  // The locale defaults to 1, and every model gets the same fixed pair of sound line lists and
  // indices, so only firstRun and the locale vary between tests.
  SetupWizardModel Open(bool firstRun, int32_t locale = 1) {
    return SetupWizardModel(store, firstRun, locale, WizardSound{{"Line", "Mic"}, {"Line", "CD"}, 0, 1});
  }

  test::TempProgramFolder folder;
  ManualClock clock;
  FakeTuner tuner;
  TChannelInfo store;
  // Empty unless a test sets it; the scan signal then calls it with the frequency being tuned.
  std::function<void(int32_t)> during;  // called at every scan tune
};

// On a first run nothing is stored, so locale 49 preselects Germany with the country box checked,
// Cancel starts disabled, and the cable type starts as both.
TEST_F(SetupWizardModelTest, OpeningPreselectsTheStoredChoiceOrTheLocaleCountry) {
  {
    // A first start: no country yet, so the locale's country is preselected.
    SetupWizardModel w = Open(true, 49);
    EXPECT_TRUE(w.CountryChecked());
    EXPECT_EQ(w.Countries().value(w.CountryPosition()), QStringLiteral("Germany(PAL-B/G)"));
    EXPECT_FALSE(w.Enabled().cancel);
    EXPECT_EQ(w.CableTypeIndex(), SetupWizardModel::kBoth);
    EXPECT_FALSE(w.UseFreeScan());
    EXPECT_FALSE(w.VerifyCountShown());
  }
  // On a later run the stored choices win over the locale: system 4 is PAL_I, country 44 is
  // preselected through its letter and position, scan cable type 1 shows as cable, and a shown
  // verify count of 7 comes back.
  store.TVSystem = 4;
  store.CountryCode = 44;
  store.ScanCableType = 1;
  store.ShowVerifyCount = 1;
  store.VerifyCount = 7;
  SetupWizardModel w = Open(false, 49);
  EXPECT_FALSE(w.CountryChecked());
  EXPECT_EQ(TVSystemNames().value(w.SystemIndex()), QStringLiteral("PAL_I"));
  EXPECT_EQ(LookupCountry(w.Letter(), w.CountryPosition())->countryCode, 44);
  EXPECT_TRUE(w.Enabled().cancel);
  EXPECT_EQ(w.CableTypeIndex(), SetupWizardModel::kCable);
  EXPECT_TRUE(w.VerifyCountShown());
  EXPECT_EQ(w.VerifyCountValue(), 7);
}

TEST_F(SetupWizardModelTest, ALetterShowsItsCountriesWithTheFirstSelected) {
  SetupWizardModel w = Open(false);
  w.SelectLetter(6);  // G
  EXPECT_EQ(w.Countries(), CountryNames(6));
  EXPECT_EQ(w.CountryPosition(), 0);
  w.SelectLetter(23);  // X has no entries
  EXPECT_TRUE(w.Countries().isEmpty());
}

// With the default locale 1 the U.S.A. entry is chosen, so reaching page 3 loads the NTSC-M table
// into the store's records, while channel 4 stays invalid until a scan finds it.
TEST_F(SetupWizardModelTest, PagesShowTheirButtonsAndTheScanPageLoadsTheChosenTable) {
  SetupWizardModel w = Open(false);
  EXPECT_FALSE(w.BackVisible());
  EXPECT_TRUE(w.NextVisible());
  w.Next();
  EXPECT_EQ(w.Page(), 2);
  EXPECT_TRUE(w.BackVisible());
  EXPECT_TRUE(w.NextVisible());
  EXPECT_FALSE(w.FinishVisible());
  // Choosing a free scan disables the cable type choice, and switching it off enables the choice
  // again.
  w.SetUseFreeScan(true);
  EXPECT_FALSE(w.CableTypeEnabled());
  w.SetUseFreeScan(false);
  EXPECT_TRUE(w.CableTypeEnabled());
  w.SetCableType(SetupWizardModel::kAntenna);
  w.Next();
  EXPECT_EQ(w.Page(), 3);
  EXPECT_FALSE(w.NextVisible());
  EXPECT_TRUE(w.FinishVisible());
  EXPECT_TRUE(w.AntennaRowEnabled());
  EXPECT_FALSE(w.CableRowEnabled());
  EXPECT_FALSE(w.Enabled().abort);
  // U.S.A.: the NTSC-M table, channel 4 on 67.25 MHz.
  EXPECT_EQ(w.ChosenStandard(), 0);
  EXPECT_EQ(store.Antenna[4].DefaultFrequency, 67250000);
  EXPECT_EQ(store.Antenna[4].Valid, 0);
  w.Back();
  EXPECT_EQ(w.Page(), 2);
}

// The three carriers lock on antenna channels 4, 6 and 9 of the NTSC-M table and nowhere else, and
// scanning both tables makes 160 antenna tunes followed by 160 cable tunes.
TEST_F(SetupWizardModelTest, ATableScanOfBothTablesEnablesTheButtonsOnlyAfterItsLastPass) {
  Stations({67250000, 83250000, 187250000});
  SetupWizardModel w = Open(true);
  w.Next();
  w.Next();
  std::vector<Buttons> seen;
  // Records the button state at every tune, so the test can check that none of them changes while
  // either pass is running.
  during = [&](int32_t) { seen.push_back(w.Enabled()); };
  w.Start();
  EXPECT_EQ(tuner.scanTunes, 320);
  ASSERT_GT(seen.size(), 150u);  // the tunes inside the tuner's range
  for (const Buttons& b : seen) EXPECT_EQ(b, (Buttons{false, true, false, false, false, true}));
  EXPECT_EQ(w.Enabled(), (Buttons{true, false, true, true, false, true}));  // Cancel stays off on a first run
  EXPECT_EQ(w.AntennaResult(), QStringLiteral("Channels scanned = 160, found 3 "));
  EXPECT_TRUE(w.CableResult().startsWith(QStringLiteral("Channels scanned = 160, found ")));
  EXPECT_EQ(w.AntennaProgress(), 160);
  EXPECT_EQ(w.CableProgress(), 160);
  EXPECT_EQ(store.Antenna[4].Valid, 1);
  EXPECT_EQ(store.Antenna[6].Valid, 1);
  EXPECT_EQ(store.Antenna[9].Valid, 1);
  EXPECT_EQ(store.Antenna[5].Valid, 0);
  EXPECT_FALSE(w.Scanning());
}

// An abort at the 42nd tune ends the antenna pass with 41 channels counted as scanned, and the
// cable pass never starts, so its result stays empty; both progress bars are still set to their
// full 160.
TEST_F(SetupWizardModelTest, AbortInTheAntennaPassSkipsTheCablePassAndFillsTheBars) {
  Stations({});
  SetupWizardModel w = Open(false);
  w.Next();
  w.Next();
  during = [&](int32_t) {
    // The abort is called from inside the tune callback, that is, while Start is still running.
    if (tuner.scanTunes == 42) w.Abort();
  };
  w.Start();
  EXPECT_EQ(tuner.scanTunes, 42);
  EXPECT_EQ(w.AntennaResult(), QStringLiteral("Channels scanned = 41, found 0 "));
  EXPECT_TRUE(w.CableResult().isEmpty());
  EXPECT_EQ(w.AntennaProgress(), 160);
  EXPECT_EQ(w.CableProgress(), 160);
  EXPECT_EQ(w.Enabled(), (Buttons{true, false, true, true, true, true}));
}

// On a first run at locale 1 the country box is checked, so Finish stores country code 1 with no
// TV system and keeps the cable type, verify count and standard chosen in the pages. It also sends
// the country to the tuner and reports the sound choice through OnSoundChosen.
TEST_F(SetupWizardModelTest, FinishWritesTheCountryChoiceIntoTheStore) {
  Stations({67250000});
  SetupWizardModel w = Open(true);
  std::optional<WizardSound> chosen;
  w.OnSoundChosen = [&](const WizardSound& s) { chosen = s; };
  w.SelectRecordSound(0);
  w.Next();
  w.SetCableType(SetupWizardModel::kCable);
  w.Next();
  w.SetVerifyCount(3);
  w.Start();
  // The tuner's calls are cleared after the scan, so the country call found below can only have
  // come from Finish.
  tuner.calls.clear();
  w.Finish();
  EXPECT_EQ(store.TVSystem, kNoStandard);
  EXPECT_EQ(store.CountryCode, 1);
  EXPECT_EQ(store.ScanCableType, 1);
  EXPECT_EQ(store.VerifyCount, 3);
  EXPECT_EQ(store.DefaultStandard, 0);
  EXPECT_TRUE(tuner.calls.contains(QStringLiteral("country 1")));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->recordIndex, 0);
  EXPECT_EQ(chosen->liveIndex, 0);
}

// With the country box cleared, Finish stores the chosen system's country code, table and
// standard, and then writes that standard into all 160 antenna records and all 160 cable records.
TEST_F(SetupWizardModelTest, FinishWritesTheTVSystemChoiceAndItsStandardIntoEveryRecord) {
  SetupWizardModel w = Open(false);
  w.SetCountryChecked(false);
  w.SelectSystem(10);  // PAL/SECAM: code 36, table 21, standard 8
  w.Next();
  w.Next();
  w.Finish();
  EXPECT_EQ(store.TVSystem, 10);
  EXPECT_EQ(store.CountryCode, 36);
  EXPECT_EQ(store.TableIndex, 21);
  EXPECT_EQ(store.DefaultStandard, 8);
  for (int n = 1; n <= kTVChannelCount; ++n) {
    ASSERT_EQ(store.Antenna[std::size_t(n)].Standard, 8);
    ASSERT_EQ(store.Cable[std::size_t(n)].Standard, 8);
  }
}

TEST_F(SetupWizardModelTest, CancelAfterATableScanRestoresEveryRecordAndSetting) {
  // Every record gets distinct values derived from its number, so a restore that mixed up records
  // or tables would be caught.
  for (int n = 1; n <= kTVChannelCount; ++n) {
    store.Antenna[std::size_t(n)] = TChannelRecord{1, 1, uint8_t(n % 10), 2, 1000 * n, 999 * n, QStringLiteral("A%1").arg(n), {}};
    store.Cable[std::size_t(n)] = TChannelRecord{0, 1, 3, 1, 2000 * n, 1999 * n, QStringLiteral("C%1").arg(n), QStringLiteral("n")};
  }
  store.TableIndex = 9;
  store.DefaultStandard = 4;
  store.CountryCode = 44;
  store.TVSystem = 4;
  store.ScanCableType = 0;
  const WizardBackup before = WizardBackup::Take(store);
  Stations({67250000});
  SetupWizardModel w = Open(false);
  w.SetCountryChecked(true);
  w.SelectLetter(20);  // U
  w.Next();
  w.SetCableType(SetupWizardModel::kBoth);
  w.Next();
  w.Start();
  // Makes sure the scan really changed the antenna table; otherwise the restore checks below would
  // pass without Cancel doing anything.
  ASSERT_NE(store.Antenna, before.antenna);
  tuner.calls.clear();
  // Cancel puts back both tables and the five stored settings, and sends the stored country 44 to
  // the tuner again.
  w.Cancel();
  EXPECT_EQ(store.Antenna, before.antenna);
  EXPECT_EQ(store.Cable, before.cable);
  EXPECT_EQ(store.TableIndex, 9);
  EXPECT_EQ(store.DefaultStandard, 4);
  EXPECT_EQ(store.CountryCode, 44);
  EXPECT_EQ(store.TVSystem, 4);
  EXPECT_EQ(store.ScanCableType, 0);
  EXPECT_TRUE(tuner.calls.contains(QStringLiteral("country 44")));
}

// With the tuner's top cut to 100 MHz, the free scan spans 44 to 100 MHz, which matches the
// progress maximum of 56000 in thousands of hertz. Stations found are numbered in order as
// channels 1 and 2 in the memo.
TEST_F(SetupWizardModelTest, AFreeScanNumbersTheStationsAndCancelKeepsTheMemoryReset) {
  tuner.maxFrequency = 100000000;
  Stations({55250000, 62250000});
  store.Memory[3] = TMemoryChannelRecord{1, 1, 77, QStringLiteral("Mine")};
  SetupWizardModel w = Open(false);
  w.Next();
  w.SetUseFreeScan(true);
  w.Next();
  EXPECT_EQ(w.FreeProgressMax(), 56000);
  std::vector<bool> stepList;
  // Records whether the step list is enabled at each tune: it must stay disabled at every tune of
  // the scan and be enabled again once the scan ends.
  during = [&](int32_t) { stepList.push_back(w.StepListEnabled()); };
  w.Start();
  EXPECT_EQ(w.Memo(), (QStringList{QStringLiteral("Channel 1 is set to 55250000 Hz"),
                                   QStringLiteral("Channel 2 is set to 62250001 Hz")}));
  EXPECT_EQ(w.FreeProgress(), 56000);
  EXPECT_TRUE(w.StepListEnabled());
  EXPECT_EQ(std::count(stepList.begin(), stepList.end(), true), 0);
  EXPECT_TRUE(w.FrequencyLabel().endsWith(QStringLiteral(" Hz")));
  // A free scan writes the same records into both tables.
  EXPECT_EQ(store.Antenna, store.Cable);
  w.Cancel();
  EXPECT_EQ(store.Antenna[1].Valid, 0);
  EXPECT_EQ(store.Memory[3].Channel, 3);  // cleared by the scan, not restored
}

// Even with antenna chosen as the cable type, Finish after a free scan stores 2 and puts the
// station found into channel 1 of both tables.
TEST_F(SetupWizardModelTest, FinishAfterAFreeScanStoresBothAsTheCableType) {
  tuner.maxFrequency = 60000000;
  Stations({55250000});
  SetupWizardModel w = Open(false);
  w.Next();
  w.SetCableType(SetupWizardModel::kAntenna);
  w.SetUseFreeScan(true);
  w.Next();
  w.Start();
  w.Finish();
  EXPECT_EQ(store.ScanCableType, 2);
  EXPECT_EQ(store.Antenna[1].Frequency, 55250000);
  EXPECT_EQ(store.Cable[1].Frequency, 55250000);
}

TEST_F(SetupWizardModelTest, WithoutATunerStartStaysOffUntilAbort) {
  // Without a scanner, Start moves the buttons into their scanning state and leaves them there;
  // only Abort brings back the same state an aborted scan ends with.
  store.BindScanner(nullptr);
  SetupWizardModel w = Open(false);
  w.Next();
  w.Next();
  w.Start();
  EXPECT_EQ(w.Enabled(), (Buttons{false, true, false, false, false, true}));
  w.Abort();
  EXPECT_EQ(w.Enabled(), (Buttons{true, false, true, true, true, true}));
}

}  // namespace
}  // namespace orvel
