/*
 * Carries out power requests either through systemd-logind on the system bus or, for tests, by
 * appending one line per request to a log file; CreatePowerControl picks which one from the
 * environment. Each logind call builds a fresh Manager interface, so no bus state is kept between
 * calls. Hibernate first arms the real-time clock's wake alarm by writing a relative time to its
 * file, and hibernates even when arming fails.
 */
#include "shared/platform/PowerControl.h"

#include "shared/platform/ProgramFolder.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFile>

namespace orvel {

namespace {

constexpr const char* kLogindService = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";

// Calls a logind Manager method whose only argument is the interactive flag; true only for a
// normal reply, so an error reply or an unreachable system bus gives false.
bool CallLogind(const char* method) {
  QDBusInterface manager(QString::fromLatin1(kLogindService), QString::fromLatin1(kLogindPath),
                         QString::fromLatin1(kLogindManager), QDBusConnection::systemBus());
  if (!manager.isValid()) return false;
  // interactive = false: no authentication dialog; an unattended recording
  // machine has nobody to answer it.
  const QDBusMessage reply = manager.call(QString::fromLatin1(method), false);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

LogindPowerControl::LogindPowerControl(QString wakeAlarmPath) : wakeAlarmPath_(std::move(wakeAlarmPath)) {}

bool LogindPowerControl::CanHibernate() {
  QDBusInterface manager(QString::fromLatin1(kLogindService), QString::fromLatin1(kLogindPath),
                         QString::fromLatin1(kLogindManager), QDBusConnection::systemBus());
  if (!manager.isValid()) return false;
  const QDBusReply<QString> reply = manager.call(QStringLiteral("CanHibernate"));
  // Both "yes" and "challenge" count as able to hibernate; any other answer, or a failed call,
  // gives false.
  return reply.isValid() && (reply.value() == QLatin1String("yes") || reply.value() == QLatin1String("challenge"));
}

bool LogindPowerControl::ArmWakeAlarm(uint32_t seconds) {
  // The kernel accepts a new alarm only after the old one is cleared.
  QFile clear(wakeAlarmPath_);
  // A failure to open the file either time returns false; the result of writing "0" itself is not
  // checked.
  if (!clear.open(QIODevice::WriteOnly)) return false;
  clear.write("0\n");
  clear.close();
  QFile alarm(wakeAlarmPath_);
  if (!alarm.open(QIODevice::WriteOnly)) return false;
  // The leading '+' makes the time relative to now, so 300 is written as "+300\n"; true means some
  // bytes were written, not that the clock took the value.
  return alarm.write("+" + QByteArray::number(seconds) + "\n") > 0;
}

bool LogindPowerControl::Hibernate(uint32_t wakeAfterSeconds) {
  // Zero skips the alarm; a failed alarm is only logged and hibernation still goes ahead.
  if (wakeAfterSeconds > 0 && !ArmWakeAlarm(wakeAfterSeconds)) {
    qWarning("Could not arm the wake alarm at %s; hibernating without it", qPrintable(wakeAlarmPath_));
  }
  return CallLogind("Hibernate");
}

bool LogindPowerControl::PowerOff() { return CallLogind("PowerOff"); }

bool LogindPowerControl::Reboot() { return CallLogind("Reboot"); }

FakePowerControl::FakePowerControl(QString logPath, bool canHibernate)
    : logPath_(std::move(logPath)), canHibernate_(canHibernate) {}

// Opens the log in append mode on every call, so lines from successive calls and from any object
// using the same path accumulate.
bool FakePowerControl::Record(const QString& line) {
  QFile log(logPath_);
  if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  return log.write((line + QLatin1Char('\n')).toUtf8()) > 0;
}

bool FakePowerControl::CanHibernate() { return canHibernate_; }

bool FakePowerControl::Hibernate(uint32_t wakeAfterSeconds) {
  return Record(QStringLiteral("Hibernate %1").arg(wakeAfterSeconds));
}

bool FakePowerControl::PowerOff() { return Record(QStringLiteral("PowerOff")); }

bool FakePowerControl::Reboot() { return Record(QStringLiteral("Reboot")); }

std::unique_ptr<PowerControl> CreatePowerControl() {
  // Only the exact value "fake" selects the fake, which keeps its default of being able to
  // hibernate; an unset or empty log variable falls back to power.log in the program folder.
  if (qEnvironmentVariable("ORVEL_TERVO_POWER") == QLatin1String("fake")) {
    QString log = qEnvironmentVariable("ORVEL_TERVO_POWER_LOG");
    if (log.isEmpty()) log = ProgramFile(QStringLiteral("power.log"));
    return std::make_unique<FakePowerControl>(log);
  }
  return std::make_unique<LogindPowerControl>();
}

}  // namespace orvel
