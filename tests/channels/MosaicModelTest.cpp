// The mosaic's steps, pages, captions, selection and opening, and its cell
// layout formula, on the real channel store with a recording tuner.
#include "viewer/channels/MosaicModel.h"

#include "shared/platform/Clock.h"
#include "tests/channels/FakeTuner.h"
#include "tests/support/TestSupport.h"
#include "viewer/channels/ChannelInfo.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orvel {
namespace {

using test::FakeTuner;
using Cell = std::pair<int, int>;

TEST(MosaicLayout, CellsShareTheRoomInsideTheBordersWithMargins) {
  // Cells take equal shares of the room inside the 10-pixel left and 17-pixel top borders, inset
  // by 5 on each side. With d = 3 the share is 780/3 = 260 by 573/3 = 191. Row 2, column 1
  // therefore starts at x 10 + 260 + 5 = 275 and y 17 + 382 + 5 = 404, and measures 250 by 181.
  // With d = 5, 573/5 rounds down to 114.
  const MosaicFrame frame{800, 600, 10, 10, 17, 10};  // W 780, H 573
  const struct {
    int d, row, column;
    MosaicRect rect;
  } cases[] = {
      {3, 0, 0, {15, 22, 250, 181}},
      {3, 2, 1, {275, 404, 250, 181}},
      {2, 1, 1, {405, 308, 380, 276}},
      {5, 4, 4, {639, 478, 146, 104}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d << " " << c.row << " " << c.column);
    EXPECT_EQ(MosaicCellRect(frame, c.d, c.row, c.column), c.rect);
  }
  // The label spans the cell's full width along its top edge. A tiny cell still gets font size 8.
  EXPECT_EQ(MosaicLabelRect({15, 22, 250, 181}), (MosaicRect{15, 22, 250, 36}));
  EXPECT_EQ(MosaicLabelFontSize({15, 22, 250, 181}), 18);
  EXPECT_EQ(MosaicLabelFontSize({0, 0, 60, 40}), 8);
}

class MosaicModelTest : public ::testing::Test {
 protected:
  // Channel n is tuned at n MHz, so tune calls show which channel a step picked.
  MosaicModelTest() : store(clock, folder.path()) {
    store.BindDevice(&tuner, &tuner);
    store.Group = kGroupAntenna;
    store.InputSource = kInputTuner;
    for (int n = 1; n <= kTVChannelCount; ++n) store.Antenna[std::size_t(n)].Frequency = n * 1000000;
    preview.BindChannels(&store);
  }
  void Valid(int first, int count) {
    for (int n = first; n < first + count; ++n) store.Antenna[std::size_t(n)].Valid = 1;
  }
  MosaicModel Model() {
    // Each model records the cells it leaves and the cells it makes live, in order.
    MosaicModel m(preview, store, true);
    m.OnLeaveCell = [this](int r, int c) { left.push_back({r, c}); };
    m.OnLiveCell = [this](int r, int c) { live.push_back({r, c}); };
    return m;
  }

