/*
 * Tests the scheduling helpers: formatting seconds and the time of day of a time stamp,
 * whole-second differences, strict decimal integer checks, creating a target folder, and finding
 * the default folder from the environment. A time stamp is a double whose whole part counts days
 * and whose fraction is the time of day, as 46027.5 → 12:00:00 shows. The default-folder tests
 * change HOME and XDG_CONFIG_HOME and rely on EnvironmentGuard to restore them when each test
 * ends.
 */
#include "shared/ScheduledUtility.h"

#include "shared/TimeStamp.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(FormatSecondsTest, EdgeCases) {
  // Hours are not wrapped at 24 and take as many digits as needed, while minutes and seconds are
  // two digits in every case here.
  EXPECT_EQ(FormatSeconds(0), QStringLiteral("0:00:00"));
  EXPECT_EQ(FormatSeconds(86399), QStringLiteral("23:59:59"));
  EXPECT_EQ(FormatSeconds(90000), QStringLiteral("25:00:00"));
  EXPECT_EQ(FormatSeconds(3725), QStringLiteral("1:02:05"));
  EXPECT_EQ(FormatSeconds(59), QStringLiteral("0:00:59"));
  EXPECT_EQ(FormatSeconds(3600), QStringLiteral("1:00:00"));
  EXPECT_EQ(FormatSeconds(360000), QStringLiteral("100:00:00"));
}

TEST(FormatSecondsTest, ExtremeValuesDoNotCrash) {
  // 2147483647 seconds are 596523 hours (2147482800 s) plus 847 s, which is 14 minutes 7 seconds.
  // For the minimum value only some non-empty text is required.
  EXPECT_EQ(FormatSeconds(std::numeric_limits<int32_t>::max()), QStringLiteral("596523:14:07"));
  EXPECT_FALSE(FormatSeconds(std::numeric_limits<int32_t>::min()).isEmpty());
}

TEST(FormatTimeOfDayTest, HoursMinutesSecondsOfTheFraction) {
  EXPECT_EQ(FormatTimeOfDay(46027.5), QStringLiteral("12:00:00"));
  EXPECT_EQ(FormatTimeOfDay(46027.0), QStringLiteral("0:00:00"));
  EXPECT_EQ(FormatTimeOfDay(ToTimeStamp(QDate(2026, 1, 5), QTime(1, 2, 3))), QStringLiteral("1:02:03"));
  // Milliseconds are dropped, not rounded, so 23:59:59.999 stays 23:59:59.
  EXPECT_EQ(FormatTimeOfDay(ToTimeStamp(QDate(2026, 1, 5), QTime(23, 59, 59, 999))), QStringLiteral("23:59:59"));
}

TEST(SecondsBetweenTest, EdgeCases) {
  const TimeStamp late = ToTimeStamp(QDate(2026, 1, 5), QTime(23, 59, 59));
  const TimeStamp early = ToTimeStamp(QDate(2026, 1, 6), QTime(0, 0, 1));
  // The count crosses midnight: 23:59:59 to 00:00:01 the next day is 2 seconds, and the sign
  // follows the argument order.
  EXPECT_EQ(SecondsBetween(late, early), 2);
  EXPECT_EQ(SecondsBetween(early, late), -2);
  EXPECT_EQ(SecondsBetween(late, late), 0);
}

TEST(SecondsBetweenTest, WholeDaysAndTheTimeOfTheFraction) {
  const TimeStamp a = ToTimeStamp(QDate(2026, 1, 5), QTime(10, 0, 0));
  EXPECT_EQ(SecondsBetween(a, a + 1.0), 86400);
  // One day plus 1 h 1 min 1 s gives 86400 + 3661 = 90061.
  EXPECT_EQ(SecondsBetween(a, ToTimeStamp(QDate(2026, 1, 6), QTime(11, 1, 1))), 90061);
  EXPECT_EQ(SecondsBetween(a, ToTimeStamp(QDate(2026, 1, 8), QTime(9, 0, 0))), 3 * 86400 - 3600);
  // Milliseconds are dropped, in both directions.
  EXPECT_EQ(SecondsBetween(a, ToTimeStamp(QDate(2026, 1, 5), QTime(10, 0, 1, 999))), 1);
  EXPECT_EQ(SecondsBetween(ToTimeStamp(QDate(2026, 1, 5), QTime(10, 0, 1, 999)), a), -1);
  EXPECT_EQ(SecondsBetween(a, ToTimeStamp(QDate(2026, 1, 5), QTime(10, 0, 0, 500))), 0);
}

