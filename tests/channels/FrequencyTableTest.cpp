/*
 * Tests reading TVTable.tbl into the channel store and reading it raw. The file is a run of
 * 1600-byte tables. Each table has an 800-byte antenna half followed by an 800-byte cable half,
 * and each half holds 200 little-endian 32-bit values in 10 kHz units, indexed by channel number.
 * TableFixture builds such files in memory, and the store fixture collects the warnings a failed
 * load raises. The last test checks known carriers in the file the build produces.
 */
#include "viewer/channels/ChannelInfo.h"
#include "viewer/channels/FrequencyTable.h"

#include "shared/platform/Clock.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// A table file of `tables` tables, all zero, with single values set by hand.
class TableFixture {
 public:
  // Each table is 1600 bytes: two halves of 200 four-byte values.
  explicit TableFixture(int tables) : bytes_(tables * 1600, '\0') {}
  TableFixture& Set(int table, bool cable, int value, int32_t tenKilohertz) {
    // Offset = table * 1600, plus 800 for the cable half, plus value * 4. For example, table 24,
    // cable value 160 sits at 38400 + 800 + 640 = 39840.
    qToLittleEndian<qint32>(tenKilohertz, bytes_.data() + table * 1600 + (cable ? 800 : 0) + value * 4);
    return *this;
  }
  const QByteArray& bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
};

class FrequencyTableTest : public ::testing::Test {
 protected:
  FrequencyTableTest() : store(clock, folder.path()) {
    store.OnWarning = [this](WarningCode code) { warnings.push_back(code); };
  }
  test::TempProgramFolder folder;
  ManualClock clock;
  TChannelInfo store;
  std::vector<WarningCode> warnings;
};

