#pragma once

// What the queue window does, without a screen: the play queue's entries by
// file name, the selected entry, and the buttons, keys and messages that
// move through the queue. The list always shows the queue as it is: an
// entry the queue drops because it cannot be played leaves the list too.

#include "shared/WarningCode.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace orvel::viewer {

class TPlaybackInfo;

// The message the queue window posts to itself when a file of the queue
// ended: play the next entry.
inline constexpr int kQueueNextMessage = 6024;

class TQueueWindowModel {
 public:
  TQueueWindowModel(TPlaybackInfo& lists, std::function<void(WarningCode)> warning);

  // Fills the list from the queue and selects entry 0.
  void Fill();
  // The file-name part of each queue entry, in queue order.
  const QStringList& Entries() const { return entries_; }
  // -1: none selected.
  int Selected() const { return selected_; }
  void Select(int index);

  // Previous (button, Up key released) and Next (button, Down key
  // released) wrap around the queue.
  void Previous();
  void Next();
  // The selected entry leaves the queue; the playing one cannot (1106).
  void Delete();
  // Plays the selected entry unless it is the one playing.
  void DoubleClick();
  // The queue-next message: a queue file ended.
  void QueueNext() { Next(); }

 private:
  void Sync();

  TPlaybackInfo& lists_;
  std::function<void(WarningCode)> warning_;
  QStringList entries_;
  int selected_ = -1;
};

}  // namespace orvel::viewer
