#pragma once

#include "shared/ProtocolMessages.h"
#include "viewer/core/CommandCode.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace orvel::viewer {

// One command the shell sends to the running viewer, with the mode it needs.
struct ShellStep {
  CommandCode code = CommandCode::None;
  ShellCommandMode mode = ShellCommandMode::Any;
  bool operator==(const ShellStep&) const = default;
};

// What the words after --command ask for: readable names ("channel-up",
// "channel 12") or a command number of the command table ("4001").
struct ShellRequest {
  QString text;                 // the words as given, for messages
  std::vector<ShellStep> steps;  // sent one after the other
  bool list = false;            // "list": print the names instead
  QString error;                // not understood: why
};

ShellRequest ParseShellCommand(const QStringList& words);

// The "list" text: every readable name with what it does.
QString ShellCommandNames();

// A viewer state (ViewerState) as the messages name it.
QString ViewerStateName(int state);

// The message for a viewer's reply to one step, empty when it was accepted.
QString ShellReplyMessage(const QString& commandText, int64_t reply);

// Whether the shell waits for the command to run and reports how it went:
// the commands that start something that can fail (a recording into a folder
// that cannot be written, say); the others may open dialogs that wait for
// the user, and are done once accepted.
bool ReportsOutcome(CommandCode code);

// The message for how an accepted command went, empty when it ran cleanly.
QString ShellOutcomeMessage(const QString& commandText, int64_t outcomeReply);

}  // namespace orvel::viewer
