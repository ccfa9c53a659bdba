#pragma once

#include "shared/platform/ProgramFolder.h"

#include <QString>

namespace orvel {

// Executable names of the two programs; both are installed in one folder.
inline constexpr const char* kViewerProgramName = "OrvelTervo";
inline constexpr const char* kAgentProgramName = "Scheduled";

// Starts the viewer from the executables' folder, detached from this process.
// The argument is "srec_fm" when isFM, else "srec_tv", and only when
// withArgument; none otherwise. False when the viewer is not in the folder or
// cannot be started.
bool LaunchViewer(bool withArgument, bool isFM, const QString& folder = ExecutableFolder());

// Starts the agent from the executables' folder with the argument "srec_tv"
// (which makes it open its Insert dialog), followed by the channel and the
// source the dialog starts on when a channel is given (as a schedule entry
// codes them). False when it cannot be started.
bool LaunchAgent(const QString& folder = ExecutableFolder(), int channel = 0, int source = 0);

// Whether the viewer / the agent is running and reachable by its window class.
bool FindViewerWindow();
bool FindAgentWindow();

}  // namespace orvel
