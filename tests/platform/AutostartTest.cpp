/*
 * Tests that Autostart writes a desktop entry into the folder it is given when enabled, removes it
 * when disabled, and quotes the program path on its Exec line. Each test gives Autostart a
 * temporary folder as its configuration place.
 */
#include "shared/platform/Autostart.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(AutostartTest, EnableWritesADesktopEntryAndDisableRemovesIt) {
  QTemporaryDir config;
  Autostart autostart(config.path() + QStringLiteral("/autostart"), QStringLiteral("Scheduled"));
  EXPECT_FALSE(autostart.IsEnabled());
  EXPECT_TRUE(autostart.Disable());  // nothing to remove is no failure

  ASSERT_TRUE(autostart.Enable(QStringLiteral("/opt/my tv/Scheduled"), QStringLiteral("Scheduled Agent")));
  EXPECT_TRUE(autostart.IsEnabled());
  QFile entry(autostart.EntryPath());
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(entry.readAll());
  EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
  // The path holds a space, so the Exec value is wrapped in double quotes to stay one argument.
  EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/my tv/Scheduled\"\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\nName=Scheduled Agent\n")));

  EXPECT_TRUE(autostart.Disable());
  EXPECT_FALSE(autostart.IsEnabled());
}

TEST(AutostartTest, ReservedCharactersInThePathAreEscaped) {
  QTemporaryDir config;
  Autostart autostart(config.path(), QStringLiteral("Scheduled"));
  ASSERT_TRUE(autostart.Enable(QStringLiteral("/tmp/a\"b$c%d/Scheduled"), QStringLiteral("x")));
  QFile entry(autostart.EntryPath());
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  // Traced escaping: the double quote and the dollar sign each gain a backslash, and the percent
  // sign is doubled, giving Exec="/tmp/a\"b\$c%%d/Scheduled".
  EXPECT_TRUE(entry.readAll().contains("Exec=\"/tmp/a\\\"b\\$c%%d/Scheduled\"\n"));
}

}  // namespace
}  // namespace orvel
