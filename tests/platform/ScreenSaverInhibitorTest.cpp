#include "shared/platform/ScreenSaverInhibitor.h"

#include "tests/support/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace orvel {
namespace {

// One private bus for the whole program, started in main(): Qt keeps one
// session-bus connection for the process, so every test must talk to the
// same daemon (a daemon ended under the kept connection can leave the next
// test's call waiting for ever). Null without dbus-daemon.
test::PrivateBus* sharedBus = nullptr;

// Stands in for the desktop's screen-saver service. It lives on its own
// thread because the inhibitor calls it synchronously from the test thread.
class FakeScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
 public:
  std::atomic<int> inhibits{0};
  std::atomic<int> releases{0};
  std::atomic<uint> releasedCookie{0};

 public slots:
  uint Inhibit(const QString& application, const QString& reason) {
    if (application.isEmpty() || reason.isEmpty()) return 0;
    ++inhibits;
    return 4711;
  }
  void UnInhibit(uint cookie) {
    ++releases;
    releasedCookie = cookie;
  }
};

TEST(ScreenSaverInhibitorTest, InhibitsThroughTheServiceAndReleasesOnDestruction) {
  if (!sharedBus) GTEST_SKIP() << "no dbus-daemon";
  const test::PrivateBus& bus = *sharedBus;
  ASSERT_FALSE(bus.address().isEmpty());

  QThread serviceThread;
  FakeScreenSaver service;
  service.moveToThread(&serviceThread);
  serviceThread.start();
  QDBusConnection serviceBus = QDBusConnection::connectToBus(bus.address(), QStringLiteral("service"));
  ASSERT_TRUE(serviceBus.isConnected());
  ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &service,
                                        QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

  {
    ScreenSaverInhibitor inhibitor;
    EXPECT_TRUE(inhibitor.Inhibit(QStringLiteral("OrvelTervo"), QStringLiteral("Watching TV")));
    EXPECT_TRUE(inhibitor.active());
    EXPECT_TRUE(inhibitor.Inhibit(QStringLiteral("OrvelTervo"), QStringLiteral("again")));  // no second cookie
    EXPECT_EQ(service.inhibits.load(), 1);
  }
  EXPECT_EQ(service.releases.load(), 1);
  EXPECT_EQ(service.releasedCookie.load(), 4711u);

  serviceBus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
  serviceThread.quit();
  serviceThread.wait();
  QDBusConnection::disconnectFromBus(QStringLiteral("service"));
}

// A bus without the screen-saver service (or no bus at all).
TEST(ScreenSaverInhibitorTest, WithoutTheServiceNothingHappens) {
  ScreenSaverInhibitor inhibitor;
  EXPECT_FALSE(inhibitor.Inhibit(QStringLiteral("OrvelTervo"), QStringLiteral("Watching TV")));
  EXPECT_FALSE(inhibitor.active());
  inhibitor.Release();
}

}  // namespace
}  // namespace orvel

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  std::optional<orvel::test::PrivateBus> bus;
  if (orvel::test::PrivateBus::Available()) bus.emplace();
  const QByteArray address = bus ? bus->address().toUtf8() : QByteArray("unix:path=/nonexistent/bus");
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);
  if (bus && !bus->address().isEmpty()) orvel::sharedBus = &*bus;
  return RUN_ALL_TESTS();
}

#include "ScreenSaverInhibitorTest.moc"
