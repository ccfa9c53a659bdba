// The play lists: "PLAYITEMS.LST" and "PLAYRECENT.LST" against hand-made
// bytes, the recorded items, the recent files and the play queue.
#include "viewer/playback/PlaybackInfo.h"

#include "tests/core/WriteFailure.h"
#include "tests/playback/PlayItemsBytes.h"
#include "tests/support/TestSupport.h"
#include "viewer/playback/PlayListFiles.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace orvel::viewer {
namespace {

using test::PlayItemsBytes;

constexpr double kStart = 46027.5;  // 2026-01-05 12:00
// A quarter of a day after kStart, since times are counted in days.
constexpr double kEnd = 46027.75;

class PlayListsTest : public ::testing::Test {
 protected:
  // A media file that exists in the temporary folder.
  QString Media(const QString& name) const {
    // Writes "media" so the file exists, and returns its full path.
    folder_.write(name, "media");
    return folder_.file(name);
  }
  QByteArray Utf8(const QString& s) const { return s.toUtf8(); }
  // Item file paths in the order Items() keeps them.
  QStringList Files(const TPlaybackInfo& info) const {
    QStringList files;
    for (const auto& item : info.Items()) files << item.FileName;
    return files;
  }
  // Whether loading or deleting left the "PLAYITEMS.LST" file on disk.
  bool ItemsFileExists() const { return QFile::exists(folder_.file(kPlayItemsFileName)); }

  test::TempProgramFolder folder_;
};

TEST_F(PlayListsTest, ItemsAreWrittenFieldByField) {
  // The scheduled and audio-only flags are written as the ints 1 and 0.
  TPlaybackItem scheduled{kStart, kEnd, 12, true, false, QStringLiteral("/v/a.mpg"), QStringLiteral("Scheduled")};
  // A non-ASCII letter shows that names are stored as UTF-8.
  TPlaybackItem sound{kStart, kEnd, 0, false, true, QStringLiteral("/v/ä.wav"), QString()};
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  WritePlayItems(out, {scheduled, sound});
  // The layout: 8888, the item count, each item's fields, then 8888 again; an empty title is still
  // written as an empty string.
  const QByteArray expected = PlayItemsBytes()
                                  .Int(8888)
                                  .Int(2)
                                  .Item(kStart, kEnd, 12, 1, 0, "/v/a.mpg", "Scheduled")
                                  .Item(kStart, kEnd, 0, 0, 1, "/v/\xc3\xa4.wav", "")
                                  .Int(8888)
                                  .bytes();
  // Hex with spaces makes a failure show which bytes differ.
  EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));
}

// What the loader lists and whether it leaves the file in place.
struct LoadCase {
  const char* name;
  // Built from the paths of an existing and a missing media file, which are known only once the
  // temporary folder exists.
  std::function<QByteArray(const QString& present, const QString& gone)> bytes;
  QStringList listed;  // "present" or "gone"
  bool fileKept;
  bool scheduled = false;  // the first listed item's mark
};

class ItemsLoaderTest : public PlayListsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ItemsLoaderTest, LoadsAsStored) {
  const LoadCase& c = GetParam();
  const QString present = Media(QStringLiteral("present.mpg"));
  const QString gone = folder_.file(QStringLiteral("gone.mpg"));
  // Written before TPlaybackInfo is built, since its constructor loads the file.
  folder_.write(kPlayItemsFileName, c.bytes(present, gone));
  TPlaybackInfo info(folder_.path());
  QStringList expected;
  for (const QString& which : c.listed) expected << (which == "present" ? present : gone);
  EXPECT_EQ(Files(info), expected);
  EXPECT_EQ(ItemsFileExists(), c.fileKept);
  // Only checked when something loaded; each item from ItemOf has kStart and channel 7.
  if (!info.Items().empty()) {
    EXPECT_EQ(info.Items()[0].Scheduled, c.scheduled);
    EXPECT_EQ(info.Items()[0].StartTime, kStart);
    EXPECT_EQ(info.Items()[0].Channel, 7);
  }
}

