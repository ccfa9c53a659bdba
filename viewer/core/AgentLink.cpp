/*
 * Connects the viewer to the agent program: Send and Post go through the transport to the window
 * class held in kAgent, and Launch starts the agent from the executable's folder.
 */
#include "shared/OtherProgram.h"
#include "viewer/core/ViewerPorts.h"

namespace orvel::viewer {

namespace {
const QString kAgent = QString::fromLatin1(kAgentWindowClass);
}

bool TransportAgentLink::Running() const { return MessageTransport::IsRunning(kAgent); }
void TransportAgentLink::Send(const Message& message) { transport_.send(kAgent, message); }
void TransportAgentLink::Post(const Message& message) { transport_.post(kAgent, message); }
bool TransportAgentLink::Launch(int channel, int source) { return LaunchAgent(ExecutableFolder(), channel, source); }

}  // namespace orvel::viewer
