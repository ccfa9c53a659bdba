/*
 * ChannelSettingsFile saves and loads the channel settings file, and these tests check it against
 * bytes that ChannelFileValues builds field by field with ByteFixture, independently of the code
 * under test. A load pushes each value into the channel store, the preview settings and the fake
 * tuner, with out-of-range values replaced or clamped. Damaged files raise a single corrupt-file
 * warning, are deleted and leave defaults behind, with the FM presets spread over the tuner range
 * the file was given. A save that cannot be completed leaves the earlier file and nothing else in
 * the folder.
 */
#include "viewer/core/ChannelSettingsFile.h"

#include "shared/platform/Clock.h"
#include "tests/channels/FakeTuner.h"
#include "tests/core/ByteFixture.h"
#include "tests/core/WriteFailure.h"
#include "tests/support/TestSupport.h"
#include "viewer/channels/ChannelInfo.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvel::viewer {
namespace {

using test::ByteFixture;

// The values of a channel settings file, written field by field by the test.
// Defaults are what a save of a freshly reset store holds.
struct ChannelFileValues {
  // One channel record in file order: six ints, then the name and note as length-prefixed bytes.
  struct TV {
    int32_t valid = 0, found = 0, standard = 0, audio = 0, frequency = 0, defaultFrequency = 0;
    QByteArray name, note;
  };
  struct Mem {
    int32_t valid = 1, source = 0, channel = 0;
    QByteArray name;
  };
  struct FMPreset {
    int32_t frequency = 0;
    QByteArray name;
  };

  // Fills the presets the way a reset store holds them: memory i points at channel i and is named
  // "Memory i", and FM preset i sits at 87.5 MHz plus i × 0.4 MHz, so preset 1 is at 87.9 MHz and
  // preset 50 at 107.5 MHz.
  ChannelFileValues() {
    for (int i = 1; i <= 50; ++i) {
      memory[i] = {1, 0, i, "Memory " + QByteArray::number(i)};
      fm[i] = {87500000 + i * 400000, "FM Memory " + QByteArray::number(i)};
    }
  }

  // The first int of the file; the end marker below is a different value, which the
  // wrong-signature case reuses here.
  int32_t signature = 4505;
  // In the order the load test checks them: table index, default standard, country code, TV
  // system, scan cable type, group, composite standard and S-Video standard.
  int32_t header[8] = {0, 0, 0, 11, 2, 4, 0, 0};  // table .. S-Video standard
  // Sized one past the count so index 0 goes unused and indices match the store's 1-based channel
  // numbers.
  TV antenna[161], cable[161];
  Mem memory[51];
  FMPreset fm[51];
  // The load test reads the first five of these as TV channel, previous TV channel, memory
  // channel, previous memory channel and FM channel.
  int32_t numbers[6] = {4, 4, 4, 4, 4, 4};
  int32_t input = 4;
  int32_t customize = 0, dimension = 3, interval = 3;
  // Indexed column first and written that way, so all five rows of column 1 come before column 2;
  // cells[0][1] is column 1, row 2.
  int32_t cells[5][5][2] = {};  // [column][row]{source, channel}
  int32_t end = 4359;

  // Lays out the file in the same order the code under test is checked against: signature and
  // header, then 160 antenna and 160 cable records, the 50 memory and 50 FM presets, the channel
  // numbers, the input and preview settings, the 25 preview cells, and finally the end marker.
  QByteArray bytes() const {
    ByteFixture f;
    f.Int(signature);
    for (int32_t v : header) f.Int(v);
    for (const TV* table : {antenna, cable}) {
      for (int i = 1; i <= 160; ++i) {
        const TV& r = table[i];
        f.Ints({r.valid, r.found, r.standard, r.audio, r.frequency, r.defaultFrequency}).Str(r.name).Str(r.note);
      }
    }
    for (int i = 1; i <= 50; ++i) f.Ints({memory[i].valid, memory[i].source, memory[i].channel}).Str(memory[i].name);
    for (int i = 1; i <= 50; ++i) f.Int(fm[i].frequency).Str(fm[i].name);
    for (int32_t v : numbers) f.Int(v);
    f.Ints({input, customize, dimension, interval});
    for (auto& column : cells) {
      for (auto& cell : column) f.Ints({cell[0], cell[1]});
    }
    f.Int(end);
    return f.bytes();
  }
};

class ChannelSettingsFileTest : public ::testing::Test {
 protected:
  ChannelSettingsFileTest()
      : store(clock, folder.path()),
        file(folder.path(), store, preview, [] { return std::pair<int32_t, int32_t>(76000000, 108000000); }) {
    store.BindDevice(&tuner, &tuner);
    file.OnWarning = [this](WarningCode code) { warnings.push_back(code); };
    file.OnWarningText = [this](const QString& t) { texts << t; };
  }

