// The mosaic's standard layout: how many cells, which channel each shows,
// and how the pages walk through the valid channels of the current group.
#include "viewer/channels/PreviewInfo.h"

#include "shared/platform/Clock.h"
#include "tests/support/TestSupport.h"
#include "viewer/channels/ChannelInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvel {
namespace {

// Each test starts from a store switched to the antenna group with the preview bound to it, so the
// valid flags that Valid sets in the Antenna table are the ones the layout walks.
class PreviewLayoutTest : public ::testing::Test {
 protected:
  PreviewLayoutTest() : store(clock, folder.path()) {
    store.Group = kGroupAntenna;
    preview.BindChannels(&store);
  }
  // Exactly these antenna channels are valid.
  void Valid(std::vector<int> channels) {
    // Every channel is cleared first, so a call replaces the whole valid set; the cell-count loop
    // calls this once per case and would otherwise carry valid flags over from the case before.
    for (int n = 1; n <= kTVChannelCount; ++n) store.Antenna[std::size_t(n)].Valid = 0;
    for (int n : channels) store.Antenna[std::size_t(n)].Valid = 1;
  }
  // Reads the grid row by row, columns within each row, and stops after CellCount cells: with six
  // valid channels on a 4×4 grid it returns the four cells of row 1 and the first two of row 2.
  std::vector<int32_t> Page() const {
    std::vector<int32_t> channels;
    int k = 0;
    for (int row = 1; row <= preview.Dimension; ++row)
      for (int column = 1; column <= preview.Dimension; ++column)
        if (k++ < preview.CellCount()) channels.push_back(preview.Cells[std::size_t(row)][std::size_t(column)].Channel);
    return channels;
  }

  test::TempProgramFolder folder;
  ManualClock clock;
  TChannelInfo store;
  TPreviewInfo preview;
};

// In standard mode the count is the smaller of dimension squared and the valid channels (3×3 with
// 20 valid gives 9, 4×4 with 6 gives 6, none gives 0). Customised, it is every cell even with few
// or no valid channels (5×5 with 3 gives 25).
TEST_F(PreviewLayoutTest, CellCountIsEveryCellOrOnePerValidChannel) {
  const struct {
    int dimension;
    int valid;
    bool customised;
    int cells;
  } cases[] = {
      {3, 20, false, 9}, {3, 9, false, 9}, {4, 6, false, 6}, {5, 0, false, 0}, {2, 0, true, 4}, {5, 3, true, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dimension << " " << c.valid << " " << c.customised);
    std::vector<int> valid;
    // The valid channels are the even numbers 2, 4, 6 and so on, so a channel number never equals
    // its position in the list.
    for (int n = 1; n <= c.valid; ++n) valid.push_back(n * 2);
    Valid(valid);
    preview.Dimension = c.dimension;
    preview.SetCustomize(c.customised);
    EXPECT_EQ(preview.CellCount(), c.cells);
  }
  // A preview never bound to a store has no valid channels to count, yet a customised one still
  // reports a full grid.
  TPreviewInfo alone;
  EXPECT_EQ(alone.CellCount(), 0);
  alone.SetCustomize(true);
  alone.SetDimension(4);  // lays out without a store
  EXPECT_EQ(alone.CellCount(), 16);
}

TEST_F(PreviewLayoutTest, PagesWalkThroughTheValidChannelsFromTheStart) {
  std::vector<int> valid;
  for (int n = 1; n <= 20; ++n) valid.push_back(n + 2);  // channels 3..22
  Valid(valid);
  // With channels 3..22 valid and the default 3×3 grid, starting at 5 fills nine cells with 5..13,
  // and the next page starts at the channel after the last cell, 14.
  preview.SetStartChannel(5);
  preview.Rebuild();
  EXPECT_EQ(Page(), (std::vector<int32_t>{5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(preview.NextStartChannel, 14);
  preview.NextPage();
  EXPECT_EQ(Page(), (std::vector<int32_t>{14, 15, 16, 17, 18, 19, 20, 21, 22}));
  preview.NextPage();  // wraps round to the first valid channels
  EXPECT_EQ(Page(), (std::vector<int32_t>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(PreviewLayoutTest, FewerValidChannelsThanCellsShowTheSameOnEveryPage) {
  // Six valid channels cannot fill a 4×4 grid, so row 1 takes four channels, row 2 takes two and
  // rows 3 and 4 stay unused.
  Valid({2, 4, 9, 11, 30, 31});
  preview.SetDimension(4);
  preview.SetStartChannel(2);
  preview.Rebuild();
  const std::vector<int32_t> first = Page();
  EXPECT_EQ(first, (std::vector<int32_t>{2, 4, 9, 11, 30, 31}));
  for (int row = 3; row <= 4; ++row) EXPECT_EQ(preview.Cells[std::size_t(row)][1].Used, 0);
  preview.NextPage();
  EXPECT_EQ(Page(), first);
}

TEST_F(PreviewLayoutTest, TheStartChannelMovesInStandardModeOnly) {
  Valid({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  preview.SetStartChannel(3);
  EXPECT_EQ(preview.StartChannel, 3);
  preview.SetCustomize(true);
  preview.SetStartChannel(7);
  EXPECT_EQ(preview.StartChannel, 3);
  // The standard grid is emptied before the rebuild, so any cell written by Rebuild in customised
  // mode would show up as used.
  preview.Cells = {};
  preview.Rebuild();  // customised: the standard cells stay as they are
  EXPECT_EQ(preview.Cells[1][1].Used, 0);
}

TEST_F(PreviewLayoutTest, ADimensionChangeLaysThePageOutAgain) {
  Valid({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  preview.SetStartChannel(1);
  preview.SetDimension(2);
  EXPECT_EQ(Page(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(preview.NextStartChannel, 5);
  // A dimension of 9 is held at 5; with ten valid channels the 5×5 grid then has ten cells in use,
  // not 25.
  preview.SetDimension(9);
  EXPECT_EQ(preview.Dimension, 5);
  EXPECT_EQ(preview.CellCount(), 10);
}

// Reset is checked on a cell of each grid and on the three settings, which all return to their
// defaults: interval 3, dimension 3, standard mode.
TEST(PreviewInfoReset, ClearsBothGridsAndTheSettings) {
  TPreviewInfo preview;
  preview.Cells[2][3] = {1, 7};
  preview.CustomCells[1][1] = {3, 0};
  preview.Interval = 9;
  preview.Dimension = 5;
  preview.Customize = 1;
  preview.Reset();
  EXPECT_EQ(preview.Cells[2][3], TPreviewLayoutCell{});
  EXPECT_EQ(preview.CustomCells[1][1], TPreviewCell{});
  EXPECT_EQ(preview.Interval, 3);
  EXPECT_EQ(preview.Dimension, 3);
  EXPECT_EQ(preview.Customize, 0);
}

}  // namespace
}  // namespace orvel
