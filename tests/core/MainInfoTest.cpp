/*
 * Tests TMainInfo: construction and Reset give the default settings while leaving the viewer state
 * alone; IdentifyCard maps a capture card's name to its vendor, model and family and passes the
 * family's verify count to a bound channel store; and the mixing-renderer test keeps the answer of
 * whatever capability it is given.
 */
#include "viewer/core/MainInfo.h"

#include "shared/platform/Clock.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/RendererCapability.h"

#include <gtest/gtest.h>

namespace orvel::viewer {
namespace {

const QString kDocuments = QStringLiteral("/home/user/Documents/");

// Reset brings every setting back to its default, with both folders reset to the documents path
// passed to the constructor, but it leaves State as it was.
TEST(MainInfo, CreationAndResetGiveTheDefaults) {
  TMainInfo info(kDocuments);
  EXPECT_EQ(info.State, vsIdle);
  EXPECT_TRUE(info.FMAllowed);
  EXPECT_TRUE(info.TimeShiftEnabled);
  EXPECT_EQ(info.CardVendors, QStringList({"Philips", "Conexant", "Empia", "Wis"}));
  EXPECT_EQ(info.CardModels.size(), 12);

  info.ResumeFM = info.AlwaysOnTop = info.PlayGivenFile = true;
  info.CardFamily = CardFamilyCode::Conexant;
  info.SleepMinutes = 90;
  info.MPEG4Codec = 0;
  info.VideoFolder = QStringLiteral("/tmp");
  info.GivenFile = QStringLiteral("/tmp/a.mpg");
  info.Saturation = 40;
  info.State = vsLive;
  info.Reset();
  EXPECT_FALSE(info.ResumeFM || info.AlwaysOnTop || info.PlayGivenFile);
  EXPECT_EQ(info.CardFamily, CardFamilyCode::Other);
  EXPECT_EQ(info.SleepMinutes, 30);
  EXPECT_EQ(info.MPEG4Codec, 2);
  EXPECT_EQ(info.VideoFolder, kDocuments);
  EXPECT_EQ(info.AudioFolder, kDocuments);
  EXPECT_EQ(info.ReservedName, QStringLiteral("capture"));
  EXPECT_TRUE(info.GivenFile.isEmpty());
  EXPECT_EQ(info.Saturation, -1);
  EXPECT_EQ(info.State, vsLive);  // the state is not a setting
}

TEST(MainInfo, IdentifyCardFindsVendorModelAndFamily) {
  struct Case {
    const char* name;
    const char* vendor;
    const char* model;
    CardFamilyCode family;
    int verifyCount;
  };
  // Each card name maps to a vendor, model, family and scan verify count; a name with no known
  // vendor gives empty strings, the Other family and a count of 1.
  const Case cases[] = {
      {"Philips SAA7134, Analog Capture", "Philips", "7134", CardFamilyCode::Philips713x, 1},
      {"SAA713X BDA Analog Capture", "Philips", "713x", CardFamilyCode::Philips713x, 1},
      {"Conexant 2388x Video Capture", "Conexant", "88X", CardFamilyCode::Conexant, 3},
      {"BT878 Video Capture", "Conexant", "878", CardFamilyCode::Conexant, 3},
      {"USB 2800 Device", "Empia", "2800", CardFamilyCode::Empia2800, 10},
      {"EMPIA 2821 Capture", "Empia", "2821", CardFamilyCode::Empia28xx, 3},
      {"WIS GO7007 Capture", "Wis", "", CardFamilyCode::WisEncoder, 1},
      {"Virtual TV Card", "", "", CardFamilyCode::Other, 1},
  };
  ManualClock clock;
  // The channel store gets an empty folder path; this test only reads the verify count and card
  // family that IdentifyCard writes into it.
  TChannelInfo channels(clock, QString());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMainInfo info(kDocuments, &channels);
    std::vector<bool> vendorControl;
    // The vendor-control callback is called once with false for every card; only the Empia2800
    // family is then called a second time with true.
    info.OnVendorControl = [&](bool create) { vendorControl.push_back(create); };
    info.IdentifyCard(QString::fromLatin1(c.name));
    EXPECT_EQ(info.CardVendor, QString::fromLatin1(c.vendor));
    EXPECT_EQ(info.CardModel, QString::fromLatin1(c.model));
    EXPECT_EQ(info.CardFamily, c.family);
    EXPECT_EQ(info.IsWisCard, c.family == CardFamilyCode::WisEncoder);
    // Only the Conexant family and both Empia families require a restart after a standard change.
    EXPECT_EQ(info.RestartAfterStandardChange(), c.family == CardFamilyCode::Conexant ||
                                                   c.family == CardFamilyCode::Empia2800 ||
                                                   c.family == CardFamilyCode::Empia28xx);
    EXPECT_EQ(channels.VerifyCount, c.verifyCount);
    EXPECT_EQ(channels.CardFamily, c.family);
    const std::vector<bool> expected = c.family == CardFamilyCode::Empia2800 ? std::vector<bool>{false, true} : std::vector<bool>{false};
    EXPECT_EQ(vendorControl, expected);
  }
}

class FakeRenderer final : public RendererCapability {
 public:
  explicit FakeRenderer(bool available) : available_(available) {}
  bool MixingRendererAvailable() const override { return available_; }

 private:
  bool available_;
};

// Each call stores the answer of the renderer it is given, so a later false overwrites an earlier
// true.
TEST(MainInfo, RendererTestStoresTheAnswer) {
  TMainInfo info(kDocuments);
  info.TestVMR9(FakeRenderer(true));
  EXPECT_TRUE(info.VMR9Available);
  info.TestVMR9(FakeRenderer(false));
  EXPECT_FALSE(info.VMR9Available);
}

}  // namespace
}  // namespace orvel::viewer
