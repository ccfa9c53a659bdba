/*
 * Checks how TOEMInfo builds its product texts, device names and flags from a PInfo.cfg file in a
 * program folder, or from a list of lines, and which defaults apply for each ProgramKind. Load
 * reads the folder, FromLines takes lines directly, and SplitTextLines does the line breaking.
 * InitOEMInfo fills the single record that OEMInfo returns. The tests pin a threshold: five lines
 * leave every default, six replace the texts, and lines from the seventh on fill the device names
 * in order.
 */
#include "shared/OEMInfo.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using test::TempProgramFolder;

// Both program kinds share these expectations: the six texts keep their defaults and the four
// video-side device names stay empty. The audio device default differs by kind, so each test
// checks it separately.
void ExpectTextDefaults(const TOEMInfo& info) {
  EXPECT_EQ(info.ProductName, QStringLiteral("Orvel Tervo"));
  EXPECT_EQ(info.CompanyName, QStringLiteral("Orvel"));
  EXPECT_EQ(info.NoticeText, QString::fromUtf8(kDefaultNoticeText));
  EXPECT_EQ(info.VersionText, QStringLiteral("V 1.0 "));
  EXPECT_EQ(info.WebAddress, QString::fromUtf8(kDefaultWebAddress));
  EXPECT_EQ(info.SupportAddress, QString::fromUtf8(kDefaultSupportAddress));
  EXPECT_TRUE(info.VideoDeviceName.isEmpty());
  EXPECT_TRUE(info.CrossbarName.isEmpty());
  EXPECT_TRUE(info.TunerName.isEmpty());
  EXPECT_TRUE(info.TVAudioName.isEmpty());
}

// A fresh TempProgramFolder has no PInfo.cfg, so Load falls back entirely to defaults. The viewer
// and agent then differ in the audio device name, which the agent leaves empty.
TEST(OEMInfoTest, DefaultsWithoutAFile) {
  TempProgramFolder folder;
  const TOEMInfo viewer = TOEMInfo::Load(folder.path(), ProgramKind::Viewer);
  ExpectTextDefaults(viewer);
  EXPECT_EQ(viewer.AudioDeviceName, QStringLiteral("713x BDA Analog Audio Capture"));
  EXPECT_FALSE(viewer.HasTitleBitmap);
  // For the viewer, HasFM and PauseOnTune come from compile-time constants, and the next checks
  // also pin those constants to false.
  EXPECT_EQ(viewer.HasFM, kViewerHasFM);
  EXPECT_EQ(viewer.PauseOnTune, kViewerPauseOnTune);
  EXPECT_FALSE(viewer.HasFM);  // the product build has no FM radio
  EXPECT_FALSE(viewer.PauseOnTune);

  const TOEMInfo agent = TOEMInfo::Load(folder.path(), ProgramKind::Agent);
  ExpectTextDefaults(agent);
  EXPECT_TRUE(agent.AudioDeviceName.isEmpty());
  EXPECT_FALSE(agent.HasFM);
  EXPECT_FALSE(agent.PauseOnTune);
}

TEST(OEMInfoTest, FiveLinesAreTreatedLikeAMissingFile) {
  TempProgramFolder folder;
  // Five CRLF-terminated lines are one short of the six texts, so none of them is used.
  folder.write(QStringLiteral("PInfo.cfg"), "P\r\nC\r\nN\r\nV\r\nW\r\n");
  const TOEMInfo info = TOEMInfo::Load(folder.path(), ProgramKind::Viewer);
  ExpectTextDefaults(info);
  EXPECT_EQ(info.AudioDeviceName, QStringLiteral("713x BDA Analog Audio Capture"));
}

TEST(OEMInfoTest, SixLinesReplaceTheSixTextsOnly) {
  TempProgramFolder folder;
  // The last line has no line break but still counts as the sixth. The device names and the audio
  // default stay untouched.
  folder.write(QStringLiteral("PInfo.cfg"), "Acme TV\r\nAcme\r\n(c) Acme\r\nV 2.1\r\nhttps://acme.example/\r\nhelp@acme.example");
  const TOEMInfo info = TOEMInfo::Load(folder.path(), ProgramKind::Viewer);
  EXPECT_EQ(info.ProductName, QStringLiteral("Acme TV"));
  EXPECT_EQ(info.CompanyName, QStringLiteral("Acme"));
  EXPECT_EQ(info.NoticeText, QStringLiteral("(c) Acme"));
  EXPECT_EQ(info.VersionText, QStringLiteral("V 2.1"));
  EXPECT_EQ(info.WebAddress, QStringLiteral("https://acme.example/"));
  EXPECT_EQ(info.SupportAddress, QStringLiteral("help@acme.example"));
  EXPECT_TRUE(info.VideoDeviceName.isEmpty());
  EXPECT_TRUE(info.TunerName.isEmpty());
  EXPECT_EQ(info.AudioDeviceName, QStringLiteral("713x BDA Analog Audio Capture"));
}