TEST_F(FrequencyTableTest, LoadFillsBothTablesAndKeepsNames) {
  // Twenty-five tables make table 24 the last complete one in the file.
  folder.write("TVTable.tbl", TableFixture(25)
                                  .Set(24, false, 17, 5575)
                                  .Set(24, true, 1, 7325)
                                  .Set(24, true, 160, 99725)
                                  .Set(23, false, 17, 1111)  // the table before must not be read
                                  .Set(24, false, 161, 2222)  // values past 160 are not used
                                  .bytes());
  // The record starts with non-zero status fields and names, to show what a load resets and what
  // it keeps.
  store.Antenna[17] = TChannelRecord{1, 1, 4, 2, 1, 1, QStringLiteral("BBC One"), QStringLiteral("note")};
  store.Cable[3].Valid = 1;

  ASSERT_TRUE(store.LoadFrequencyTable(24));
  // Loading zeroes the first, second and fourth fields and keeps the third and both texts. It sets
  // both frequencies to the table value times 10000, so 5575 becomes 55750000.
  EXPECT_EQ(store.Antenna[17], (TChannelRecord{0, 0, 4, 0, 55750000, 55750000, QStringLiteral("BBC One"),
                                               QStringLiteral("note")}));
  EXPECT_EQ(store.Cable[1].Frequency, 73250000);
  EXPECT_EQ(store.Cable[160].DefaultFrequency, 997250000);
  // Valid is cleared on cable records as well, even where the table value is 0.
  EXPECT_EQ(store.Cable[3].Valid, 0);
  // A zero table value loads as frequency 0.
  EXPECT_EQ(store.Antenna[16].Frequency, 0);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(FrequencyTableTest, MissingFileOrTablePastTheEndRefusesTheLoad) {
  store.Antenna[5].Frequency = 12345;
  EXPECT_FALSE(store.LoadFrequencyTable(0));  // no file

  // The file ends inside table 2: loading table 2 or later is refused.
  QByteArray bytes = TableFixture(3).Set(2, false, 5, 4000).bytes();
  // Dropping the last byte leaves table 2 one byte short, 4799 bytes in all.
  bytes.chop(1);
  folder.write("TVTable.tbl", bytes);
  EXPECT_FALSE(store.LoadFrequencyTable(2));
  // A table index far past the end is refused in the same way.
  EXPECT_FALSE(store.LoadFrequencyTable(255));
  // One warning for each failed load: the missing file and the two refused tables.
  EXPECT_EQ(warnings, std::vector<WarningCode>(3, WarningCode::CannotLoadFrequencyTable));
  // Failed loads leave the store as it was.
  EXPECT_EQ(store.Antenna[5].Frequency, 12345);
  // Table 1 lies wholly inside the shortened file, so it still loads.
  EXPECT_TRUE(store.LoadFrequencyTable(1));
}

TEST(FrequencyTableReader, CorruptValuesCannotOverflow) {
  // The reader hands back the stored 10 kHz counts unscaled, so even the extreme values come back
  // exactly, with no multiplication that could overflow.
  QByteArray bytes = TableFixture(1).Set(0, false, 1, INT32_MAX).Set(0, true, 1, INT32_MIN).bytes();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  const auto tables = ReadFrequencyTable(buffer, 0);
  ASSERT_TRUE(tables);
  EXPECT_EQ(tables->antenna[1], INT32_MAX);
  EXPECT_EQ(tables->cable[1], INT32_MIN);
  // A negative table index is refused.
  EXPECT_FALSE(ReadFrequencyTable(buffer, -1));
}

// The shipped file, generated from the channel plans: well-known vision
// carriers of each plan, in 10 kHz units.
TEST(ShippedFrequencyTable, HoldsTheWellKnownChannelsOfEachPlan) {
  // Reads the file copied next to the built program, not a fixture.
  QFile file(test::BuiltProgramFolder() + "/TVTable.tbl");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  EXPECT_GE(file.size(), 25 * 1600);

  struct Case {
    int table;
    bool cable;
    int channel;
    int32_t tenKilohertz;
    const char* what;
  };
  const Case cases[] = {
      {0, false, 2, 5525, "US broadcast 2"},
      {0, false, 14, 47125, "US broadcast 14"},
      {0, false, 69, 80125, "US broadcast 69"},
      {0, true, 1, 7325, "US cable 1"},
      {0, true, 14, 12125, "US cable 14 (A)"},
      {0, true, 95, 9125, "US cable 95 (A-5)"},
      {0, true, 125, 79925, "US cable 125"},
      {1, true, 2, 5400, "HRC 2"},
      {1, true, 5, 7800, "HRC 5"},
      {1, false, 7, 17525, "HRC table, broadcast 7"},
      {2, true, 5, 7925, "IRC 5"},
      {2, true, 7, 17525, "IRC 7"},
      {3, false, 2, 4825, "CCIR E2"},
      {3, false, 5, 17525, "CCIR E5"},
      {3, false, 12, 22425, "CCIR E12"},
      {3, false, 21, 47125, "UHF 21"},
      {3, false, 69, 85525, "UHF 69"},
      {3, true, 101, 10525, "CCIR cable S1"},
      {3, true, 111, 23125, "CCIR cable S11"},
      {3, true, 141, 46325, "CCIR cable S41"},
      {4, false, 1, 4975, "OIRT R1"},
      {4, false, 6, 17525, "OIRT R6"},
      {4, false, 12, 22325, "OIRT R12"},
      {4, true, 101, 11125, "OIRT cable SK1"},
      {5, false, 1, 4575, "Irish A"},
      {5, false, 21, 47125, "System I UHF 21"},
      {6, false, 1, 4775, "France 1"},
      {6, false, 5, 17600, "France 5"},
      {6, true, 102, 11675, "France cable KB"},
      {7, false, 1, 9125, "Japan 1"},
      {7, false, 4, 17125, "Japan 4"},
      {7, false, 13, 47125, "Japan 13"},
      {7, true, 13, 10925, "Japan cable C13"},
      {8, false, 1, 4975, "China DS-1"},
      {8, false, 6, 16825, "China DS-6"},
      {8, false, 25, 60725, "China DS-25"},
      {8, false, 68, 95125, "China DS-68"},
      {12, true, 121, 30325, "Israel cable S21"},
      {13, false, 21, 47125, "Netherlands UHF 21"},
      {21, false, 1, 4975, "Russia R1"},
      {22, false, 2, 6425, "Australia 2"},
      {22, false, 28, 52725, "Australia 28"},
      {22, false, 69, 81425, "Australia 69"},
      {23, true, 101, 10525, "Hungary2 cable S1"},
      {24, false, 12, 22325, "Moscow R12"},
  };
  const QByteArray bytes = file.readAll();
  for (const Case& c : cases) {
    // Same offset formula as TableFixture::Set. The ASSERT_LE stops the test before reading past a
    // short file.
    const qint64 offset = c.table * 1600 + (c.cable ? 800 : 0) + c.channel * 4;
    ASSERT_LE(offset + 4, bytes.size()) << c.what;
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + offset), c.tenKilohertz) << c.what;
  }
  // Value 0 of each half is never a channel.
  for (int t = 0; t < 25; ++t) EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + t * 1600), 0);
}

}  // namespace
}  // namespace orvel
