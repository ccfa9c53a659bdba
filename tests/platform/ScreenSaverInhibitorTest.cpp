#include "shared/platform/ScreenSaverInhibitor.h"

#include "tests/support/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace orvel {
namespace {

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
  if (!test::PrivateBus::Available()) GTEST_SKIP() << "no dbus-daemon";
  test::PrivateBus bus;
  ASSERT_FALSE(bus.address().isEmpty());
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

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

TEST(ScreenSaverInhibitorTest, WithoutTheServiceNothingHappens) {
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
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
  return RUN_ALL_TESTS();
}

#include "ScreenSaverInhibitorTest.moc"
