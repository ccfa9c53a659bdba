/*
 * Tests the disk helpers: free space for a folder not yet made, read-only detection through
 * IsCdRomFolder, and the reason text FolderWriteProblem returns. Read-only cases use a real
 * read-only mount found in /proc/mounts and skip when there is none.
 */
#include "shared/platform/DiskInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace orvel {
namespace {

TEST(DiskInfoTest, FreeBytesOfAMissingFolderAreThoseOfItsParent) {
  QTemporaryDir dir;
  const int64_t parent = FreeDiskBytes(dir.path());
  // None of not/yet/made exists, so the measure has to come from the file system that holds dir.
  const int64_t missing = FreeDiskBytes(dir.path() + QStringLiteral("/not/yet/made"));
  ASSERT_GT(parent, 0);
  // Both measure the same file system; allow for other writers meanwhile.
  EXPECT_NEAR(static_cast<double>(missing), static_cast<double>(parent), 64.0 * 1024 * 1024);
}

TEST(DiskInfoTest, AWritableFolderIsNoCdRom) {
  QTemporaryDir dir;
  EXPECT_FALSE(IsCdRomFolder(dir.path()));
  // A subfolder that does not exist yet is not counted as a CD-ROM either.
  EXPECT_FALSE(IsCdRomFolder(dir.path() + QStringLiteral("/sub")));
}

// The first folder mounted read-only here; empty when there is none.
QString ReadOnlyMountedFolder() {
  QFile mounts(QStringLiteral("/proc/mounts"));
  if (!mounts.open(QIODevice::ReadOnly)) return {};
  QTextStream in(&mounts);
  for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
    // Each /proc/mounts line is device, mount point, type and options, split by spaces; field 3 is
    // the comma-separated option list, so "ro" there marks a read-only mount, as in "sysfs /sys
    // sysfs ro,nosuid 0 0".
    const QStringList fields = line.split(QLatin1Char(' '));
    if (fields.size() > 3 && fields[3].split(QLatin1Char(',')).contains(QStringLiteral("ro")) &&
        QFileInfo(fields[1]).isDir())
      return fields[1];
  }
  return {};
}

TEST(DiskInfoTest, AFolderOnAReadOnlyFileSystemCountsAsCdRom) {
  const QString readOnlyMount = ReadOnlyMountedFolder();
  if (readOnlyMount.isEmpty()) GTEST_SKIP() << "no read-only file system mounted here";
  EXPECT_TRUE(IsCdRomFolder(readOnlyMount));
}

// The reasons are the system's own words; tests run as root here, so a
// folder the user may not write cannot be made, but a plain file in the way
// stops even root.
TEST(DiskInfoTest, FolderWriteProblemsNameTheReason) {
  QTemporaryDir dir;
  QFile plain(dir.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  // The expected reasons are the system's own messages for these errno values, so they match
  // whatever language strerror uses.
  const QString notADirectory = QString::fromLocal8Bit(std::strerror(ENOTDIR));
  const QString missing = QString::fromLocal8Bit(std::strerror(ENOENT));
  struct Case {
    QString folder;
    MissingFolder rule;
    QString problem;
  };
  // An empty problem means writable. "new/sub" may be made, so it passes; "new" must already
  // exist, so it reports ENOENT; any path through the plain file reports ENOTDIR even when folders
  // may be made; an empty path reports ENOENT.
  const Case cases[] = {
      {dir.path(), MissingFolder::IsAProblem, {}},
      {dir.filePath(QStringLiteral("new/sub")), MissingFolder::CanBeMade, {}},
      {dir.filePath(QStringLiteral("new")), MissingFolder::IsAProblem, missing},
      {dir.filePath(QStringLiteral("plain")), MissingFolder::CanBeMade, notADirectory},
      {dir.filePath(QStringLiteral("plain/videos")), MissingFolder::CanBeMade, notADirectory},
      {QString(), MissingFolder::CanBeMade, missing},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FolderWriteProblem(c.folder, c.rule), c.problem) << c.folder.toStdString();
  // The message puts the folder and the reason in one sentence ending in a full stop.
  EXPECT_EQ(CannotWriteIntoFolderText(QStringLiteral("/media/tv"), notADirectory),
            QStringLiteral("Cannot write into the folder /media/tv: ") + notADirectory + QLatin1Char('.'));
}

TEST(DiskInfoTest, AFolderOnAReadOnlyFileSystemCannotBeWritten) {
  const QString readOnlyMount = ReadOnlyMountedFolder();
  if (readOnlyMount.isEmpty()) GTEST_SKIP() << "no read-only file system mounted here";
  // On a read-only mount the reason is the EROFS text, which applies to root as well.
  EXPECT_EQ(FolderWriteProblem(readOnlyMount, MissingFolder::IsAProblem), QString::fromLocal8Bit(std::strerror(EROFS)));
}

}  // namespace
}  // namespace orvel
