#include "shared/platform/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>
#include <QVariantMap>

namespace orvel {

namespace {

const QString kNotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
// The server chooses how long a notice stays.
constexpr int kServerDefaultTimeout = -1;
// A new notice, replacing none.
constexpr uint kNoReplacement = 0;

}  // namespace

DesktopNotifier::DesktopNotifier(QString application, QString desktopEntry)
    : application_(std::move(application)), desktopEntry_(std::move(desktopEntry)) {}

bool DesktopNotifier::Notify(const QString& summary, const QString& body, Urgency urgency) const {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath, kNotificationsService,
                                                     QStringLiteral("Notify"));
  const QVariantMap hints{
      {QStringLiteral("desktop-entry"), desktopEntry_},
      {QStringLiteral("urgency"), QVariant::fromValue(uchar(urgency))},
  };
  call << application_ << kNoReplacement << desktopEntry_ << summary << body << QStringList() << hints
       << kServerDefaultTimeout;
  // No reply is awaited: an absent service answers with an error nobody reads.
  call.setAutoStartService(true);
  return bus.send(call);
}

}  // namespace orvel