  test::TempProgramFolder folder;
  ManualClock clock;
  test::FakeTuner tuner;
  TChannelInfo store;
  TPreviewInfo preview;
  ChannelSettingsFile file;
  std::vector<WarningCode> warnings;
  QStringList texts;
};

// A save of a freshly reset store must match ChannelFileValues' defaults byte for byte; on a
// mismatch the message gives the offset of the first differing byte.
TEST_F(ChannelSettingsFileTest, SavingTheDefaultsWritesTheExpectedBytes) {
  ASSERT_TRUE(file.SaveChannelSettings());
  const QByteArray expected = ChannelFileValues{}.bytes();
  const QByteArray written = folder.read("QelMIRA2.cfg");
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected) << "first difference at byte "
                                   << std::mismatch(written.begin(), written.end(), expected.begin()).first -
                                          written.begin();
}

// Loading replaces or clamps out-of-range values: a valid flag of 5 becomes 1, standard -3 and
// audio -1 become 0, a memory source of -1 becomes 0, previous channels of 0 and 51 become 4,
// customize 2 becomes 1, dimension 0 becomes 3, interval 0 becomes 2, and a cell source of -6
// becomes 0.
TEST_F(ChannelSettingsFileTest, LoadingAppliesEveryValueThroughItsSetter) {
  ChannelFileValues v;
  const int32_t header[8] = {3, 2, 49, -4, 1, 0, 7, -1};
  std::copy(std::begin(header), std::end(header), v.header);
  v.antenna[12] = {5, 0, 7, 1, 224250000, 224250000, "Das Erste", "n"};
  v.antenna[13] = {1, 1, -3, -1, 231250000, 231250000, "", ""};
  v.cable[160] = {0, 1, 2, 4, 855250000, 855250000, "Last", ""};
  v.memory[2] = {0, -1, 0, "Emptied"};
  v.fm[50] = {0, ""};
  const int32_t numbers[6] = {12, 0, 3, 51, 50, 1};
  std::copy(std::begin(numbers), std::end(numbers), v.numbers);
  v.input = 1;
  v.customize = 2, v.dimension = 0, v.interval = 0;
  v.cells[0][1][0] = 2, v.cells[0][1][1] = 44;  // column 1, row 2
  v.cells[4][4][0] = -6, v.cells[4][4][1] = 7;
  folder.write("QelMIRA2.cfg", v.bytes());

  ASSERT_TRUE(file.LoadChannelSettings());
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(store.TableIndex, 3);
  EXPECT_EQ(store.DefaultStandard, 2);
  EXPECT_EQ(store.CountryCode, 49);
  EXPECT_EQ(store.TVSystem, 0);
  EXPECT_EQ(store.ScanCableType, 1);
  EXPECT_EQ(store.Group, kGroupAntenna);
  EXPECT_EQ(store.CompositeStandard, 7);
  EXPECT_EQ(store.SVideoStandard, 0);
  // Stored records keep their own standards after the default standard.
  EXPECT_EQ(store.Antenna[12], (TChannelRecord{1, 0, 7, 1, 224250000, 224250000, "Das Erste", "n"}));
  EXPECT_EQ(store.Antenna[13], (TChannelRecord{1, 1, 0, 0, 231250000, 231250000, "", ""}));
  EXPECT_EQ(store.Antenna[1].Standard, 0);
  EXPECT_EQ(store.Cable[160].Name, QStringLiteral("Last"));
  EXPECT_EQ(store.Memory[2], (TMemoryChannelRecord{0, 0, 0, "Emptied"}));
  EXPECT_EQ(store.FM[50].Frequency, 0);
  EXPECT_EQ(store.TVChannel, 12);
  EXPECT_EQ(store.PrevTVChannel, 4);  // 0 is no channel
  EXPECT_EQ(store.MemoryChannel, 3);
  EXPECT_EQ(store.PrevMemoryChannel, 4);  // 51 is past the memory list
  EXPECT_EQ(store.FMChannel, 50);
  EXPECT_EQ(store.InputSource, kInputComposite);
  // The tuner got the country, the stored channel of the stored group, and
  // the stored input.
  EXPECT_EQ(tuner.calls.first(), QStringLiteral("country 49"));
  EXPECT_TRUE(tuner.calls.contains("tune 224250000"));
  EXPECT_EQ(tuner.calls.last(), QStringLiteral("route 1"));

  EXPECT_EQ(preview.Customize, 1);
  EXPECT_EQ(preview.Dimension, 3);
  EXPECT_EQ(preview.Interval, 2);
  EXPECT_EQ(preview.CustomCells[1][2], (TPreviewCell{2, 44}));
  EXPECT_EQ(preview.CustomCells[5][5], (TPreviewCell{0, 7}));
}

// Dimensions above 5 are held at 5, 1 is raised to 2, 4 is kept, and a negative value falls back
// to the default 3.
TEST_F(ChannelSettingsFileTest, PreviewDimensionIsKeptWithinTheGrid) {
  for (const auto& [stored, expected] : {std::pair{9, 5}, std::pair{1, 2}, std::pair{4, 4}, std::pair{-2, 3}}) {
    ChannelFileValues v;
    v.dimension = stored;
    folder.write("QelMIRA2.cfg", v.bytes());
    preview.Reset();
    ASSERT_TRUE(file.LoadChannelSettings());
    EXPECT_EQ(preview.Dimension, expected) << "stored " << stored;
  }
}

