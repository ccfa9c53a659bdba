#pragma once

#include "shared/ProtocolMessages.h"

#include <deque>

namespace orvel::viewer {

// What became of the shell commands the viewer accepted: each gets a ticket
// with its reply and runs a moment later; a warning box that opens while it
// runs marks it, so that the shell can tell its user that the recording (say)
// did not start. Only the newest few are kept.
class ShellOutcomes {
 public:
  // A new ticket for an accepted command, waiting to run.
  int Accept();
  // The command of the ticket runs from now until Ran().
  void Running(int ticket);
  void Ran(int ticket);
  // A warning box opened: marks the command that runs now, if any.
  void WarningOpened();
  ShellOutcome Of(int ticket) const;

 private:
  struct Entry {
    int ticket = 0;
    ShellOutcome outcome = ShellOutcome::Waiting;
  };
  const Entry* Find(int ticket) const;
  Entry* Find(int ticket);

  std::deque<Entry> entries_;
  int nextTicket_ = 1;
  int running_ = 0;  // the ticket of the command that runs now, 0: none
};

}  // namespace orvel::viewer
