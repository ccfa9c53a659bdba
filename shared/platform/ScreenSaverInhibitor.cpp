/*
 * Holds at most one screen-saver inhibition through the desktop's session-bus service, keeping the
 * cookie it returned so that inhibition can be lifted later; the destructor releases it.
 */
#include "shared/platform/ScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>

namespace orvel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// Checks that the session bus is connected and the service name is registered before any call is
// made.
bool ServiceAvailable() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  return bus.isConnected() && bus.interface() != nullptr && bus.interface()->isServiceRegistered(kService).value();
}

}  // namespace

ScreenSaverInhibitor::~ScreenSaverInhibitor() { Release(); }

bool ScreenSaverInhibitor::Inhibit(const QString& application, const QString& reason) {
  // A second Inhibit while one is held keeps the existing cookie instead of stacking requests.
  if (cookie_) return true;
  if (!ServiceAvailable()) return false;
  QDBusInterface screenSaver(kService, kPath, kService, QDBusConnection::sessionBus());
  const QDBusReply<uint32_t> reply = screenSaver.call(QStringLiteral("Inhibit"), application, reason);
  if (!reply.isValid()) return false;
  cookie_ = reply.value();
  return true;
}

void ScreenSaverInhibitor::Release() {
  if (!cookie_) return;
  QDBusInterface screenSaver(kService, kPath, kService, QDBusConnection::sessionBus());
  // The reply is not checked; the cookie is dropped either way, so active() becomes false.
  screenSaver.call(QStringLiteral("UnInhibit"), *cookie_);
  cookie_.reset();
}

}  // namespace orvel
