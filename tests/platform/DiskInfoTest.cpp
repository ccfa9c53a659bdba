#include "shared/platform/DiskInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(DiskInfoTest, FreeBytesOfAMissingFolderAreThoseOfItsParent) {
  QTemporaryDir dir;
  const int64_t parent = FreeDiskBytes(dir.path());
  const int64_t missing = FreeDiskBytes(dir.path() + QStringLiteral("/not/yet/made"));
  ASSERT_GT(parent, 0);
  // Both measure the same file system; allow for other writers meanwhile.
  EXPECT_NEAR(static_cast<double>(missing), static_cast<double>(parent), 64.0 * 1024 * 1024);
}

TEST(DiskInfoTest, AWritableFolderIsNoCdRom) {
  QTemporaryDir dir;
  EXPECT_FALSE(IsCdRomFolder(dir.path()));
  EXPECT_FALSE(IsCdRomFolder(dir.path() + QStringLiteral("/sub")));
}

TEST(DiskInfoTest, AFolderOnAReadOnlyFileSystemCountsAsCdRom) {
  QFile mounts(QStringLiteral("/proc/mounts"));
  ASSERT_TRUE(mounts.open(QIODevice::ReadOnly));
  QString readOnlyMount;
  QTextStream in(&mounts);
  for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
    const QStringList fields = line.split(QLatin1Char(' '));
    if (fields.size() > 3 && fields[3].split(QLatin1Char(',')).contains(QStringLiteral("ro"))) {
      readOnlyMount = fields[1];
      break;
    }
  }
  if (readOnlyMount.isEmpty()) GTEST_SKIP() << "no read-only file system mounted here";
  EXPECT_TRUE(IsCdRomFolder(readOnlyMount));
}

}  // namespace
}  // namespace orvel