// One item with channel 7, no audio-only mark and an empty title; scheduledMark fills the
// scheduled field.
QByteArray ItemOf(const QString& file, int32_t scheduledMark = 0) {
  return PlayItemsBytes().Item(kStart, kEnd, 7, scheduledMark, 0, file.toUtf8(), "").bytes();
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ItemsLoaderTest,
    ::testing::Values(
        LoadCase{"GoodFile",
                 [](auto p, auto) { return PlayItemsBytes().Int(8888).Int(1).Raw(ItemOf(p, 1)).Int(8888).bytes(); },
                 {"present"}, true, true},
        LoadCase{"AnyNonzeroMarkIsTrue",
                 [](auto p, auto) { return PlayItemsBytes().Int(8888).Int(1).Raw(ItemOf(p, 7)).Int(8888).bytes(); },
                 {"present"}, true, true},
        LoadCase{"ItemOfAMissingFileIsDropped",
                 [](auto p, auto g) {
                   // The missing file's item comes first and is dropped, yet the list file is
                   // kept: a missing recording does not count as damage.
                   return PlayItemsBytes().Int(8888).Int(2).Raw(ItemOf(g)).Raw(ItemOf(p)).Int(8888).bytes();
                 },
                 {"present"}, true},
        LoadCase{"EmptyFileLoadsNothing", [](auto, auto) { return QByteArray(); }, {}, true},
        LoadCase{"ForeignFileIsDeleted",
                 [](auto p, auto) { return PlayItemsBytes().Int(4500).Int(1).Raw(ItemOf(p)).Int(8888).bytes(); },
                 {}, false},
        LoadCase{"WrongTrailerKeepsTheItemsButNotTheFile",
                 [](auto p, auto) { return PlayItemsBytes().Int(8888).Int(1).Raw(ItemOf(p)).Int(8889).bytes(); },
                 {"present"}, false},
        LoadCase{"CutInTheSecondItemKeepsTheFirst",
                 [](auto p, auto) {
                   // The cut ends inside the second item, so only the first is listed and the file
                   // is removed.
                   return PlayItemsBytes().Int(8888).Int(2).Raw(ItemOf(p)).Raw(ItemOf(p).left(30)).bytes();
                 },
                 {"present"}, false},
        LoadCase{"CountBeyondTheItemsIsDamage",
                 [](auto p, auto) { return PlayItemsBytes().Int(8888).Int(1000000).Raw(ItemOf(p)).bytes(); },
                 {"present"}, false},
        LoadCase{"OverlongStringIsDamage",
                 [](auto, auto) {
                   // A string length of 513 with 513 bytes behind it is refused: nothing is listed
                   // and the file is removed.
                   return PlayItemsBytes()
                       .Int(8888)
                       .Int(1)
                       .Double(kStart)
                       .Double(kEnd)
                       .Int(7)
                       .Int(0)
                       .Int(0)
                       .Int(513)
                       .Raw(QByteArray(513, 'x'))
                       .Int(0)
                       .Int(8888)
                       .bytes();
                 },
                 {}, false},
        LoadCase{"ThreeBytesAreDamage", [](auto, auto) { return QByteArray("\xb8\x22\x00", 3); }, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayListsTest, SecondItemForTheSameFileIsRefused) {
  TPlaybackInfo info(folder_.path());
  const QString file = QStringLiteral("/v/Rec.mpg");
  EXPECT_TRUE(info.AddItem({kStart, kEnd, 1, false, false, file, QString()}));
  // Same exact path: refused, and the first item's channel 1 stays.
  EXPECT_FALSE(info.AddItem({kStart + 1, kEnd + 1, 2, true, false, file, QStringLiteral("Scheduled")}));
  // An item without a file name is refused.
  EXPECT_FALSE(info.AddItem({}));  // no file: no item
  ASSERT_EQ(info.Items().size(), 1u);
  EXPECT_EQ(info.Items()[0].Channel, 1);  // the first stays
  // The comparison is exact: another letter case is another file.
  EXPECT_TRUE(info.AddItem({kStart, kEnd, 3, false, false, QStringLiteral("/v/rec.mpg"), QString()}));
  // New items go to index 0.
  EXPECT_EQ(info.Items()[0].Channel, 3);  // newest first
  info.DeleteAllItems(false);
}

TEST_F(PlayListsTest, ItemsSurviveTheNextStartNewestFirst) {
  const QString a = Media("a.mpg"), b = Media("b.mpv");
  {
    TPlaybackInfo info(folder_.path());
    info.AddItem({kStart, kEnd, 5, false, false, a, QString()});
    info.AddItem({kStart, kEnd, 0, false, false, b, QStringLiteral("Time Shifting")});
    // Saved explicitly before the scope ends; a new TPlaybackInfo then reloads them newest first
    // with their titles.
    ASSERT_TRUE(info.SaveItems());
  }
  TPlaybackInfo again(folder_.path());
  EXPECT_EQ(Files(again), (QStringList{b, a}));
  EXPECT_EQ(again.Items()[0].Title, QStringLiteral("Time Shifting"));
}

TEST_F(PlayListsTest, DeletingEveryItemKeepsThemDeletedAtTheNextStart) {
  const QString a = Media("a.mpg");
  {
    TPlaybackInfo info(folder_.path());
    info.AddItem({kStart, kEnd, 5, false, false, a, QString()});
  }
  // The list file exists after the first scope though SaveItems was never called.
  ASSERT_TRUE(ItemsFileExists());
  {
    TPlaybackInfo info(folder_.path());
    ASSERT_EQ(info.Items().size(), 1u);
    // Deleting every item removes the list file instead of leaving an empty one.
    info.DeleteAllItems(false);
  }
  EXPECT_FALSE(ItemsFileExists());
  EXPECT_TRUE(QFile::exists(a));  // only the entry went, not the recording
  TPlaybackInfo again(folder_.path());
  EXPECT_TRUE(again.Items().empty());
}

TEST_F(PlayListsTest, DeletingAnItemWithItsFileTakesTheTimeShiftSoundToo) {
  const QString video = Media("ts1.mpv"), sound = Media("ts1.mpa"), other = Media("b.mpg");
  TPlaybackInfo info(folder_.path());
  // Newest first, so index 0 is b.mpg and index 1 is ts1.mpv.
  info.AddItem({kStart, kEnd, 0, false, false, video, QString()});
  info.AddItem({kStart, kEnd, 0, false, false, other, QString()});
  // Index 2 is past the end and -1 is before it; both fail.
  EXPECT_FALSE(info.DeleteItem(2, true));
  EXPECT_FALSE(info.DeleteItem(-1, true));
  // Deleting ts1.mpv with its file also removes ts1.mpa of the same stem.
  EXPECT_TRUE(info.DeleteItem(1, true));
  EXPECT_FALSE(QFile::exists(video));
  EXPECT_FALSE(QFile::exists(sound));
  EXPECT_TRUE(QFile::exists(other));
  EXPECT_EQ(Files(info), QStringList{other});
}

TEST_F(PlayListsTest, FailedWriteKeepsThePreviousFile) {
  const QString a = Media("a.mpg"), b = Media("b.mpg");
  const QByteArray good = PlayItemsBytes().Int(8888).Int(1).Raw(ItemOf(a)).Int(8888).bytes();
  folder_.write(kPlayItemsFileName, good);
  TPlaybackInfo info(folder_.path());
  info.AddItem({kStart, kEnd, 1, false, false, b, QString()});
  {
    // Caps file size at the old file's size; the two-item list does not fit, so the save fails.
    test::FileSizeLimit full(static_cast<rlim_t>(good.size()));  // the new list does not fit
    EXPECT_FALSE(info.SaveItems());
  }
  // The failed save left the previous file byte for byte.
  EXPECT_EQ(folder_.read(kPlayItemsFileName), good);
  // Once the limit's scope ends, saving works again.
  EXPECT_TRUE(info.SaveItems());
}

TEST_F(PlayListsTest, RecentFilesAreCrLfLines) {
  {
    TPlaybackInfo info(folder_.path());
    // The name with a line break is left out of the file, as the next check shows.
    info.SetRecentFiles({QStringLiteral("/v/b.mpg"), QStringLiteral("/v/ä.avi"), QStringLiteral("/v/bad\nname")});
  }
  EXPECT_EQ(folder_.read(kRecentFilesFileName), QByteArray("/v/b.mpg\r\n/v/\xc3\xa4.avi\r\n"));
  // Mixed line ends, a blank line and no final line end still read as three names.
  folder_.write(kRecentFilesFileName, "/x/1.mpg\n\r\n/x/2.mpg\r\n/x/3.mpg");
  TPlaybackInfo info(folder_.path());
  EXPECT_EQ(info.RecentFiles(), (QStringList{"/x/1.mpg", "/x/2.mpg", "/x/3.mpg"}));
  // An empty recent list removes the file rather than writing an empty one.
  info.SetRecentFiles({});
  EXPECT_TRUE(info.SaveRecent());
  EXPECT_FALSE(QFile::exists(folder_.file(kRecentFilesFileName)));
}

class PlayQueueTest : public PlayListsTest {
 protected:
  void SetUp() override {
    // Records each played path and fails for any path containing "broken".
    info_.PlayFile = [this](const QString& file) {
      played_ << file;
      return !file.contains(QLatin1String("broken"));
    };
    // Records each new current index.
    info_.OnQueueChanged = [this](TPlaybackInfo&, int index) { changes_ << index; };
  }
  TPlaybackInfo info_{folder_.path()};
  QStringList played_;
  QList<int> changes_;
};

TEST_F(PlayQueueTest, NextAndPreviousWrapAround) {
  info_.SetQueue({"/q/1.mpg", "/q/2.mpg", "/q/3.mpg"});
  EXPECT_EQ(info_.CurrentQueueIndex(), -1);
  EXPECT_TRUE(info_.PreviousQueueItem());  // no current entry: the last one
  EXPECT_EQ(info_.CurrentQueueIndex(), 2);
  EXPECT_TRUE(info_.NextQueueItem());  // the last one: back to the first
  EXPECT_EQ(info_.CurrentQueueIndex(), 0);
  EXPECT_TRUE(info_.PreviousQueueItem());
  EXPECT_TRUE(info_.NextQueueItem());
  EXPECT_TRUE(info_.NextQueueItem());
  // Previous from -1 plays index 2, Next wraps to 0, Previous from 0 wraps to 2, then Next gives 0
  // and 1; the change indices follow the same trace.
  EXPECT_EQ(played_, (QStringList{"/q/3.mpg", "/q/1.mpg", "/q/3.mpg", "/q/1.mpg", "/q/2.mpg"}));
  EXPECT_EQ(changes_, (QList<int>{2, 0, 2, 0, 1}));
  EXPECT_EQ(info_.CurrentQueueFile(), QStringLiteral("/q/2.mpg"));
}

TEST_F(PlayQueueTest, EntryThatCannotPlayLeavesTheQueue) {
  info_.SetQueue({"/q/1.mpg", "/q/broken.mpg", "/q/3.mpg"});
  // The failing entry leaves the queue without a change notice and is not added to the recent
  // files.
  EXPECT_FALSE(info_.PlayQueueItem(1));
  EXPECT_EQ(info_.Queue(), (QStringList{"/q/1.mpg", "/q/3.mpg"}));
  EXPECT_TRUE(changes_.isEmpty());
  EXPECT_TRUE(info_.RecentFiles().isEmpty());
  // Only two entries remain, so index 2 is out of range and nothing more plays.
  EXPECT_FALSE(info_.PlayQueueItem(2));
  EXPECT_FALSE(info_.PlayQueueItem(-1));
  EXPECT_EQ(played_.size(), 1);
}

TEST_F(PlayQueueTest, CaseVariantsBothPlayButAreRecentOnce) {
  info_.SetQueue({"/q/Film.mpg", "/q/film.MPG"});
  EXPECT_TRUE(info_.PlayQueueItem(0));
  EXPECT_TRUE(info_.PlayQueueItem(1));
  EXPECT_EQ(played_.size(), 2);
  // Recent files compare ignoring case and keep the first spelling.
  EXPECT_EQ(info_.RecentFiles(), QStringList{"/q/Film.mpg"});
  info_.SetQueue({"/q/new.mpg"});
  EXPECT_TRUE(info_.PlayQueueItem(0));
  // The newest recent file goes first.
  EXPECT_EQ(info_.RecentFiles(), (QStringList{"/q/new.mpg", "/q/Film.mpg"}));
}

TEST_F(PlayQueueTest, RemoveChecksTheIndexAndKeepsTheCurrentOne) {
  EXPECT_FALSE(info_.RemoveQueueItem(0));  // empty queue
  info_.SetQueue({"/q/1.mpg", "/q/2.mpg", "/q/3.mpg"});
  info_.PlayQueueItem(1);
  EXPECT_FALSE(info_.RemoveQueueItem(3));
  EXPECT_FALSE(info_.RemoveQueueItem(-1));
  // Removing an entry after the current one leaves the index at 1.
  EXPECT_TRUE(info_.RemoveQueueItem(2));  // after the current entry
  EXPECT_EQ(info_.CurrentQueueIndex(), 1);
  // Removing one before it moves the index down to 0, still on /q/2.mpg.
  EXPECT_TRUE(info_.RemoveQueueItem(0));  // before it: the index follows the entry
  EXPECT_EQ(info_.Queue(), QStringList{"/q/2.mpg"});
  EXPECT_EQ(info_.CurrentQueueIndex(), 0);
  EXPECT_EQ(info_.Queue()[info_.CurrentQueueIndex()], info_.CurrentQueueFile());
}

}  // namespace
}  // namespace orvel::viewer
