#pragma once

#include <cstdint>

namespace orvel {

// Message numbers of the viewer–agent protocol. The numbers are fixed: both
// programs (and outside set-up tools sending SRM_QUIT) rely on them.
inline constexpr uint32_t SRM_COMMAND = 0x0BD0;           // agent → viewer, sent; wParam = command
inline constexpr uint32_t SRM_START_RECORDING = 0x0BD1;   // agent → viewer sent; viewer → itself posted
inline constexpr uint32_t SRM_LANGUAGE_CHANGED = 0x0BD2;  // viewer → agent, sent
// SRM_INSERT from the viewer: wParam = its channel, lParam = its source, as
// a schedule entry codes them (wParam 0: nothing to suggest).
inline constexpr uint32_t SRM_INSERT = 0x0BD3;            // viewer → agent posted; agent → itself posted
inline constexpr uint32_t SRM_RESULT = 0x0BD4;            // viewer → agent; wParam = result code
inline constexpr uint32_t SRM_POWER_OFF = 0x0BDB;         // agent → itself, viewer → agent, posted
inline constexpr uint32_t SRM_MINIMIZE = 0x07EA;          // agent → itself, posted
inline constexpr uint32_t SRM_QUIT = 0x1789;              // any program → agent
// A shell command ("OrvelTervo --command ...") → the running viewer, sent;
// wParam = command, lParam = the mode the command asks for
// (ShellCommandMode). The reply is a ShellCommandReply; an accepted command
// runs right after the reply, so that a dialog it opens never holds the
// shell waiting.
inline constexpr uint32_t SRM_SHELL_COMMAND = 0x0BE0;

// How an accepted shell command went, asked after its reply; wParam = the
// ticket of the accepted reply. The reply is a ShellOutcomeReply.
inline constexpr uint32_t SRM_SHELL_OUTCOME = 0x0BE1;

// Activation messages: a second start of a program sends this to the running
// instance, which brings its window to the front. They stand in for the
// messages registered under the names of the single-instance locks.
inline constexpr uint32_t ORVEL_TERVO_MUTEX_MESSAGE = 0xC001;            // to the viewer
inline constexpr uint32_t ORVEL_TERVO_SCHEDULED_MUTEX_MESSAGE = 0xC002;  // to the agent

// Command number carried by SRM_COMMAND that closes the viewer.
inline constexpr int64_t kCloseViewerCommand = 1;

// The mode a shell command asks for besides the command's own condition:
// "fm" and "tv" both toggle the radio, each only from its own side.
enum class ShellCommandMode : int64_t { Any = 0, TV = 1, FM = 2 };

// The viewer's reply to SRM_SHELL_COMMAND: the verdict in the low byte, the
// viewer's state (ViewerState) in the next one. 0 means no viewer answered.
enum class ShellVerdict : int64_t {
  Accepted = 1,       // the command runs now
  NotAllowed = 2,     // the command's condition does not hold in this state
  Unknown = 3,        // no such command
  WarningClosed = 4,  // a warning box was open: it was closed instead
  Scanning = 5,       // a channel scan runs: only the scan command may stop it
};
// An accepted reply carries a ticket from bit 16 on, by which the shell
// asks how the command went (SRM_SHELL_OUTCOME).
constexpr int64_t ShellReply(ShellVerdict verdict, int state, int ticket = 0) {
  return int64_t(verdict) | (int64_t(state) << 8) | (int64_t(ticket) << 16);
}
constexpr ShellVerdict VerdictOf(int64_t reply) { return ShellVerdict(reply & 0xFF); }
constexpr int StateOf(int64_t reply) { return int((reply >> 8) & 0xFF); }
constexpr int TicketOf(int64_t reply) { return int((reply >> 16) & 0x7FFFFFFF); }

// The reply to SRM_SHELL_OUTCOME: the outcome in the low byte, the viewer's
// state after it in the next one.
enum class ShellOutcome : int64_t {
  Waiting = 1,  // accepted, not yet run or still running
  Done = 2,     // ran without a warning
  Warned = 3,   // a warning box opened while it ran: it may not have happened
  Unknown = 4,  // no such ticket (too old, or another viewer)
};
constexpr int64_t ShellOutcomeReply(ShellOutcome outcome, int state) { return int64_t(outcome) | (int64_t(state) << 8); }
constexpr ShellOutcome OutcomeOf(int64_t reply) { return ShellOutcome(reply & 0xFF); }

// Result codes carried by SRM_RESULT (the agent's log kinds, plus Finished).
// Scoped, so the agent's own log-kind names do not collide with these.
enum class SrmResult : int64_t {
  OutOfDate = 0,
  FileError = 1,
  DiskFull = 2,
  PVRFailed = 3,
  NotSupport = 4,
  Finished = 100,
};

}  // namespace orvel
