#include "shared/platform/DesktopNotifier.h"

#include "tests/support/FakeNotificationService.h"
#include "tests/support/PrivateBus.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace orvel {
namespace {

constexpr int kDeliveryMs = 10000;

// One private bus for the whole program: Qt connects its session bus once.
// A notice sent while no service is registered is dropped quietly (nothing
// waits, nothing arrives later); once the service runs, notices reach it.
TEST(DesktopNotifierTest, NoticesReachTheNotificationServiceWhenItRuns) {
  if (!test::PrivateBus::Available()) GTEST_SKIP() << "no dbus-daemon";
  test::PrivateBus bus;
  ASSERT_FALSE(bus.address().isEmpty());
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
  const DesktopNotifier notifier(QStringLiteral("Scheduled"), QStringLiteral("org.orveltervo.Scheduled"));
  EXPECT_TRUE(notifier.Notify(QStringLiteral("nobody listens"), QString()));

  test::FakeNotificationService service(bus.address());
  ASSERT_TRUE(service.Registered());
  EXPECT_TRUE(notifier.Notify(QStringLiteral("Scheduled recording started"), QStringLiteral("Channel 5")));
  EXPECT_TRUE(notifier.Notify(QStringLiteral("Scheduled recording failed"), QStringLiteral("Disk full"),
                              DesktopNotifier::Urgency::Critical));
  ASSERT_TRUE(service.WaitForNotices(2, kDeliveryMs));
  const QList<test::ReceivedNotice> notices = service.Received();
  ASSERT_EQ(notices.size(), 2);
  EXPECT_EQ(notices[0].application, QStringLiteral("Scheduled"));
  EXPECT_EQ(notices[0].summary, QStringLiteral("Scheduled recording started"));
  EXPECT_EQ(notices[0].body, QStringLiteral("Channel 5"));
  EXPECT_EQ(notices[0].urgency, 1);
  EXPECT_EQ(notices[0].desktopEntry, QStringLiteral("org.orveltervo.Scheduled"));
  EXPECT_EQ(notices[1].summary, QStringLiteral("Scheduled recording failed"));
  EXPECT_EQ(notices[1].urgency, 2);
}

}  // namespace
}  // namespace orvel

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
