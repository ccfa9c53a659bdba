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

// Where the settings of executables in <prefix>/bin go, by what the prefix
// holds: a portable folder keeps them beside the programs, an installed copy
// (data in <prefix>/share/orvel-tervo) under the user's data folder.
TEST(ProgramFolderTest, InstalledCopyKeepsSettingsInTheUserDataFolder) {
  qunsetenv("ORVEL_TERVO_HOME");
  struct Case {
    const char* name;
    bool sharedData;
    bool installed;
  };
  const Case cases[] = {{"portable", false, false}, {"installed", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir prefix;
    QTemporaryDir dataHome;
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    if (c.sharedData) {
      ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("share/orvel-tervo")));
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    const QString bin = prefix.path() + QStringLiteral("/bin");
    const QString expected = c.installed ? dataHome.path() + QStringLiteral("/orvel-tervo") : bin;
    EXPECT_EQ(ProgramFolderFor(bin), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    qunsetenv("XDG_DATA_HOME");
  }
}

TEST(ProgramFolderTest, ResourcesAreFoundInTheProgramFolderFirst) {
  test::TempProgramFolder folder;
  folder.write(QStringLiteral("TVTable.tbl"), "x");
  EXPECT_EQ(FindResource(QStringLiteral("TVTable.tbl")), folder.file(QStringLiteral("TVTable.tbl")));
  EXPECT_TRUE(FindResource(QStringLiteral("no-such-file.dat")).isEmpty());
}

}  // namespace
}  // namespace orvel
