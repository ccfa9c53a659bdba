// The arithmetic and rules of the four channel dialogs, without a screen.
#include "viewer/channels/ChannelDialogModels.h"

#include "shared/platform/Clock.h"
#include "tests/channels/FakeTuner.h"
#include "tests/support/TestSupport.h"
#include "viewer/channels/ChannelInfo.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::FakeTuner;

// Hz become MHz with the fraction trimmed of trailing zeros but always at least one digit. So
// 100000000 gives "100.0", 500000 gives "0.5" and 99012345 keeps all six digits.
TEST(FrequencyText, MegahertzAndTheDigitsBelowWithoutTrailingZeros) {
  const struct {
    int32_t hz;
    const char* text;
  } cases[] = {
      {55250000, "55.25"},  {892250000, "892.25"}, {100000000, "100.0"}, {87900000, "87.9"},
      {107500000, "107.5"}, {48250000, "48.25"},   {1000000, "1.0"},     {99012345, "99.012345"},
      {500000, "0.5"},      {175250001, "175.250001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hz);
    EXPECT_EQ(FrequencyText(c.hz), QString::fromLatin1(c.text));
  }
}

// The slider counts the offset from the table frequency in 50 kHz steps: 2 MHz above is 40.
// Partial steps go towards zero, so −30 kHz gives 0 and −50 kHz gives −1. The result is clamped to
// ±125.
TEST(FineTuneModel, SliderStartsAtTheOffsetFromTheTableFrequencyWithinItsLimits) {
  const struct {
    int32_t frequency;
    int32_t defaultFrequency;
    int slider;
  } cases[] = {
      {57250000, 55250000, 40},     // 2 MHz above
      {55250000, 55250000, 0},      //
      {55200000, 55250000, -1},     // one step below
      {55220000, 55250000, 0},      // less than a step: towards zero
      {65250000, 55250000, 125},    // 10 MHz away: the limit
      {45250000, 55250000, -125},   //
      {2100000000, 45250000, 125},  // far away: no overflow
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frequency);
    EXPECT_EQ(FineTuneModel(c.frequency, c.defaultFrequency, nullptr).SliderStart(), c.slider);
  }
}

// Position 41 makes Chosen the table frequency plus 41 × 50 kHz, which is 57.30 MHz. The tuner is
// tuned at once, without muting, and Accept returns that frequency.
TEST(FineTuneModel, SlidingTunesLiveAndOkKeepsTheChosenFrequency) {
  FakeTuner tuner;
  FineTuneModel model(57250000, 55250000, &tuner);
  ASSERT_TRUE(model.CanShow());
  EXPECT_EQ(model.Text(), QStringLiteral("57.25"));
  model.MoveSlider(41);
  EXPECT_EQ(model.Chosen, 55250000 + 2050000);
  EXPECT_EQ(tuner.calls, QStringList{QStringLiteral("tune 57300000")});  // no mute around it
  EXPECT_EQ(model.Text(), QStringLiteral("57.3"));
  EXPECT_EQ(model.Accept(), 57300000);
}

// Without a move, Accept returns the frequency passed in and tunes nothing. Cancel after a move
// retunes the original. Position −3 is 55.25 − 0.15 = 55.10 MHz, then 57.25 MHz is tuned again.
TEST(FineTuneModel, OkWithoutSlidingKeepsTheOldFrequencyAndCancelTunesItBack) {
  FakeTuner tuner;
  {
    FineTuneModel model(57250000, 55250000, &tuner);
    EXPECT_EQ(model.Accept(), 57250000);
    EXPECT_TRUE(tuner.calls.isEmpty());
  }
  {
    FineTuneModel model(57250000, 55250000, &tuner);
    model.MoveSlider(-3);
    model.Cancel();
    EXPECT_EQ(tuner.calls, (QStringList{QStringLiteral("tune 55100000"), QStringLiteral("tune 57250000")}));
  }
  {
    // Default (position 0) then OK stores the table frequency.
    FineTuneModel model(57250000, 55250000, &tuner);
    model.MoveSlider(0);
    EXPECT_EQ(model.Accept(), 55250000);
  }
}

// A zero frequency or a negative table frequency means there is nothing to fine-tune.
TEST(FineTuneModel, AnEmptyRecordShowsNothing) {
  EXPECT_FALSE(FineTuneModel(0, 0, nullptr).CanShow());
  EXPECT_FALSE(FineTuneModel(55250000, -1, nullptr).CanShow());
}

class ChannelDialogStoreTest : public ::testing::Test {
 protected:
  // The folder and clock are declared before store, so they are constructed before the store that
  // uses them.
  ChannelDialogStoreTest() : store(clock, folder.path()) {}
  test::TempProgramFolder folder;
  ManualClock clock;
  TChannelInfo store;
};

