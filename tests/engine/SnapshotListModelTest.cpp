// The snapshot strip window's behaviour without a screen, and the snapshot
// list's memory bound: pages of five, the selection, buttons, deleting,
// saving, and the compressed pictures within their budget.
#include "viewer/engine/snapshot/SnapshotListModel.h"

#include "viewer/engine/snapshot/PictureFile.h"
#include "viewer/engine/snapshot/SnapshotInfo.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Buttons = TSnapshotListModel::Buttons;

// Fills every pixel with one colour. Such pictures are small once the list compresses them.
TBitmap Flat(int width, int height, QRgb colour) {
  TBitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, colour);
  return picture;
}

// Picture n (0 oldest) has red n * 10; the list shows the newest first.
QRgb ColourOf(int n) { return qRgb(n * 10, 100, 200); }

class SnapshotListTest : public ::testing::Test {
 protected:
  // Inserts pictures 0 to count - 1, oldest first, so after Take(7) list index 0 holds picture 6.
  // An ASSERT failure here returns only from this helper, not from the test.
  void Take(int count) {
    for (int n = 0; n < count; ++n) ASSERT_TRUE(list_.Insert(Flat(8, 6, ColourOf(n))));
  }
  // The colour index of the picture at a list index.
  int Shown(int index) const { return qRed(list_.Picture(index).Pixel(0, 0)) / 10; }

  // Folder for the save tests; it is removed together with the fixture.
  QTemporaryDir dir_;
  TSnapshotInfo list_;
  // The file name the model's first callback returns, standing for the user's choice in a save
  // dialog. An empty value is taken as a cancelled save.
  QString answer_;
  // Every code the model reports through its second callback, in order.
  QList<WarningCode> warnings_;
  // Declared after list_, answer_ and warnings_, because members are built in declaration order
  // and the callbacks refer to them.
  TSnapshotListModel model_{list_, {[this] { return answer_; }, [this](WarningCode c) { warnings_ << c; }}};
};

TEST_F(SnapshotListTest, AnEmptyListShowsNoPageAndOnlyExit) {
  model_.Open();
  EXPECT_EQ(model_.PageLabel(), "0/0");
  EXPECT_EQ(model_.Status(), Buttons{});
  EXPECT_EQ(model_.FramePosition(), -1);
  EXPECT_EQ(model_.FilledCount(), 0);
  EXPECT_TRUE(model_.SelectedPicture().IsEmpty());
  model_.Save();
  model_.Delete();
  model_.NextPage();
  model_.Step(true);
  EXPECT_TRUE(warnings_.isEmpty());
  EXPECT_EQ(model_.PageLabel(), "0/0");
}

TEST_F(SnapshotListTest, SevenPicturesMakeTwoPages) {
  Take(7);
  model_.Open();
  EXPECT_EQ(model_.PageCount(), 2);
  EXPECT_EQ(model_.PageLabel(), "1/2");
  EXPECT_EQ(model_.FilledCount(), 5);
  EXPECT_EQ(model_.FramePosition(), 0);
  // On the first of two pages only the first flag is off; on the last page only the second flag is
  // off, which is the one Status().next reads in the delete test.
  Buttons first{false, true, true, true, true, true, true};
  EXPECT_EQ(model_.Status(), first);
  // Thumbnail 0 shows list index 0: picture 6, red 60.
  EXPECT_EQ(qRed(model_.Thumbnail(0).Pixel(0, 0)) / 10, 6);  // the newest
  // A page has five slots, so slot 5 is past the page and gives an empty picture.
  EXPECT_TRUE(model_.Thumbnail(5).IsEmpty());

  model_.NextPage();
  EXPECT_EQ(model_.PageLabel(), "2/2");
  // Page two starts at list index 5 and holds pictures 1 and 0.
  EXPECT_EQ(model_.PageStart(), 5);
  EXPECT_EQ(model_.FilledCount(), 2);
  EXPECT_EQ(model_.Index(), 5);
  EXPECT_EQ(model_.FramePosition(), 0);
  const Buttons second{true, false, true, true, true, true, true};
  EXPECT_EQ(model_.Status(), second);
  EXPECT_TRUE(model_.Thumbnail(2).IsEmpty());
  model_.SelectThumbnail(3);  // an empty thumbnail: no frame
  EXPECT_EQ(model_.FramePosition(), -1);
  model_.SelectThumbnail(1);
  // The page start 5 plus slot 1 gives index 6.
  EXPECT_EQ(model_.Index(), 6);

  model_.PreviousPage();
  // Going back keeps frame position 1, giving index 1. A further PreviousPage on the first page
  // then selects index 0.
  EXPECT_EQ(model_.Index(), 1);
  EXPECT_EQ(model_.PageLabel(), "1/2");
  EXPECT_EQ(model_.FramePosition(), 1);
  model_.PreviousPage();
  EXPECT_EQ(model_.Index(), 0);
}