TEST(SecondsBetweenTest, HugeAndNonsenseDifferencesSaturate) {
  // Results clamp to ±INT32_MAX, and the negative side stops at -max rather than min. A difference
  // of 1e9 days and an infinite difference both clamp.
  EXPECT_EQ(SecondsBetween(0.0, 1e9), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(SecondsBetween(1e9, 0.0), -std::numeric_limits<int32_t>::max());
  EXPECT_EQ(SecondsBetween(0.0, std::numeric_limits<double>::infinity()), std::numeric_limits<int32_t>::max());
  // For NaN only a clean return is required; no result is checked.
  SecondsBetween(std::numeric_limits<double>::quiet_NaN(), 0.0);  // no crash, no UB
}

TEST(IsIntegerTest, DecimalInt32Only) {
  // Surrounding spaces and a leading sign are accepted. Empty or blank text, fractions, trailing
  // letters, hex and values outside the 32-bit range are refused.
  EXPECT_TRUE(IsInteger(QStringLiteral("12")));
  EXPECT_TRUE(IsInteger(QStringLiteral("0")));
  EXPECT_TRUE(IsInteger(QStringLiteral("-5")));
  EXPECT_TRUE(IsInteger(QStringLiteral("+7")));
  EXPECT_TRUE(IsInteger(QStringLiteral(" 3 ")));
  EXPECT_TRUE(IsInteger(QStringLiteral("2147483647")));
  EXPECT_TRUE(IsInteger(QStringLiteral("-2147483648")));
  EXPECT_FALSE(IsInteger(QStringLiteral("2147483648")));
  EXPECT_FALSE(IsInteger(QString()));
  EXPECT_FALSE(IsInteger(QStringLiteral("  ")));
  EXPECT_FALSE(IsInteger(QStringLiteral("abc")));
  EXPECT_FALSE(IsInteger(QStringLiteral("1.5")));
  EXPECT_FALSE(IsInteger(QStringLiteral("12a")));
  EXPECT_FALSE(IsInteger(QStringLiteral("0x10")));
}

TEST(EnsureFolderTest, ExistingFoldersAreAcceptedAndOneLevelIsCreated) {
  QTemporaryDir base;
  EXPECT_TRUE(EnsureFolder(base.path()));
  // A trailing slash is accepted both for an existing folder and for one being created.
  EXPECT_TRUE(EnsureFolder(base.path() + QStringLiteral("/")));
  const QString fresh = base.path() + QStringLiteral("/Video");
  EXPECT_TRUE(EnsureFolder(fresh));
  EXPECT_TRUE(QFileInfo(fresh).isDir());
  EXPECT_TRUE(EnsureFolder(base.path() + QStringLiteral("/Slash/")));
  EXPECT_TRUE(QFileInfo(base.path() + QStringLiteral("/Slash")).isDir());
}

TEST(EnsureFolderTest, OnlyOneLevelIsCreated) {
  QTemporaryDir base;
  // When neither level exists, the call fails and creates nothing, not even the first level.
  EXPECT_FALSE(EnsureFolder(base.path() + QStringLiteral("/a/b")));
  EXPECT_FALSE(QFileInfo(base.path() + QStringLiteral("/a")).exists());
}

TEST(EnsureFolderTest, AFileOrAnEmptyPathIsNoFolder) {
  QTemporaryDir base;
  QFile file(base.path() + QStringLiteral("/plain"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_FALSE(EnsureFolder(file.fileName()));
  EXPECT_FALSE(EnsureFolder(QString()));
}

TEST(EnsureFolderTest, ACdRomFolderIsRefusedEvenWhenItExists) {
  QTemporaryDir base;
  QString asked;
  // The optional second argument reports whether a folder is on a CD-ROM. When it returns true,
  // EnsureFolder fails even for an existing folder and does not create a new one. The lambda
  // records which path it was asked about.
  const auto cdRom = [&asked](const QString& folder) {
    asked = folder;
    return true;
  };
  EXPECT_FALSE(EnsureFolder(base.path(), cdRom));
  EXPECT_EQ(asked, base.path());
  EXPECT_FALSE(EnsureFolder(base.path() + QStringLiteral("/new"), cdRom));
  EXPECT_FALSE(QFileInfo(base.path() + QStringLiteral("/new")).exists());
}

// Saves one environment variable on construction and restores or unsets it on destruction, so
// changes made in a test do not carry into later tests. had_ tells an unset variable apart from
// one set to an empty value.
class EnvironmentGuard {
 public:
  explicit EnvironmentGuard(const char* name) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {}
  ~EnvironmentGuard() {
    if (had_) qputenv(name_, old_); else qunsetenv(name_);
  }

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

TEST(DefaultFolderTest, TheDocumentsFolderWithASlash) {
  EnvironmentGuard home("HOME");
  EnvironmentGuard config("XDG_CONFIG_HOME");
  QTemporaryDir base;
  // With HOME and XDG_CONFIG_HOME inside the temporary folder, DefaultFolder reads the
  // user-dirs.dirs file written below, and $HOME resolves to that folder.
  qputenv("HOME", QFile::encodeName(base.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(base.path() + QStringLiteral("/config")));
  QDir(base.path()).mkpath(QStringLiteral("config"));
  // The named documents folder is created so that it exists when the config file points at it.
  QDir(base.path()).mkpath(QStringLiteral("Dokumente"));
  QFile dirs(base.path() + QStringLiteral("/config/user-dirs.dirs"));
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  dirs.close();
  // The result carries a trailing slash.
  EXPECT_EQ(DefaultFolder(), base.path() + QStringLiteral("/Dokumente/"));
}

TEST(DefaultFolderTest, TheHomeFolderWhenThereIsNoDocumentsFolder) {
  EnvironmentGuard home("HOME");
  EnvironmentGuard config("XDG_CONFIG_HOME");
  QTemporaryDir base;
  qputenv("HOME", QFile::encodeName(base.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(base.path() + QStringLiteral("/config")));
  // With no documents folder configured or created, the result is HOME with a trailing slash.
  EXPECT_EQ(DefaultFolder(), base.path() + QStringLiteral("/"));
}

}  // namespace
}  // namespace orvel
