#include "shared/platform/ProgramFolder.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(ProgramFolderTest, EnvironmentOverrideWinsAndIsCreated) {
  QTemporaryDir base;
  const QString wanted = base.path() + QStringLiteral("/nested/home");
  qputenv("ORVEL_TERVO_HOME", QFile::encodeName(wanted));
  EXPECT_EQ(ProgramFolder(), wanted);
  EXPECT_TRUE(QFileInfo(wanted).isDir());
  EXPECT_EQ(ProgramFile(QStringLiteral("Relay.rec")), wanted + QStringLiteral("/Relay.rec"));
  qunsetenv("ORVEL_TERVO_HOME");
}

TEST(ProgramFolderTest, WritableExecutableFolderIsThePortableProgramFolder) {
  qunsetenv("ORVEL_TERVO_HOME");
  // The test executable's folder is writable in the build tree.
  EXPECT_EQ(ProgramFolder(), QDir::cleanPath(ExecutableFolder()));
}

TEST(ProgramFolderTest, ResourcesAreFoundInTheProgramFolderFirst) {
  test::TempProgramFolder folder;
  folder.write(QStringLiteral("TVTable.tbl"), "x");
  EXPECT_EQ(FindResource(QStringLiteral("TVTable.tbl")), folder.file(QStringLiteral("TVTable.tbl")));
  EXPECT_TRUE(FindResource(QStringLiteral("no-such-file.dat")).isEmpty());
}

}  // namespace
}  // namespace orvel
