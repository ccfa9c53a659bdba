/*
 * Checks how the main settings file loads and saves against byte layouts the test writes itself
 * through ByteFixture. The fixture binds a MainSettingsFile to a temporary program folder, a
 * TMainInfo and fake capture, mixer, language and aspect participants. It records each folder
 * check, warning code and warning text through the file's callbacks. Loads are checked for what
 * each stored value turns into. Damaged files must give one warning, defaults and removal of the
 * file. Saves must give the exact default bytes and a faithful round trip, and a failed write must
 * leave the previous file unchanged.
 */
#include "viewer/core/MainSettingsFile.h"

#include "tests/core/ByteFixture.h"
#include "tests/core/FakeParticipants.h"
#include "tests/core/WriteFailure.h"
#include "tests/support/TestSupport.h"
#include "viewer/core/MainInfo.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvel::viewer {
namespace {

using test::ByteFixture;

// Default video and audio folder: it is handed to TMainInfo and expected back whenever a stored
// folder fails the folder check.
const QString kUserDocuments = QStringLiteral("/home/user/Documents/");

// The values of a main settings file, written out field by field by the
// test itself. Defaults are what a save of the program's defaults holds.
struct MainFileValues {
  // The first and last ints frame the record; the damaged-file test moves each off by a little and
  // expects the load to refuse the file.
  int32_t signature = 4505;
  int32_t alwaysOnTop = 0, pip = 0, resumeFM = 0, noOverlay = 0, reserved = 0;
  int32_t mpeg4 = 2;
  // Each string is written as a 4-byte length followed by its bytes, which the length offset in
  // the damaged-file test counts on.
  QByteArray videoFolder = kUserDocuments.toUtf8(), audioFolder = kUserDocuments.toUtf8(), reservedName = "capture";
  // In the load test the first of these becomes Brightness, the second Contrast and the last
  // Sharpness.
  int32_t picture[5] = {-1, -1, -1, -1, -1};
  QByteArray language = "English";
  int32_t playbackLine = 0, recordLine = 0, recordLevel = 45875;
  int32_t videoDevice = 0, colorFormat = 1, audioDevice = -1, audioFormat = 0, audioInput = -1;
  int32_t audioOption = 0, captureFormat = 1, audioFileFormat = 0;
  int32_t width = 640, height = 480, bitRate = 4000, frameRate = 5, quality = 0;
  int32_t dateTimeName = 1;
  QByteArray baseName = "capture";
  int32_t timeLimitOn = 0, timeLimit = 60, saveTimeShift = 0, highQuality = 1;
  int32_t aspect = 0;
  int32_t end = 4359;

  // Writes the fields in file order: seven flag and codec ints, three strings, five picture
  // values, the language and three mixer values, fourteen capture ints, the base name, then the
  // time limit, preview, aspect and end ints.
  QByteArray bytes() const {
    ByteFixture f;
    f.Ints({signature, alwaysOnTop, pip, resumeFM, noOverlay, reserved, mpeg4});
    f.Str(videoFolder).Str(audioFolder).Str(reservedName);
    for (int32_t v : picture) f.Int(v);
    f.Str(language).Ints({playbackLine, recordLine, recordLevel});
    f.Ints({videoDevice, colorFormat, audioDevice, audioFormat, audioInput, audioOption, captureFormat,
            audioFileFormat, width, height, bitRate, frameRate, quality, dateTimeName});
    f.Str(baseName).Ints({timeLimitOn, timeLimit, saveTimeShift, highQuality, aspect, end});
    return f.bytes();
  }
};

class MainSettingsFileTest : public ::testing::Test {
 protected:
  // main, capture, mixer, language and aspect are declared before file, so they already exist when
  // file's constructor receives them; keep that member order.
  MainSettingsFileTest()
      : main(kUserDocuments), file(folder.path(), main, capture, mixer, language, aspect) {
    // Accepts every folder except one with cdrom in its path, so a test can make exactly one
    // stored folder unusable and see the order in which the loader asks.
    file.FolderCheck = [this](const QString& f) {
      checkedFolders << f;
      return !f.contains("cdrom");
    };
    file.OnWarning = [this](WarningCode code) { warnings.push_back(code); };
    file.OnWarningText = [this](const QString& t) { texts << t; };
  }