// Shown again (a new snapshot) the window keeps its page and selects the
// page's first picture.
TEST_F(SnapshotListTest, ShowingAgainKeepsThePage) {
  Take(7);
  model_.Open();
  model_.NextPage();
  model_.SelectThumbnail(1);
  // The new picture becomes index 0 and pushes every other picture one place on, so page two now
  // holds three of the eight.
  ASSERT_TRUE(list_.Insert(Flat(8, 6, ColourOf(9))));
  model_.ShowAgain();
  EXPECT_EQ(model_.PageLabel(), "2/2");
  EXPECT_EQ(model_.Index(), 5);
  EXPECT_EQ(model_.FilledCount(), 3);
  EXPECT_EQ(model_.FramePosition(), 0);
}

TEST_F(SnapshotListTest, ArrowKeysWrapWithinThePage) {
  Take(7);
  model_.Open();
  // Stepping back from slot 0 wraps to slot 4, the page's last filled slot; stepping forward from
  // there wraps back to 0.
  model_.Step(false);
  EXPECT_EQ(model_.FramePosition(), 4);
  model_.Step(true);
  EXPECT_EQ(model_.FramePosition(), 0);
  model_.NextPage();
  // Page two has only two filled slots, so stepping forward alternates between them.
  const int expected[] = {1, 0, 1};
  for (const int position : expected) {
    model_.Step(true);
    EXPECT_EQ(model_.FramePosition(), position);
  }
  model_.Step(false);
  model_.Step(false);
  EXPECT_EQ(model_.FramePosition(), 1);
  EXPECT_EQ(model_.Index(), 6);
}

TEST_F(SnapshotListTest, DeleteKeepsThePlaceOrTakesThePagesLastPicture) {
  Take(7);
  model_.Open();
  model_.SelectThumbnail(2);
  model_.Delete();  // picture 4 goes; 3 takes its place
  EXPECT_EQ(list_.Count(), 6);
  EXPECT_EQ(model_.FramePosition(), 2);
  EXPECT_EQ(Shown(model_.Index()), 3);

  model_.NextPage();  // 6 pictures: the second page holds one
  EXPECT_EQ(model_.FilledCount(), 1);
  // Deleting the only picture on page two removes that page. The selection moves to page one's
  // last slot, index 4.
  model_.Delete();
  EXPECT_EQ(model_.PageLabel(), "1/1");
  EXPECT_EQ(model_.FilledCount(), 5);
  EXPECT_EQ(model_.FramePosition(), 4);
  EXPECT_EQ(model_.Index(), 4);
  EXPECT_FALSE(model_.Status().next);

  model_.DeleteAll();
  EXPECT_EQ(list_.Count(), 0);
  EXPECT_EQ(model_.PageLabel(), "0/0");
  EXPECT_EQ(model_.FramePosition(), -1);
}