  test::TempProgramFolder folder;
  ManualClock clock;
  FakeTuner tuner;
  TChannelInfo store;
  TPreviewInfo preview;
  std::vector<Cell> left, live;
};

TEST_F(MosaicModelTest, StepsMoveTheLivePictureAndLeaveTheGrabbedFrameBehindPageAfterPage) {
  // With no dimension set, the mosaic has 3 by 3 cells.
  Valid(3, 20);  // channels 3..22
  store.TVChannel = 5;
  MosaicModel m = Model();
  ASSERT_TRUE(m.Enter());
  ASSERT_EQ(m.CellCount(), 9);
  std::vector<int> tuned;
  for (int i = 0; i < 10; ++i) {
    m.Step();
    tuned.push_back(store.TVChannel);
  }
  // The first step tunes the current channel 5. Each later step tunes the next valid channel.
  EXPECT_EQ(tuned, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(live.front(), Cell(1, 1));
  EXPECT_EQ(left.front(), Cell(1, 1));  // the first step keeps the picture before the mosaic
  // Live cells advance row by row. The fifth step makes (2, 2) live and leaves (2, 1).
  EXPECT_EQ(live[4], Cell(2, 2));
  EXPECT_EQ(left[4], Cell(2, 1));
  // The tenth step starts page 2 at (1, 1) with channel 14. (3, 3) still shows channel 13 from
  // page 1.
  EXPECT_EQ(live[9], Cell(1, 1));  // page 2 starts again at the first cell
  EXPECT_EQ(left[9], Cell(3, 3));
  EXPECT_EQ(m.Number(1, 1), 14);
  EXPECT_EQ(m.Caption(1, 1), QStringLiteral("14"));
  EXPECT_EQ(m.Number(3, 3), 13);
}

TEST_F(MosaicModelTest, FewerChannelsThanCellsRepeatTheSameCells) {
  Valid(10, 6);
  store.TVChannel = 10;
  // Dimension 4 allows 16 cells, but only 6 channels are valid, so the cells fill row 1 with four
  // and row 2 with two.
  preview.Dimension = 4;
  MosaicModel m = Model();
  ASSERT_TRUE(m.Enter());
  EXPECT_EQ(m.CellCount(), 6);
  EXPECT_TRUE(m.CellExists(2, 2));
  EXPECT_FALSE(m.CellExists(2, 3));
  std::vector<int> tuned;
  for (int i = 0; i < 12; ++i) {
    m.Step();
    tuned.push_back(store.TVChannel);
  }
  EXPECT_EQ(tuned, (std::vector<int>{10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15}));
  // The sixth step makes the last cell (2, 2) live. Later steps wrap back to channel 10.
  EXPECT_EQ(live[5], Cell(2, 2));
}

TEST_F(MosaicModelTest, NoValidChannelMeansNoMosaic) {
  MosaicModel m = Model();
  EXPECT_FALSE(m.Enter());
  EXPECT_EQ(m.CellCount(), 0);
}

TEST_F(MosaicModelTest, CustomisedCellsTuneTheirSourcesAndSayWhatTheyAre) {
  preview.SetCustomize(true);
  preview.Dimension = 2;
  preview.CustomCells[1][1] = {2, 7};  // row 1 column 1: cable 7
  preview.CustomCells[2][1] = {3, 0};  // row 1 column 2: composite
  preview.CustomCells[1][2] = {0, 0};  // row 2 column 1: nothing
  preview.CustomCells[2][2] = {1, 9};  // row 2 column 2: antenna 9
  store.Cable[7].Frequency = 77000000;
  MosaicModel m = Model();
  ASSERT_TRUE(m.Enter());
  EXPECT_EQ(m.CellCount(), 4);
  m.Step();
  // A cable cell switches the store to the cable group and tunes that channel's frequency.
  EXPECT_EQ(store.Group, kGroupCable);
  EXPECT_EQ(m.Number(1, 1), 7);
  EXPECT_EQ(tuner.CallsStartingWith(QStringLiteral("tune ")).last(), QStringLiteral("tune 77000000"));
  m.Step();
  EXPECT_EQ(store.InputSource, kInputComposite);
  EXPECT_EQ(m.Number(1, 2), MosaicModel::kComposite);
  EXPECT_EQ(m.Caption(1, 2), QStringLiteral("Composite"));
  m.Step();
  EXPECT_EQ(m.Caption(2, 1), QStringLiteral("Not defined"));
  EXPECT_EQ(m.Number(2, 1), MosaicModel::kNotDefined);
  m.Step();
  // An antenna cell puts back the antenna group and the tuner input that the composite cell
  // changed.
  EXPECT_EQ(store.Group, kGroupAntenna);
  EXPECT_EQ(store.InputSource, kInputTuner);
  EXPECT_EQ(m.Number(2, 2), 9);
  // Only four cells exist, so the fifth step is live at (1, 1) again, with the same cable 7.
  m.Step();  // the same cells again
  EXPECT_EQ(live.back(), Cell(1, 1));
  EXPECT_EQ(m.Number(1, 1), 7);

  // Opening the composite cell leaves the channels as they are.
  m.Select(1, 2);
  const int32_t channel = store.CurrentChannel();
  const uint8_t group = store.Group;
  m.Open();
  EXPECT_EQ(store.InputSource, kInputComposite);
  EXPECT_EQ(store.CurrentChannel(), channel);
  EXPECT_EQ(store.Group, group);
  EXPECT_EQ(m.Caption(1, 2), QStringLiteral("Composite"));
}

TEST_F(MosaicModelTest, ArrowsWrapLeftAndRightAndStopAtTheTopAndBottom) {
  Valid(1, 20);
  store.TVChannel = 1;
  MosaicModel m = Model();
  ASSERT_TRUE(m.Enter());
  for (int i = 0; i < 9; ++i) m.Step();
  m.Move(MosaicModel::Arrow::Down);  // nothing selected: (1, 1)
  EXPECT_EQ(Cell(m.SelectedRow(), m.SelectedColumn()), Cell(1, 1));
  const struct {
    Cell from;
    MosaicModel::Arrow arrow;
    Cell to;
  } cases[] = {
      {{1, 1}, MosaicModel::Arrow::Left, {3, 3}}, {{3, 3}, MosaicModel::Arrow::Right, {1, 1}},
      {{1, 2}, MosaicModel::Arrow::Up, {1, 2}},   {{3, 2}, MosaicModel::Arrow::Down, {3, 2}},
      {{2, 3}, MosaicModel::Arrow::Right, {3, 1}}, {{2, 1}, MosaicModel::Arrow::Left, {1, 3}},
      {{2, 2}, MosaicModel::Arrow::Up, {1, 2}},
  };
  for (const auto& c : cases) {
    m.Select(c.from.first, c.from.second);
    m.Move(c.arrow);
    EXPECT_EQ(Cell(m.SelectedRow(), m.SelectedColumn()), c.to) << c.from.first << "," << c.from.second;
  }
}

// Five channels fill (1, 1) to (1, 3), (2, 1) and (2, 2).
TEST_F(MosaicModelTest, ArrowsNeverLeaveTheCellsThatExist) {
  Valid(1, 5);
  store.TVChannel = 1;
  MosaicModel m = Model();
  ASSERT_TRUE(m.Enter());
  for (int i = 0; i < 5; ++i) m.Step();
  m.Select(2, 2);
  m.Move(MosaicModel::Arrow::Right);  // (2, 3) does not exist
  EXPECT_EQ(Cell(m.SelectedRow(), m.SelectedColumn()), Cell(2, 2));
  m.Move(MosaicModel::Arrow::Down);
  EXPECT_EQ(Cell(m.SelectedRow(), m.SelectedColumn()), Cell(2, 2));
  m.Select(3, 3);  // a click outside the cells changes nothing
  EXPECT_EQ(Cell(m.SelectedRow(), m.SelectedColumn()), Cell(2, 2));
}

TEST_F(MosaicModelTest, OpeningTunesTheSelectedCellOrTheLiveOne) {
  Valid(1, 20);
  store.TVChannel = 1;
  MosaicModel m = Model();
  ASSERT_TRUE(m.Enter());
  // Cell (1, 2) holds channel 2 on this page, so opening it tunes 2.
  for (int i = 0; i < 4; ++i) m.Step();  // live: (2, 1), channel 4
  m.Select(1, 2);
  m.Open();
  EXPECT_EQ(store.TVChannel, 2);
  // The second model enters on channel 2, so its three steps tune 2, 3 and 4. The live cell (1, 3)
  // holds 4, which Open restores after the store moves to 10.
  MosaicModel other = Model();
  ASSERT_TRUE(other.Enter());
  for (int i = 0; i < 3; ++i) other.Step();
  store.SetChannel(10);
  other.Open();  // nothing selected: the live cell
  EXPECT_EQ(store.TVChannel, 4);  // the third cell of its page, started at channel 2
}

TEST_F(MosaicModelTest, TheLiveCaptionBlinksAndThePreviousOneStays) {
  Valid(1, 20);
  // After two steps (1, 2) is live. Each Blink flips its caption while (1, 1) stays shown. The
  // next step makes (1, 3) live, shows (1, 2) again whatever the blink phase, and the following
  // Blink hides (1, 3).
  preview.Interval = 2;
  MosaicModel m = Model();
  ASSERT_TRUE(m.Enter());
  EXPECT_EQ(m.BlinkMs(), 250);
  m.Step();
  m.Step();
  m.Blink();
  EXPECT_FALSE(m.CaptionVisible(1, 2));
  EXPECT_TRUE(m.CaptionVisible(1, 1));
  m.Blink();
  EXPECT_TRUE(m.CaptionVisible(1, 2));
  m.Blink();
  m.Step();  // (1, 2) is the previous live cell now: shown again
  m.Blink();
  EXPECT_TRUE(m.CaptionVisible(1, 2));
  EXPECT_FALSE(m.CaptionVisible(1, 3));
}

}  // namespace
}  // namespace orvel