  QString Path() const { return folder.file("QelMIRA.cfg"); }

  test::TempProgramFolder folder;
  TMainInfo main;
  test::FakeCapture capture;
  test::FakeMixer mixer;
  test::FakeLanguage language;
  test::FakeAspect aspect;
  MainSettingsFile file;
  QStringList checkedFolders;
  std::vector<WarningCode> warnings;
  QStringList texts;
};

// The hex form with spaces makes a failing comparison point at the differing byte.
TEST_F(MainSettingsFileTest, SavingTheDefaultsWritesTheExpectedBytes) {
  ASSERT_TRUE(file.SaveMainSettings());
  EXPECT_EQ(folder.read("QelMIRA.cfg").toHex(' '), MainFileValues{}.bytes().toHex(' '));
}

TEST_F(MainSettingsFileTest, LoadingAppliesEveryValueAndItsReadingRule) {
  MainFileValues v;
  // A pip of -7 checks that any nonzero flag reads as true, not only 1.
  v.alwaysOnTop = 1, v.pip = -7, v.resumeFM = 1, v.noOverlay = 1, v.reserved = 1, v.mpeg4 = 0;
  // The empty reserved name is expected to leave ReservedName at capture rather than be taken
  // over.
  v.videoFolder = "/media/video/", v.audioFolder = "/mnt/cdrom/audio/", v.reservedName = "";
  v.picture[0] = 50, v.picture[4] = 100;
  v.language = "Deutsch", v.playbackLine = 2, v.recordLine = 3, v.recordLevel = 70000;
  // Worked rules: videoDevice -3 becomes index 0 and audioInput -1 becomes 0, as the expected
  // record below holds.
  v.videoDevice = -3, v.colorFormat = 2, v.audioDevice = 1, v.audioInput = -1;
  // Only the low byte is kept: 0x102 reads as 2 and -1 as 255.
  v.audioOption = 0x102, v.captureFormat = -1, v.audioFileFormat = 1;
  // A zero size and bit rate read as 320 by 240 and 2000, and a negative frame rate reads as 0.
  v.width = 0, v.height = 0, v.bitRate = 0, v.frameRate = -2, v.quality = 3;
  // An empty base name reads as capture, and a time limit of 5 is raised to 10.
  v.dateTimeName = 0, v.baseName = "", v.timeLimitOn = 1, v.timeLimit = 5, v.saveTimeShift = 1;
  v.highQuality = 0, v.aspect = 2;
  folder.write("QelMIRA.cfg", v.bytes());

  ASSERT_TRUE(file.LoadMainSettings());
  // The unusable audio folder falls back silently; no warning is raised for it.
  EXPECT_TRUE(warnings.empty());
  EXPECT_TRUE(main.AlwaysOnTop);
  EXPECT_TRUE(main.PictureInPicture);  // any nonzero is true
  EXPECT_TRUE(main.ResumeFM && main.NoOverlay && main.ReservedFlag);
  EXPECT_EQ(main.MPEG4Codec, 0);
  EXPECT_EQ(main.VideoFolder, QStringLiteral("/media/video/"));
  EXPECT_EQ(main.AudioFolder, kUserDocuments);  // the stored one is not usable
  // Both stored folders go through the check, video first.
  EXPECT_EQ(checkedFolders, QStringList({"/media/video/", "/mnt/cdrom/audio/"}));
  EXPECT_EQ(main.ReservedName, QStringLiteral("capture"));
  EXPECT_EQ(main.Brightness, 50);
  EXPECT_EQ(main.Contrast, -1);
  EXPECT_EQ(main.Sharpness, 100);
  EXPECT_EQ(language.selected, QStringList({"Deutsch"}));
  EXPECT_EQ(mixer.playback, 2);
  EXPECT_EQ(mixer.record, 3);
  // A stored level of 70000 reaches the mixer as 65536.
  EXPECT_EQ(mixer.level, 65536);
  EXPECT_EQ(aspect.mode, 2);

  StoredCaptureSettings expected;
  expected.VideoDeviceIndex = 0;
  expected.ColorFormat = 2;
  expected.AudioDeviceIndex = 1;
  expected.AudioFormatIndex = 0;
  expected.AudioInputIndex = 0;
  expected.AudioOption = 2;  // low byte
  expected.CaptureFormat = 255;
  expected.AudioFileFormat = 1;
  expected.CaptureWidth = 320;
  expected.CaptureHeight = 240;
  expected.BitRate = 2000;
  expected.FrameRate = 0;
  expected.CaptureQuality = 3;
  expected.DateTimeFileName = false;
  expected.BaseFileName = QStringLiteral("capture");
  expected.TimeLimitEnabled = true;
  expected.TimeLimit = 10;
  expected.SaveTimeShift = true;
  expected.HighQualityPreview = false;
  EXPECT_EQ(capture.settings, expected);
  // A readable file sets the capture settings directly; the capture defaults are not loaded.
  EXPECT_EQ(capture.defaultsLoaded, 0);
}

// Nothing is passed to the language participant when the stored name is empty.
TEST_F(MainSettingsFileTest, AnEmptyLanguageKeepsTheCurrentOne) {
  MainFileValues v;
  v.language = "";
  folder.write("QelMIRA.cfg", v.bytes());
  ASSERT_TRUE(file.LoadMainSettings());
  EXPECT_TRUE(language.selected.isEmpty());
}

TEST_F(MainSettingsFileTest, DamagedFilesGiveWarningDefaultsAndAreRemoved) {
  MainFileValues good;
  good.alwaysOnTop = 1;
  good.width = 100;
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // Each damaged variant starts from a record with AlwaysOnTop set and a width of 100, so
  // AlwaysOnTop false and width 640 afterwards show that none of it was applied.
  MainFileValues wrongSignature = good, wrongEnd = good, longString = good, negativeString = good;
  wrongSignature.signature = 4500;
  wrongEnd.end = 4358;
  // One byte over the 512 bytes a string field may hold.
  longString.reservedName = QByteArray(513, 'x');
  negativeString.language = "";
  QByteArray negative = negativeString.bytes();
  // The language length field follows the 5 picture values.
  const int languageLengthAt = 4 * 7 + (4 + good.videoFolder.size()) * 2 + 4 + 7 + 4 * 5;
  // With both folders at kUserDocuments (21 bytes) the offset is 28 + 2 × 25 + 11 + 20 = 109; the
  // empty language leaves no bytes after its length, so writing -1 there shifts nothing.
  negative.replace(languageLengthAt, 4, ByteFixture().Int(-1).bytes());
  // Each case breaks the file in a different place: after 4 bytes, in either marker, in a string
  // length, or one byte short of the end marker.
  const Case cases[] = {
      {"ends after the signature", ByteFixture().Int(4505).bytes()},
      {"wrong signature", wrongSignature.bytes()},
      {"wrong end marker", wrongEnd.bytes()},
      {"string of 513 bytes", longString.bytes()},
      {"negative string length", negative},
      {"cut before the end marker", good.bytes().chopped(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    warnings.clear();
    // Reset before each case so the checks below show what this load set, not what the last case
    // left.
    main.VMR9Available = true;
    capture.useVMR = false;
    capture.defaultsLoaded = 0;
    folder.write("QelMIRA.cfg", c.bytes);

    EXPECT_FALSE(file.LoadMainSettings());
    EXPECT_EQ(warnings, std::vector<WarningCode>{WarningCode::MainSettingsCorrupt});
    // A refused file is deleted from the folder.
    EXPECT_FALSE(QFile::exists(Path()));
    EXPECT_FALSE(main.AlwaysOnTop);
    EXPECT_EQ(capture.defaultsLoaded, 1);
    EXPECT_EQ(capture.settings.CaptureWidth, 640);
    EXPECT_TRUE(main.NoOverlay);  // follows the renderer test
    EXPECT_TRUE(capture.useVMR);
  }
  // The language defaults are applied once for each refused file.
  EXPECT_EQ(language.defaults, static_cast<int>(std::size(cases)));
}

// Covers a file that does not exist and one of zero bytes; both give defaults without a warning.
TEST_F(MainSettingsFileTest, AMissingOrEmptyFileGivesDefaultsSilently) {
  main.AlwaysOnTop = true;
  EXPECT_FALSE(file.LoadMainSettings());
  folder.write("QelMIRA.cfg", {});
  EXPECT_FALSE(file.LoadMainSettings());
  EXPECT_TRUE(warnings.empty());
  EXPECT_FALSE(main.AlwaysOnTop);
  // One capture defaults load for each failed load.
  EXPECT_EQ(capture.defaultsLoaded, 2);
  // VMR9Available is not set here, so unlike the damaged-file case NoOverlay and useVMR stay off.
  EXPECT_FALSE(main.NoOverlay);
  EXPECT_FALSE(capture.useVMR);
}

// Values away from the defaults, including non-ASCII text, go through a save and a load unchanged,
// except where a field's limit cuts them.
TEST_F(MainSettingsFileTest, SaveAndLoadKeepEveryValue) {
  main.AlwaysOnTop = true;
  main.VideoFolder = QStringLiteral("/srv/tv/Fernsehen ä/");
  main.Hue = 30;
  capture.settings.BaseFileName = QString(600, QChar(u'é'));  // longer than a field may be
  capture.settings.TimeLimit = 3600;
  mixer.level = 1000;
  aspect.mode = 1;
  // The current language is what gets saved; the load then selects it.
  language.current = QStringLiteral("Français");
  ASSERT_TRUE(file.SaveMainSettings());

  // Both sides are cleared first, so every value checked below must come from the file.
  main.Reset();
  capture.settings = {};
  ASSERT_TRUE(file.LoadMainSettings());
  EXPECT_TRUE(main.AlwaysOnTop);
  EXPECT_EQ(main.VideoFolder, QStringLiteral("/srv/tv/Fernsehen ä/"));
  EXPECT_EQ(main.Hue, 30);
  EXPECT_EQ(capture.settings.BaseFileName, QString(256, QChar(u'é')));  // cut at 512 bytes
  EXPECT_EQ(capture.settings.TimeLimit, 3600);
  EXPECT_EQ(mixer.level, 1000);
  EXPECT_EQ(aspect.mode, 1);
  EXPECT_EQ(language.selected, QStringList({"Français"}));
}

// The record is longer than the 64 bytes the limit below allows, so the save fails before it is
// complete.
TEST_F(MainSettingsFileTest, AFailedWriteKeepsThePreviousFile) {
  const QByteArray previous = MainFileValues{}.bytes();
  folder.write("QelMIRA.cfg", previous);
  main.AlwaysOnTop = true;
  {
    test::FileSizeLimit full(64);  // the disk fills up after 64 bytes
    EXPECT_FALSE(file.SaveMainSettings());
  }
  // The failure is reported once, as text and not as a warning code.
  EXPECT_EQ(texts, QStringList({"Cannot write config...."}));
  EXPECT_EQ(folder.read("QelMIRA.cfg"), previous);
  // No partly written file is left beside the previous one.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"QelMIRA.cfg"}));
}

// Skipped when the folder stays writable for the running user, because the save would then
// succeed.
TEST_F(MainSettingsFileTest, AReadOnlyFolderKeepsThePreviousFile) {
  const QByteArray previous = MainFileValues{}.bytes();
  folder.write("QelMIRA.cfg", previous);
  test::ReadOnlyFolder readOnly(folder.path());
  if (!readOnly.effective()) GTEST_SKIP() << "this user may write into read-only folders";
  EXPECT_FALSE(file.SaveMainSettings());
  EXPECT_EQ(texts, QStringList({"Cannot write config...."}));
  // Reading still works while the guard lives; only the write permission is taken away.
  EXPECT_EQ(folder.read("QelMIRA.cfg"), previous);
}

}  // namespace
}  // namespace orvel::viewer
