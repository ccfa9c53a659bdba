/*
 * Tests power control through FakePowerControl, which writes each action it is asked for as a line
 * in a log file instead of acting. The tests check four things: that ORVEL_TERVO_POWER set to
 * "fake" makes CreatePowerControl choose the fake, how ExitWindowsWithPrivilege maps exit flags
 * onto logged actions, that PowerOff logs a power-off, and that a fake that cannot write its log
 * reports failure.
 */
#include "shared/PowerOff.h"
#include "shared/platform/PowerControl.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

QStringList LogLines(const test::TempProgramFolder& folder) { return test::LogLines(folder, QStringLiteral("power.log")); }

TEST(PowerControlTest, FakeIsChosenByEnvironmentAndOnlyRecordsCalls) {
  test::TempProgramFolder folder;
  qputenv("ORVEL_TERVO_POWER", "fake");
  auto power = CreatePowerControl();
  ASSERT_NE(dynamic_cast<FakePowerControl*>(power.get()), nullptr);
  EXPECT_TRUE(power->CanHibernate());
  EXPECT_TRUE(power->Hibernate(3420));
  EXPECT_TRUE(power->PowerOff());
  EXPECT_EQ(LogLines(folder), (QStringList{QStringLiteral("Hibernate 3420"), QStringLiteral("PowerOff")}));
}

TEST(PowerControlTest, ExitFlagsMapOntoPowerActions) {
  struct Case {
    uint32_t flags;
    bool result;
    const char* logged;
  };
  // kExitShutdown alone also logs PowerOff. kExitLogOff, and kExitForce without an action, return
  // false and log nothing.
  const Case cases[] = {
      {kExitPowerOff | kExitForce, true, "PowerOff"},
      {kExitShutdown, true, "PowerOff"},
      {kExitReboot | kExitForce, true, "Reboot"},
      {kExitLogOff, false, nullptr},
      {kExitForce, false, nullptr},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh folder, so the log holds only that case's lines.
    test::TempProgramFolder folder;
    FakePowerControl power(folder.file(QStringLiteral("power.log")));
    EXPECT_EQ(ExitWindowsWithPrivilege(power, c.flags), c.result) << c.flags;
    const QStringList expected = c.logged ? QStringList{QString::fromLatin1(c.logged)} : QStringList{};
    EXPECT_EQ(LogLines(folder), expected) << c.flags;
  }
}

TEST(PowerControlTest, PowerOffIsAForcedPowerOff) {
  test::TempProgramFolder folder;
  FakePowerControl power(folder.file(QStringLiteral("power.log")));
  EXPECT_TRUE(PowerOff(power));
  EXPECT_EQ(LogLines(folder), QStringList{QStringLiteral("PowerOff")});
}

TEST(PowerControlTest, AFakeThatCannotWriteItsLogReportsFailure) {
  // The folder does not exist, so writing the log fails and PowerOff returns false.
  FakePowerControl power(QStringLiteral("/nonexistent-folder/power.log"));
  EXPECT_FALSE(power.PowerOff());
}

}  // namespace
}  // namespace orvel
