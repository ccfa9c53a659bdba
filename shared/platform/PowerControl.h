#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace orvel {

// Switching the machine off or sending it to hibernation, with a wake alarm.
class PowerControl {
 public:
  virtual ~PowerControl() = default;
  virtual bool CanHibernate() = 0;
  // Arms the wake alarm for the given seconds from now (0: none), then
  // hibernates. True when the request was accepted.
  virtual bool Hibernate(uint32_t wakeAfterSeconds) = 0;
  virtual bool PowerOff() = 0;
  virtual bool Reboot() = 0;
};

// Talks to systemd-logind over the system bus; the wake alarm goes through
// the real-time clock's wakealarm file.
class LogindPowerControl final : public PowerControl {
 public:
  explicit LogindPowerControl(QString wakeAlarmPath = QStringLiteral("/sys/class/rtc/rtc0/wakealarm"));
  bool CanHibernate() override;
  bool Hibernate(uint32_t wakeAfterSeconds) override;
  bool PowerOff() override;
  bool Reboot() override;

 private:
  bool ArmWakeAlarm(uint32_t seconds);
  QString wakeAlarmPath_;
};

// Does nothing but append one line per call to a log file, so tests and CI
// runs can check what would have happened.
class FakePowerControl final : public PowerControl {
 public:
  explicit FakePowerControl(QString logPath, bool canHibernate = true);
  bool CanHibernate() override;
  bool Hibernate(uint32_t wakeAfterSeconds) override;
  bool PowerOff() override;
  bool Reboot() override;

 private:
  bool Record(const QString& line);
  QString logPath_;
  bool canHibernate_;
};

// The power control of this run: the fake when ORVEL_TERVO_POWER=fake (its
// log is $ORVEL_TERVO_POWER_LOG, else "power.log" in the program folder),
// logind otherwise.
std::unique_ptr<PowerControl> CreatePowerControl();

}  // namespace orvel