TEST_F(ChannelSettingsFileTest, DamagedFilesGiveWarningDefaultsAndAreRemoved) {
  ChannelFileValues base;
  // The base case stores country 49 and dimension 5, so it is clear that the defaults after a
  // failed load come from the reset and not from the file.
  base.header[2] = 49;
  base.dimension = 5;
  ChannelFileValues longName = base, wrongEnd = base, wrongSignature = base;
  // Names over 512 bytes are rejected on load, so a single 513-byte cable name is enough to make
  // the whole file count as damaged.
  longName.cable[80].name = QByteArray(513, 'n');
  wrongEnd.end = 0;
  wrongSignature.signature = 4359;
  const std::pair<const char*, QByteArray> cases[] = {
      {"channel name of 513 bytes", longName.bytes()},
      {"wrong end marker", wrongEnd.bytes()},
      {"wrong signature", wrongSignature.bytes()},
      {"cut inside the FM presets", base.bytes().left(base.bytes().size() - 500)},
      {"signature only", ByteFixture().Int(4505).bytes()},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    warnings.clear();
    // Non-default values are set before each case, so a reset that did not happen would show up.
    store.CountryCode = 44;
    preview.Dimension = 4;
    folder.write("QelMIRA2.cfg", bytes);

    EXPECT_FALSE(file.LoadChannelSettings());
    EXPECT_EQ(warnings, std::vector<WarningCode>{WarningCode::ChannelSettingsCorrupt});
    EXPECT_FALSE(QFile::exists(file.Path()));
    EXPECT_EQ(store.CountryCode, 0);
    EXPECT_TRUE(store.NeedsSetup());
    EXPECT_EQ(store.FM[50].Frequency, 106000000);  // spread over the tuner's FM range
    EXPECT_EQ(preview.Dimension, 3);
  }
}

// A missing file leaves no warning but still resets the store, which is why country 44 goes back
// to 0.
TEST_F(ChannelSettingsFileTest, AMissingFileGivesDefaultsSilently) {
  store.CountryCode = 44;
  EXPECT_FALSE(file.LoadChannelSettings());
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(store.CountryCode, 0);
  EXPECT_EQ(store.FM[1].Frequency, 76600000);
}

// A round trip through a second store and preview keeps every value except the 700-character name,
// which the save cuts to 512; the UTF-8 note and the customised cells come back unchanged.
TEST_F(ChannelSettingsFileTest, SaveAndLoadKeepTheStoreAndCutOverlongNames) {
  store.SetGroup(kGroupCable);
  store.Cable[7] = TChannelRecord{1, 1, 3, 2, 189250000, 189250000, QString(700, 'x'), QStringLiteral("ü")};
  store.Memory[5] = TMemoryChannelRecord{1, 1, 7, QStringLiteral("Sport")};
  store.SetChannel(7);
  preview.SetCustomize(true);
  preview.CustomCells[3][4] = TPreviewCell{4, 0};
  ASSERT_TRUE(file.SaveChannelSettings());

  TChannelInfo loaded(clock, folder.path());
  TPreviewInfo loadedPreview;
  // The reader gets an empty FM range function and is only used to load the file.
  ChannelSettingsFile reader(folder.path(), loaded, loadedPreview, {});
  ASSERT_TRUE(reader.LoadChannelSettings());
  EXPECT_EQ(loaded.Cable[7].Name, QString(512, 'x'));
  EXPECT_EQ(loaded.Cable[7].Note, QStringLiteral("ü"));
  EXPECT_EQ(loaded.Memory[5], store.Memory[5]);
  EXPECT_EQ(loaded.Group, kGroupCable);
  EXPECT_EQ(loaded.TVChannel, 7);
  EXPECT_EQ(loaded.PrevTVChannel, 4);
  EXPECT_EQ(loadedPreview.CustomCells, preview.CustomCells);
  EXPECT_EQ(loadedPreview.Customize, 1);
}

// The file size limit makes the save fail partway through; the old file must then be untouched, no
// other file may be left in the folder, and the user gets the write-failure text.
TEST_F(ChannelSettingsFileTest, AFailedWriteKeepsThePreviousFile) {
  const QByteArray previous = ChannelFileValues{}.bytes();
  folder.write("QelMIRA2.cfg", previous);
  store.CountryCode = 49;
  {
    test::FileSizeLimit full(4096);
    EXPECT_FALSE(file.SaveChannelSettings());
  }
  EXPECT_EQ(texts, QStringList({"Cannot write channel config...."}));
  EXPECT_EQ(folder.read("QelMIRA2.cfg"), previous);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"QelMIRA2.cfg"}));
}

}  // namespace
}  // namespace orvel::viewer
