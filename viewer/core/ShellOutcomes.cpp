/*
 * Hands out tickets for accepted shell commands and keeps the outcomes of the newest 32 in arrival
 * order. The caller marks a ticket Running before it runs and Ran afterwards. A warning opened in
 * between marks that ticket Warned, and Of answers Unknown for tickets that were dropped or never
 * issued.
 */
#include "viewer/core/ShellOutcomes.h"

#include <algorithm>
#include <utility>

namespace orvel::viewer {

namespace {
// More than any shell waits for at once.
constexpr size_t kKeptOutcomes = 32;
// Tickets travel in 31 bits of the reply.
constexpr int kLastTicket = 0x7FFFFFFF;
}  // namespace

int ShellOutcomes::Accept() {
  const int ticket = nextTicket_;
  // After the last 31-bit value the counter wraps to 1, skipping 0, which Find treats as no
  // ticket.
  nextTicket_ = nextTicket_ == kLastTicket ? 1 : nextTicket_ + 1;
  entries_.push_back({ticket, ShellOutcome::Waiting});
  if (entries_.size() > kKeptOutcomes) entries_.pop_front();
  return ticket;
}

void ShellOutcomes::Running(int ticket) { running_ = ticket; }

void ShellOutcomes::Ran(int ticket) {
  // Done is set only from Waiting, so a warning recorded during the run is kept.
  if (Entry* e = Find(ticket); e && e->outcome == ShellOutcome::Waiting) e->outcome = ShellOutcome::Done;
  if (running_ == ticket) running_ = 0;
}

void ShellOutcomes::WarningOpened() {
  if (Entry* e = Find(running_)) e->outcome = ShellOutcome::Warned;
}

ShellOutcome ShellOutcomes::Of(int ticket) const {
  const Entry* e = Find(ticket);
  return e ? e->outcome : ShellOutcome::Unknown;
}

const ShellOutcomes::Entry* ShellOutcomes::Find(int ticket) const {
  if (ticket == 0) return nullptr;
  const auto it = std::find_if(entries_.begin(), entries_.end(), [ticket](const Entry& e) { return e.ticket == ticket; });
  return it == entries_.end() ? nullptr : &*it;
}

ShellOutcomes::Entry* ShellOutcomes::Find(int ticket) {
  return const_cast<Entry*>(std::as_const(*this).Find(ticket));
}

}  // namespace orvel::viewer
