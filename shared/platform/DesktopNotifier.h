#pragma once

#include <QString>

namespace orvel {

// Short notices on the desktop through org.freedesktop.Notifications on the
// session bus. Each notice is sent without waiting for an answer, so a
// desktop without a bus or without a notification service shows nothing and
// costs nothing.
class DesktopNotifier {
 public:
  enum class Urgency { Normal = 1, Critical = 2 };

  // application: the name the desktop shows; desktopEntry: the menu entry's
  // id (without ".desktop"), whose icon the desktop may show.
  DesktopNotifier(QString application, QString desktopEntry);

  // False when no session bus is reachable (nothing was sent).
  bool Notify(const QString& summary, const QString& body, Urgency urgency = Urgency::Normal) const;

 private:
  QString application_;
  QString desktopEntry_;
};

}  // namespace orvel
