#pragma once

#include "shared/platform/PowerControl.h"

#include <cstdint>

namespace orvel {

// Ways to end the session, as flag bits; they may be combined with
// kExitForce, which the power layer always implies (nothing asks the
// applications to agree).
inline constexpr uint32_t kExitLogOff = 0;
inline constexpr uint32_t kExitShutdown = 1;
inline constexpr uint32_t kExitReboot = 2;
inline constexpr uint32_t kExitForce = 4;
inline constexpr uint32_t kExitPowerOff = 8;

// Ends the session as the flags say. Logging off alone is not something the
// power layer can do: false.
bool ExitWindowsWithPrivilege(PowerControl& power, uint32_t flags);

// Switches the machine off (power off, forced).
bool PowerOff(PowerControl& power);

}  // namespace orvel