TEST(OEMInfoTest, ElevenLinesAlsoReplaceTheDeviceNames) {
  TempProgramFolder folder;
  // Thirteen lines are given. Lines seven to eleven fill the five device names in order, and lines
  // after the eleventh are ignored. Line eleven sets the audio device for the agent too, even
  // though the agent's default is empty.
  folder.write(QStringLiteral("PInfo.cfg"), "P\nC\nN\nV\nW\nS\nvideo0\nxbar\ntuner\ntvaudio\nhw:1\nextra 12\nextra 13\n");
  for (ProgramKind kind : {ProgramKind::Viewer, ProgramKind::Agent}) {
    const TOEMInfo info = TOEMInfo::Load(folder.path(), kind);
    EXPECT_EQ(info.ProductName, QStringLiteral("P"));
    EXPECT_EQ(info.SupportAddress, QStringLiteral("S"));
    EXPECT_EQ(info.VideoDeviceName, QStringLiteral("video0"));
    EXPECT_EQ(info.CrossbarName, QStringLiteral("xbar"));
    EXPECT_EQ(info.TunerName, QStringLiteral("tuner"));
    EXPECT_EQ(info.TVAudioName, QStringLiteral("tvaudio"));
    EXPECT_EQ(info.AudioDeviceName, QStringLiteral("hw:1"));
  }
}

TEST(OEMInfoTest, EightLinesReplaceTwoDeviceNames) {
  // FromLines bypasses the file and the splitting. With eight lines only the first two device
  // names are set, and the audio default remains.
  const TOEMInfo info = TOEMInfo::FromLines({"P", "C", "N", "V", "W", "S", "video0", "xbar"}, ProgramKind::Viewer);
  EXPECT_EQ(info.VideoDeviceName, QStringLiteral("video0"));
  EXPECT_EQ(info.CrossbarName, QStringLiteral("xbar"));
  EXPECT_TRUE(info.TunerName.isEmpty());
  EXPECT_EQ(info.AudioDeviceName, QStringLiteral("713x BDA Analog Audio Capture"));
}

TEST(OEMInfoTest, EmptyLinesCountAsLines) {
  TempProgramFolder folder;
  // Six bare line feeds give six empty lines, so the texts become empty instead of falling back to
  // defaults.
  folder.write(QStringLiteral("PInfo.cfg"), "\n\n\n\n\n\n");
  const TOEMInfo info = TOEMInfo::Load(folder.path(), ProgramKind::Viewer);
  EXPECT_TRUE(info.ProductName.isEmpty());
  EXPECT_TRUE(info.VersionText.isEmpty());
}

// Lines break on CRLF, a lone CR or LF. A single trailing break adds no empty line, but an empty
// line between two breaks is kept. A leading byte-order mark is dropped, and the rest is decoded
// as UTF-8.
TEST(OEMInfoTest, LinesSplitLikeAStringList) {
  EXPECT_EQ(SplitTextLines(""), QStringList());
  EXPECT_EQ(SplitTextLines("a"), QStringList({"a"}));
  EXPECT_EQ(SplitTextLines("a\n"), QStringList({"a"}));
  EXPECT_EQ(SplitTextLines("a\r\nb\rc\n\nd"), QStringList({"a", "b", "c", "", "d"}));
  EXPECT_EQ(SplitTextLines("\xEF\xBB\xBF" "x\r\n"), QStringList({"x"}));
  EXPECT_EQ(SplitTextLines("\xC3\xA4"), QStringList({QString::fromUtf8("\xC3\xA4")}));
}

TEST(OEMInfoTest, TitleBitmapIsDetected) {
  TempProgramFolder folder;
  // Only the presence of the bitmap file matters; two bytes are enough to set HasTitleBitmap.
  folder.write(QStringLiteral("QelTitle.bmp"), "BM");
  EXPECT_TRUE(TOEMInfo::Load(folder.path(), ProgramKind::Viewer).HasTitleBitmap);
}

TEST(OEMInfoTest, GarbageNeverCrashes) {
  TempProgramFolder folder;
  QByteArray garbage;
  // Because 37 is odd, this produces 5000 bytes that cycle through every byte value, including
  // zeros and invalid UTF-8. The only requirement is that Load returns with ProductName not null.
  for (int i = 0; i < 5000; ++i) garbage.append(static_cast<char>((i * 37) & 0xFF));
  folder.write(QStringLiteral("PInfo.cfg"), garbage);
  const TOEMInfo info = TOEMInfo::Load(folder.path(), ProgramKind::Viewer);
  EXPECT_FALSE(info.ProductName.isNull());
}

TEST(OEMInfoTest, TheProgramRecordIsLoadedOnce) {
  TempProgramFolder folder;
  folder.write(QStringLiteral("PInfo.cfg"), "P\nC\nN\nV\nW\nS\n");
  // InitOEMInfo replaces the record that OEMInfo returns. A second call with another kind and an
  // explicit folder reloads it, as the changed audio name shows.
  InitOEMInfo(ProgramKind::Agent);  // from the program folder
  EXPECT_EQ(OEMInfo().ProductName, QStringLiteral("P"));
  EXPECT_TRUE(OEMInfo().AudioDeviceName.isEmpty());
  InitOEMInfo(ProgramKind::Viewer, folder.path());
  EXPECT_EQ(OEMInfo().AudioDeviceName, QStringLiteral("713x BDA Analog Audio Capture"));
}

}  // namespace
}  // namespace orvel