TEST_F(SnapshotListTest, SaveAllWritesNumberedNamesFromTheNewest) {
  Take(3);
  model_.Open();
  // SaveAll puts a number before the extension for every picture; the plain name it is given is
  // never written, as the checks after the loop show.
  answer_ = dir_.filePath("shot.bmp");
  model_.SaveAll();
  EXPECT_TRUE(warnings_.isEmpty());
  for (int i = 0; i < 3; ++i) {
    const std::optional<TBitmap> saved = LoadPicture(dir_.filePath(QStringLiteral("shot%1.bmp").arg(i)));
    ASSERT_TRUE(saved) << i;
    EXPECT_EQ(saved->Pixel(0, 0), ColourOf(2 - i)) << i;  // 0 is the newest
  }
  EXPECT_FALSE(QFile::exists(dir_.filePath("shot3.bmp")));
  EXPECT_FALSE(QFile::exists(dir_.filePath("shot.bmp")));

  model_.SelectThumbnail(1);
  answer_ = dir_.filePath("one.jpg");
  model_.Save();
  QFile jpeg(answer_);
  ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
  // A JPEG starts with the marker FF D8, so the .jpg name produced a JPEG file.
  EXPECT_EQ(jpeg.read(2), QByteArray("\xFF\xD8"));
}

TEST_F(SnapshotListTest, ACancelledOrFailedSaveIsSaid) {
  Take(2);
  model_.Open();
  // An empty answer counts as cancelled and both saves warn CannotSetOutputFile. A name in a
  // folder that does not exist warns CannotWriteFile instead.
  answer_.clear();
  model_.Save();
  model_.SaveAll();
  answer_ = dir_.filePath("missing-folder/shot.bmp");
  model_.Save();
  const QList<WarningCode> expected{WarningCode::CannotSetOutputFile, WarningCode::CannotSetOutputFile,
                                    WarningCode::CannotWriteFile};
  EXPECT_EQ(warnings_, expected);
}

TEST(ShowImageTest, CaptionGivesTheSize) { EXPECT_EQ(ShowImageCaption(QSize(720, 576)), "720 X 576"); }

// ---------------------------------------------------------------- memory bound

// Noise does not compress: the worst case for the list's budget.
TBitmap Noise(int width, int height) {
  TBitmap picture(width, height);
  // A fixed seed gives the same noise on each run. ORing in 0xff000000 makes every pixel opaque.
  QRandomGenerator random(7);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, random.generate() | 0xff000000u);
  return picture;
}

TEST(SnapshotMemoryTest, PicturesAreKeptWithoutLoss) {
  TSnapshotInfo list;
  const TBitmap noise = Noise(64, 48);
  ASSERT_TRUE(list.Insert(noise));
  // The list stores the picture compressed, yet reading it back gives every pixel exactly.
  EXPECT_EQ(list.Picture(0), noise);
  EXPECT_EQ(list.PictureSize(0), QSize(64, 48));
  EXPECT_TRUE(list.Picture(1).IsEmpty());
}

TEST(SnapshotMemoryTest, AFlatPictureTakesFarLessThanItsRawSize) {
  TSnapshotInfo list;
  ASSERT_TRUE(list.Insert(Flat(720, 576, qRgb(20, 40, 200))));
  // The limit is a twentieth of the raw 24-bit size: 720 * 576 * 3 / 20 = 62,208 bytes.
  EXPECT_LT(list.StoredBytes(), std::size_t(720 * 576 * 3 / 20));
}

// Once the budget is reached new pictures are refused; deleting makes room.
TEST(SnapshotMemoryTest, TheBudgetRefusesPicturesUntilSomeAreDeleted) {
  const TBitmap noise = Noise(64, 48);
  TSnapshotInfo probe;
  probe.Insert(noise);
  // Measures the stored size of one noise picture, so the budget below holds exactly three.
  const std::size_t one = probe.StoredBytes();
  TSnapshotInfo list(3 * one);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(list.Insert(noise)) << i;
  EXPECT_TRUE(list.Full());
  EXPECT_FALSE(list.Insert(noise));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.StoredBytes(), 3 * one);
  // Deleting one picture frees its bytes, which makes room for exactly one more.
  EXPECT_TRUE(list.Delete(0));
  EXPECT_FALSE(list.Full());
  EXPECT_TRUE(list.Insert(noise));
  list.Clear();
  EXPECT_EQ(list.StoredBytes(), 0u);
  EXPECT_FALSE(TSnapshotInfo::FullText().isEmpty());
}

}  // namespace
}  // namespace orvel
