/*
 * Tests SettingsStore. A value set through one store is read back by a new store on the same path,
 * even though the "sub" folder did not exist at first. The agent's store path is built under
 * XDG_CONFIG_HOME.
 */
#include "shared/platform/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(SettingsStoreTest, ValuesSurviveANewStoreOnTheSameFile) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/sub/Scheduled.ini");
  {
    SettingsStore store(path);
    // While the key is absent, the given default is returned.
    EXPECT_EQ(store.StringValue(QStringLiteral("Language"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_TRUE(store.SetStringValue(QStringLiteral("Language"), QStringLiteral("Chinese(simplified)")));
  }
  SettingsStore again(path);
  EXPECT_EQ(again.StringValue(QStringLiteral("Language")), QStringLiteral("Chinese(simplified)"));
}

TEST(SettingsStoreTest, AgentStoreFollowsXdgConfigHome) {
  qputenv("XDG_CONFIG_HOME", "/tmp/cfg-test");
  EXPECT_EQ(SettingsStore::AgentStorePath(), QStringLiteral("/tmp/cfg-test/orvel-tervo/Scheduled.ini"));
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace orvel
