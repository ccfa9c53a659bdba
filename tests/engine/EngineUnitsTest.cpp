// Pure rules of the engine: card identity, aspect fit, the broadcast
// landscape and the virtual card's tuner.
#include <gtest/gtest.h>

#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/card/CardIdentity.h"
#include "viewer/engine/devices/BroadcastLandscape.h"
#include "viewer/engine/devices/VirtualCard.h"
#include "viewer/engine/graph/FilterNameRules.h"

namespace orvel {
namespace {

TEST(CardIdentityTest, FamilyVendorAndChipFromTheFriendlyName) {
  struct Case {
    const char* name;
    const char* vendor;
    const char* chip;
    CardFamilyCode family;
  };
  const Case cases[] = {
      {"Philips 7134 Virtual Video Capture", "Philips", "7134", CardFamilyCode::Philips713x},
      {"SAA713x TV Card", "Philips", "713x", CardFamilyCode::Philips713x},  // "713" gives family 1, vendor from the family
      {"Conexant 2388x Video", "Conexant", "88X", CardFamilyCode::Conexant},
      {"Hauppauge WinTV 878 Capture", "Conexant", "878", CardFamilyCode::Conexant},
      {"Empia 2800 USB Grabber", "Empia", "2800", CardFamilyCode::Empia2800},
      {"Wis GO7007 Encoder", "Wis", "", CardFamilyCode::WisEncoder},
      {"USB 2821 Device", "Empia", "2821", CardFamilyCode::Empia28xx},
      {"Generic Webcam", "", "", CardFamilyCode::Other},
      // Names the V4L2 cards carry: the board name, the family from the driver.
      {"Hauppauge WinTV [bttv] Video Capture", "Conexant", "", CardFamilyCode::Conexant},
      {"Pinnacle PCTV 110i [saa7134] Video Capture", "Philips", "7134", CardFamilyCode::Philips713x},
      {"EasyCAP DC60 [em28xx] Video Capture", "Empia", "", CardFamilyCode::Empia28xx},
      {"vivid [vivid] Video Capture", "", "", CardFamilyCode::Other},
  };
  for (const Case& c : cases) {
    const CardIdentity id = IdentifyCard(QString::fromLatin1(c.name));
    EXPECT_EQ(id.family, c.family) << c.name;
    EXPECT_EQ(id.vendor, QLatin1String(c.vendor)) << c.name;
    EXPECT_EQ(id.chipModel, QLatin1String(c.chip)) << c.name;
  }
  EXPECT_EQ(IdentifyCard(QStringLiteral("vivid [vivid] Video Capture")).cardName, QStringLiteral("vivid [vivid]"));
  EXPECT_EQ(IdentifyCard(QStringLiteral("Philips 7134 Virtual Video Capture")).cardName,
            QStringLiteral("Philips 7134 Virtual"));
  EXPECT_TRUE(IdentifyCard(QStringLiteral("Generic Webcam")).cardName.isEmpty());
  EXPECT_EQ(VerifyCountFor(CardFamilyCode::Conexant), 3);
  EXPECT_EQ(VerifyCountFor(CardFamilyCode::Empia2800), 10);
  EXPECT_EQ(VerifyCountFor(CardFamilyCode::Philips713x), 1);
}

TEST(CardIdentityTest, DefaultDeviceIsTheFirstKnownCardElseZero) {
  EXPECT_EQ(DeviceSelector::DefaultVideoDeviceIndex({"Webcam", "USB 2820 Grabber", "Philips 7134"}), 1);
  EXPECT_EQ(DeviceSelector::DefaultVideoDeviceIndex({"Webcam", "Other"}), 0);
  EXPECT_EQ(DeviceSelector::DefaultVideoDeviceIndex({}), 0);
}

TEST(FilterNameRulesTest, DeinterlacerIsTheFirstDeviceNamingEitherComponent) {
  const FilterNameRule& rule = RuleFor(FilterRole::Deinterlacer);
  struct Case {
    QStringList names;
    int index;
  };
  const Case cases[] = {
      {{"Smart Tee", "Halvard Deinterlacer"}, 1},
      {{"halvard deinterlacer v2", "NORVIKDeinterlace Filter"}, 0},  // letter case ignored, first wins
      {{"Infinite Pin Tee Filter", "NORVIKDeinterlace Filter"}, 1},
      {{"Smart Tee", "Deinterlacer"}, -1},
      {{}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchRule(rule, c.names), c.index) << c.names.join(", ").toStdString();
}

TEST(BroadcastLandscapeTest, ParsesStationsAndSkipsBadLines) {
  const auto landscape = BroadcastLandscape::Parse(
      "# comment\n"
      "tv|48250000|PAL-B/G|Orvel Eins|ball|#1c3fa8|mono,stereo\n"
      "tv|67250000|NTSC-M|WORV 4|smpte|#000000|mono\n"
      "tv|notanumber|PAL-B/G|Broken|ball|#000000|mono\n"
      "tv|55250000|PAL-X|Unknown standard|ball|#000000|mono\n"
      "fm|98500000|90|Nordwelle\n"
      "fm|99000000|150|Too strong\n"
      "\n");
  ASSERT_EQ(landscape.TV().size(), 2u);
  EXPECT_EQ(landscape.TV()[0].name, "Orvel Eins");
  EXPECT_EQ(landscape.TV()[0].standard, kPAL_B | kPAL_G);
  EXPECT_EQ(landscape.TV()[0].colour, 0x1c3fa8u);
  EXPECT_EQ(landscape.TV()[0].soundModes, 0x3);
  EXPECT_EQ(landscape.TV()[1].standard, kNTSC_M);
  ASSERT_EQ(landscape.FM().size(), 1u);
  EXPECT_EQ(landscape.FM()[0].strength, 90);
  EXPECT_EQ(landscape.SkippedLines(), 3);
}

TEST(BroadcastLandscapeTest, ShippedLandscapeHasStationsOfBothPlans) {
  const QString path = QStringLiteral(ORVEL_TEST_LANDSCAPE);
  const auto landscape = BroadcastLandscape::Load(path);
  ASSERT_TRUE(landscape);
  EXPECT_EQ(landscape->SkippedLines(), 0);
  int pal = 0, ntsc = 0;
  for (const auto& s : landscape->TV()) (Is525LineStandard(s.standard) ? ntsc : pal)++;
  EXPECT_GE(pal, 3);
  EXPECT_GE(ntsc, 3);
  EXPECT_FALSE(landscape->FM().empty());
}

TEST(VirtualCardTest, PLLOffsetShrinksToZeroOnTheCarrierAndSnowBetweenStations) {
  VirtualCard card({}, BroadcastLandscape::Parse("tv|48250000|PAL-B/G|One|ball|#102030|mono\n"));
  struct Case {
    int frequency;
    bool locked;
    int pll;
  };
  const Case cases[] = {
      {48250000, true, 0},  {48500000, true, 1},   {47750000, true, -2},
      {49250000, true, 4},  {49300000, false, 0},  {60000000, false, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(card.SetFrequency(c.frequency));
    const VirtualSignal s = card.Signal();
    EXPECT_EQ(s.locked, c.locked) << c.frequency;
    EXPECT_EQ(s.pllOffset, c.pll) << c.frequency;
    EXPECT_EQ(card.Picture().pattern, c.locked ? "ball" : "snow") << c.frequency;
  }
  EXPECT_FALSE(card.SetFrequency(10000000));  // below the tuner's range
  ASSERT_TRUE(card.SetFrequency(48250000));
  card.SetVideoInput(kVideoComposite);
  EXPECT_EQ(card.Picture().text, "Composite");
}

}  // namespace
}  // namespace orvel
