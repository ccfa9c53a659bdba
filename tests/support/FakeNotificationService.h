#pragma once

// Stands in for the desktop's notification service
// (org.freedesktop.Notifications) on a private bus. It answers on a thread
// of its own, so a test may wait for notices while blocked elsewhere.
#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

namespace orvel::test {

struct ReceivedNotice {
  QString application;
  QString summary;
  QString body;
  int urgency = -1;
  QString desktopEntry;
};

class NotificationsObject : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  QList<ReceivedNotice> Received() const;

 public slots:
  uint Notify(const QString& application, uint replacesId, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);
  QStringList GetCapabilities() { return {QStringLiteral("body")}; }

 private:
  mutable QMutex mutex_;
  QList<ReceivedNotice> received_;
};

class FakeNotificationService {
 public:
  // Registers the service on the bus at this address; Registered() tells
  // whether that worked.
  explicit FakeNotificationService(const QString& busAddress);
  ~FakeNotificationService();
  FakeNotificationService(const FakeNotificationService&) = delete;
  FakeNotificationService& operator=(const FakeNotificationService&) = delete;

  bool Registered() const { return registered_; }
  QList<ReceivedNotice> Received() const { return object_.Received(); }
  // Waits until at least count notices arrived; false after the timeout.
  bool WaitForNotices(int count, int timeoutMs) const;

 private:
  QThread thread_;
  NotificationsObject object_;
  QString connectionName_;
  bool registered_ = false;
};

}  // namespace orvel::test