// The first slot with Valid 0 is offered. When every slot is taken, slot 1 is offered.
TEST_F(ChannelDialogStoreTest, MemoryDialogOffersTheFirstFreeSlotOrSlotOne) {
  MemoryChannelModel model(store);
  for (int i = 1; i <= kMemoryChannelCount; ++i) store.Memory[std::size_t(i)].Valid = 0;
  EXPECT_EQ(model.FirstFreeSlot(), 1);
  for (int i = 1; i <= 3; ++i) store.Memory[std::size_t(i)].Valid = 1;
  EXPECT_EQ(model.FirstFreeSlot(), 4);
  for (int i = 1; i <= kMemoryChannelCount; ++i) store.Memory[std::size_t(i)].Valid = 1;
  EXPECT_EQ(model.FirstFreeSlot(), 1);
}

// Only the antenna or cable group stores a record. The record is Valid 1, source 0 for antenna or
// 1 for cable, the current TV channel and the name. Other groups return false and leave the slot
// as it was. Slots outside 1 to 50 are refused.
TEST_F(ChannelDialogStoreTest, MemoryDialogStoresTheCurrentChannelOfTheAntennaOrCableGroupOnly) {
  const struct {
    uint8_t group;
    bool stored;
    uint8_t source;
  } cases[] = {
      {kGroupAntenna, true, 0}, {kGroupCable, true, 1}, {kGroupMemory, false, 0}, {kGroupFM, false, 0},
      {kGroupNone, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.group));
    store.ResetMemoryChannels();
    store.Group = c.group;
    store.TVChannel = 9;
    const TMemoryChannelRecord before = store.Memory[50];
    MemoryChannelModel model(store);
    EXPECT_EQ(model.Store(50, QStringLiteral("News")), c.stored);
    if (c.stored) {
      EXPECT_EQ(store.Memory[50], (TMemoryChannelRecord{1, c.source, 9, QStringLiteral("News")}));
    } else {
      EXPECT_EQ(store.Memory[50], before);
    }
  }
  store.Group = kGroupAntenna;
  EXPECT_FALSE(MemoryChannelModel(store).Store(0, QString()));
  EXPECT_FALSE(MemoryChannelModel(store).Store(51, QString()));
}

// The first free preset is the lowest one whose frequency is 0, and storing preset 7 moves it on
// to 9. A zero frequency neither shows the dialog nor stores anything.
TEST_F(ChannelDialogStoreTest, FMDialogOffersTheFirstEmptyPresetAndStoresFrequencyAndName) {
  FMPresetModel model(store, 98500000);
  ASSERT_TRUE(model.CanShow());
  EXPECT_EQ(model.Text(), QStringLiteral("98.5"));
  EXPECT_EQ(model.FirstFreePreset(), 1);  // every preset holds a frequency after a reset
  store.FM[7].Frequency = 0;
  store.FM[9].Frequency = 0;
  EXPECT_EQ(model.FirstFreePreset(), 7);
  ASSERT_TRUE(model.Store(7, QString()));
  EXPECT_EQ(store.FM[7], (TFMMemoryChannelRecord{98500000, QString()}));
  EXPECT_EQ(model.FirstFreePreset(), 9);
  EXPECT_FALSE(FMPresetModel(store, 0).CanShow());
  EXPECT_FALSE(FMPresetModel(store, 0).Store(9, QStringLiteral("x")));
  EXPECT_EQ(store.FM[9].Frequency, 0);
}

// For sources 2 to 5 the list position is the source minus one, and an empty cell starts at
// position 0 with current channel 9. The channel spin is enabled only for tuner entries. A cell
// channel of 0 is shown as 1. A camera cell on a device without a camera falls back to position 0.
TEST(VideoSourceModel, StartsFromTheCellOrFromTheCurrentChannel) {
  const struct {
    TPreviewCell cell;
    bool camera;
    int selected;
    int32_t channel;
    bool channelEnabled;
  } cases[] = {
      {{0, 0}, false, 0, 9, true},    // empty cell while channel 9 is current
      {{2, 17}, false, 1, 17, true},  // cable 17
      {{3, 5}, false, 2, 5, false},   // composite
      {{4, 0}, false, 3, 1, false},   // S-Video; the spin cannot show 0
      {{5, 0}, true, 4, 1, false},    // camera
      {{5, 0}, false, 0, 1, true},    // camera on a device without it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell.Source);
    VideoSourceModel model(c.cell, 9, c.camera);
    EXPECT_EQ(model.Items().size(), c.camera ? 5 : 4);
    EXPECT_EQ(model.Selected(), c.selected);
    EXPECT_EQ(model.ChannelNumber(), c.channel);
    EXPECT_EQ(model.ChannelEnabled(), c.channelEnabled);
  }
}

// The result source is the list position plus one. The channel is kept even when the camera entry
// disables the spin. Channel numbers above kTVChannelCount are clamped down to it.
TEST(VideoSourceModel, OkGivesTheListPositionPlusOneAndTheChannel) {
  VideoSourceModel model(TPreviewCell{}, 9, true);
  model.Select(1);
  model.SetChannelNumber(33);
  EXPECT_EQ(model.Result(), (TPreviewCell{2, 33}));
  model.Select(4);
  EXPECT_FALSE(model.ChannelEnabled());
  EXPECT_EQ(model.Result(), (TPreviewCell{5, 33}));
  model.SetChannelNumber(500);
  EXPECT_EQ(model.ChannelNumber(), kTVChannelCount);
}

}  // namespace
}  // namespace orvel
