/*
 * Implements a fake notification service on a private D-Bus bus. NotificationsObject records each
 * Notify call under a mutex and runs on its own thread, so calls are answered while the test
 * thread polls in WaitForNotices. The service connects under a named connection, registers the
 * object and the service name, and the destructor undoes these steps before stopping the thread.
 */
#include "tests/support/FakeNotificationService.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace orvel::test {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
}

QList<ReceivedNotice> NotificationsObject::Received() const {
  QMutexLocker lock(&mutex_);
  return received_;
}

uint NotificationsObject::Notify(const QString& application, uint, const QString&, const QString& summary,
                                 const QString& body, const QStringList&, const QVariantMap& hints, int) {
  QMutexLocker lock(&mutex_);
  // Urgency is -1 when the hints carry none, and desktopEntry is empty when that hint is absent.
  received_.append(ReceivedNotice{application, summary, body, hints.value(QStringLiteral("urgency"), -1).toInt(),
                                  hints.value(QStringLiteral("desktop-entry")).toString()});
  // The id is the running count of notices, so the first notice gets 1.
  return uint(received_.size());
}

FakeNotificationService::FakeNotificationService(const QString& busAddress)
    : connectionName_(QStringLiteral("fake-notifications")) {
  // The object is moved to its thread before it is registered, so D-Bus calls to it run there
  // rather than on the test thread.
  object_.moveToThread(&thread_);
  thread_.start();
  QDBusConnection bus = QDBusConnection::connectToBus(busAddress, connectionName_);
  // registered_ is false if any step fails, and a failed step skips the steps after it.
  registered_ = bus.isConnected() &&
                bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &object_,
                                   QDBusConnection::ExportAllSlots) &&
                bus.registerService(kService);
}

// The service and object are unregistered before the thread is stopped, so calls are not routed to
// an object whose thread has ended.
FakeNotificationService::~FakeNotificationService() {
  QDBusConnection bus(connectionName_);
  bus.unregisterService(kService);
  bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
  thread_.quit();
  thread_.wait();
  QDBusConnection::disconnectFromBus(connectionName_);
}

bool FakeNotificationService::WaitForNotices(int count, int timeoutMs) const {
  const QDeadlineTimer deadline(timeoutMs);
  // Polls every 20 ms and reads the list under the object's mutex.
  while (object_.Received().size() < count) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

}  // namespace orvel::test
