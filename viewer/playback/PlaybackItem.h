#pragma once

#include "shared/TimeStamp.h"

#include <QString>

#include <cstdint>

namespace orvel::viewer {

// Titles the recording commands give their items; a manual recording has none.
inline constexpr const char* kScheduledItemTitle = "Scheduled";
inline constexpr const char* kTimeShiftItemTitle = "Time Shifting";

// One recorded item: a finished recording with its times and channel.
struct TPlaybackItem {
  TimeStamp StartTime = 0;
  TimeStamp EndTime = 0;
  int32_t Channel = 0;      // channel number; 0 when the input was not the tuner
  bool Scheduled = false;   // made by a scheduled recording
  bool AudioOnly = false;
  QString FileName;         // full path of the recorded file
  QString Title;

  friend bool operator==(const TPlaybackItem&, const TPlaybackItem&) = default;
};

}  // namespace orvel::viewer
