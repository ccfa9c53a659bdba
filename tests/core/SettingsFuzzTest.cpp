// Feeds mutated settings files and frequency tables to the readers and the
// loaders: none may crash, hang or read outside a buffer (the sanitizer
// build checks the last), and whatever a reader accepts must survive being
// written and read again. The mutator is seeded, so a failure repeats; set
// ORVEL_FUZZ_ROUNDS to run longer by hand.
#include "viewer/core/ChannelSettingsFile.h"
#include "viewer/core/MainSettingsFile.h"

#include "shared/platform/Clock.h"
#include "tests/channels/FakeTuner.h"
#include "tests/support/ByteMutator.h"
#include "tests/core/FakeParticipants.h"
#include "tests/support/TestSupport.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/channels/FrequencyTable.h"
#include "viewer/core/MainInfo.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

namespace orvel::viewer {
namespace {

// The values the mutator writes into 4-byte fields: counts, limits and markers
// of these files.
const std::vector<int32_t> kInterestingValues = {0, -1, 1, 4, 5, 11, 160, 161, 512, 513, 4359, 4505,
                                                INT32_MIN, INT32_MAX, 0x7f, 0xff, 255, 256};

// Writes the record to memory and reads it back twice, then compares the second and third reads.
// The first write may still change a value, but after that the record must come back unchanged
// from a write and a read.
template <typename Record, typename Read, typename Write>
void ExpectStableRoundTrip(const Record& first, Read read, Write write) {
  // Both buffers work on the same array, and the write buffer is closed before the read buffer
  // opens, so the read sees exactly what the write produced.
  auto again = [&](const Record& r) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    write(out, r);
    out.close();
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    return read(in);
  };
  const auto second = again(first);
  // An ASSERT here returns only from this helper; the calling loop goes on with its next input.
  ASSERT_TRUE(second) << "a record that was read could not be read back";
  const auto third = again(*second);
  ASSERT_TRUE(third);
  EXPECT_TRUE(*second == *third);
}

// The non-default folders and language give the seed strings of differing lengths for the mutator
// to work on.
QByteArray MainSeed() {
  MainSettingsRecord r;
  r.VideoFolder = QStringLiteral("/home/user/Videos/");
  r.AudioFolder = QStringLiteral("/home/user/Music/");
  r.Language = QStringLiteral("Deutsch");
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  WriteMainSettings(out, r);
  return bytes;
}

QByteArray ChannelSeed() {
  ChannelSettingsRecord r;
  // Antenna slots 1 to 160 and memory slots 1 to 50 are filled; the frequency runs from 55250000
  // for slot 1 to 1168250000 for slot 160, still inside int32.
  for (int i = 1; i <= 160; ++i) r.Antenna[i] = TChannelRecord{1, 0, 2, 1, 48250000 + i * 7000000, 0, "A", ""};
  for (int i = 1; i <= 50; ++i) r.Memory[i] = TMemoryChannelRecord{1, 0, i, "M"};
  r.Group = 2;
  r.InputSource = 0;
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  WriteChannelSettings(out, r);
  return bytes;
}

TEST(SettingsFuzz, MainSettingsReader) {
  // A fixed seed makes each mutated input, and so any failure, repeat.
  test::ByteMutator mutator(20260105, kInterestingValues);
  const QByteArray seed = MainSeed();
  const int rounds = test::FuzzRounds(20000);
  int accepted = 0;
  for (int i = 0; i < rounds; ++i) {
    QByteArray bytes = mutator.Mutate(seed);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    const auto record = ReadMainSettings(in);
    if (!record) continue;
    ++accepted;
    // Any record the reader accepts must already have these lower bounds applied.
    EXPECT_GE(record->Capture.CaptureWidth, 1);
    EXPECT_GE(record->Capture.TimeLimit, 10);
    ExpectStableRoundTrip(*record, ReadMainSettings, WriteMainSettings);
  }
  RecordProperty("inputs", rounds);
  RecordProperty("accepted", accepted);
  EXPECT_GT(accepted, 0);  // the mutator also leaves files readable
}

TEST(SettingsFuzz, ChannelSettingsReaderAndStore) {
  test::ByteMutator mutator(7, kInterestingValues);
  const QByteArray seed = ChannelSeed();
  test::TempProgramFolder folder;
  ManualClock clock;
  test::FakeTuner tuner;
  TChannelInfo store(clock, folder.path());
  store.BindDevice(&tuner, &tuner);
  TPreviewInfo preview;
  ChannelSettingsFile file(folder.path(), store, preview, [] { return std::pair<int32_t, int32_t>(87500000, 108000000); });

  const int rounds = test::FuzzRounds(3000);
  int accepted = 0;
  for (int i = 0; i < rounds; ++i) {
    const QByteArray bytes = mutator.Mutate(seed);
    // The reader gets its own copy; bytes stays unchanged for the file the loader reads below.
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    const auto record = ReadChannelSettings(in);
    if (record) {
      ++accepted;
      ExpectStableRoundTrip(*record, ReadChannelSettings, WriteChannelSettings);
    }
    // Only every tenth input goes through the file and the loader, each of which costs a file
    // write and a full store update.
    if (i % 10 != 0) continue;
    // Through the loader into the store, then walk every group of it.
    folder.write("QelMIRA2.cfg", bytes);
    file.LoadChannelSettings();
    // Each of the groups 0 to 3 is stepped forward, back and recalled, so channel moves run over
    // whatever the load put into the store.
    for (int g = 0; g < 4; ++g) {
      store.SetGroup(g);
      store.SetChannel(store.NextChannel());
      store.SetChannel(store.PreviousChannel());
      store.RecallChannel();
      EXPECT_LE(store.ValidCount(), 160);
    }
    // Clears the fake tuner's call log so that it does not grow across rounds.
    tuner.calls.clear();
  }
  RecordProperty("inputs", rounds);
  RecordProperty("accepted", accepted);
  EXPECT_GT(accepted, 0);
}

TEST(SettingsFuzz, FrequencyTableReader) {
  test::ByteMutator mutator(1600, kInterestingValues);
  // The seed is 40000 bytes of rising little-endian int32 values starting at 4000, which makes 25
  // tables of 1600 bytes.
  QByteArray seed(25 * 1600, '\0');
  for (int i = 0; i < seed.size(); i += 4) qToLittleEndian<qint32>(4000 + i, seed.data() + i);
  const int rounds = test::FuzzRounds(20000);
  for (int i = 0; i < rounds; ++i) {
    QByteArray bytes = mutator.Mutate(seed);
    // Cuts the input to a length from 0 to its full size, so that short and partly cut tables are
    // tried.
    bytes.truncate(mutator.Pick(static_cast<int>(bytes.size()) + 1));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    // Indices past the seed's 25 tables are included, to cover a table the input does not hold.
    const int index = mutator.Pick(40);
    const auto tables = ReadFrequencyTable(in, index);
    // A table is readable exactly when the input reaches its end: index 2 needs 3 × 1600 = 4800
    // bytes.
    EXPECT_EQ(tables.has_value(), (index + 1) * 1600 <= bytes.size()) << "index " << index;
  }
  RecordProperty("inputs", rounds);
}

}  // namespace
}  // namespace orvel::viewer
