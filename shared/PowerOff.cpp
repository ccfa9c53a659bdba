/*
 * Maps session-end flags onto the power layer. Power off is tested first, so power off combined
 * with reboot powers off.
 */
#include "shared/PowerOff.h"

namespace orvel {

bool ExitWindowsWithPrivilege(PowerControl& power, uint32_t flags) {
  if (flags & kExitPowerOff) return power.PowerOff();
  if (flags & kExitReboot) return power.Reboot();
  if (flags & kExitShutdown) return power.PowerOff();
  return false;
}

bool PowerOff(PowerControl& power) { return ExitWindowsWithPrivilege(power, kExitPowerOff | kExitForce); }

}  // namespace orvel
