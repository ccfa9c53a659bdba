// Feeds mutated "PLAYITEMS.LST" files to the reader and to the loader: none
// may crash, hang or read outside a buffer (the sanitizer build checks the
// last); whatever the reader lists survives being written and read again, and
// the loader leaves a file in place only when it read it whole. Seeded, so a
// failure repeats; ORVEL_FUZZ_ROUNDS runs longer by hand.
#include "viewer/playback/PlayListFiles.h"
#include "viewer/playback/PlaybackInfo.h"

#include "tests/support/TestSupport.h"
#include "tests/support/ByteMutator.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

namespace orvel::viewer {
namespace {

// The values the mutator writes into 4-byte fields: counts, limits and markers
// of these files.
const std::vector<int32_t> kInterestingValues = {0, -1, 1, 2, 3, 511, 512, 513, 8888, 8889, INT32_MIN, INT32_MAX};

QByteArray Seed(const QString& folder) {
  std::vector<TPlaybackItem> items;
  for (int i = 0; i < 3; ++i) {
    items.push_back({46027.5 + i, 46027.6 + i, i * 4, i == 1, i == 2,
                     folder + QStringLiteral("/rec%1.mpg").arg(i), i == 1 ? QStringLiteral("Scheduled") : QString()});
  }
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  WritePlayItems(out, items);
  return bytes;
}

TEST(PlayItemsFuzz, ReaderListsOnlyWhatRoundTrips) {
  test::ByteMutator mutator(8888, kInterestingValues);
  const QByteArray seed = Seed(QStringLiteral("/v"));
  const int rounds = test::FuzzRounds(20000);
  int loaded = 0;
  for (int i = 0; i < rounds; ++i) {
    QByteArray bytes = mutator.Mutate(seed);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    const auto read = ReadPlayItems(in, [](const TPlaybackItem&) { return true; });
    if (read.status != PlayItemsReadResult::Status::Loaded) continue;
    ++loaded;
    QByteArray again;
    QBuffer out(&again);
    out.open(QIODevice::WriteOnly);
    WritePlayItems(out, read.items);
    out.close();
    QBuffer back(&again);
    back.open(QIODevice::ReadOnly);
    const auto second = ReadPlayItems(back, [](const TPlaybackItem&) { return true; });
    ASSERT_EQ(second.status, PlayItemsReadResult::Status::Loaded);
    // NaN times compare unequal to themselves; compare the bytes instead.
    QByteArray third;
    QBuffer out3(&third);
    out3.open(QIODevice::WriteOnly);
    WritePlayItems(out3, second.items);
    EXPECT_EQ(third, again);
  }
  RecordProperty("inputs", rounds);
  RecordProperty("loaded", loaded);
  EXPECT_GT(loaded, 0);  // the mutator also leaves files readable
}

TEST(PlayItemsFuzz, LoaderDeletesWhatItCannotReadWhole) {
  test::ByteMutator mutator(4500, kInterestingValues);
  test::TempProgramFolder folder;
  for (int i = 0; i < 3; ++i) folder.write(QStringLiteral("rec%1.mpg").arg(i), "media");
  const QByteArray seed = Seed(folder.path());
  const QString listFile = folder.file(kPlayItemsFileName);
  const int rounds = test::FuzzRounds(2000);
  for (int i = 0; i < rounds; ++i) {
    const QByteArray bytes = mutator.Mutate(seed);
    folder.write(kPlayItemsFileName, bytes);
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    const auto read = ReadPlayItems(in, [](const TPlaybackItem&) { return true; });
    const bool whole = read.status == PlayItemsReadResult::Status::Loaded ||
                       read.status == PlayItemsReadResult::Status::Empty;
    TPlaybackInfo info(folder.path());
    EXPECT_EQ(QFile::exists(listFile), whole) << "round " << i;
    EXPECT_LE(info.Items().size(), read.items.size());
    for (const auto& item : info.Items()) EXPECT_TRUE(QFile::exists(item.FileName));
    info.DeleteAllItems(false);  // the next round starts from the mutated bytes again
  }
  RecordProperty("inputs", rounds);
}

}  // namespace
}  // namespace orvel::viewer
