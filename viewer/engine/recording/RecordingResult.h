#pragma once

// What a recording reports: counters while it runs, the result when it stops.

#include <cstdint>
#include <string>

namespace orvel {

struct RecordingStats {
  std::int64_t bytesWritten = 0;         // all files of the recording
  std::int64_t videoFramesEncoded = 0;   // pictures taken from the graph and encoded
  std::int64_t videoFramesRepeated = 0;  // gap slots filled with the previous picture
  // Of the pictures encoded, those smoothed first because the encoder could
  // not hold the bit rate on them even at its coarsest quantiser (snow,
  // heavy noise): the file keeps its rate (BitRateGuard).
  std::int64_t videoFramesSmoothedForRate = 0;
  std::int64_t videoFramesSkipped = 0;   // pictures for a slot already filled (source faster than the rate)
  std::int64_t videoFramesDropped = 0;   // pictures dropped because the encoder fell behind
  std::int64_t videoSlotsWritten = 0;    // the picture track's length in pictures, gaps included
  std::int64_t audioBlocksDropped = 0;
  int videoFramesQueued = 0;             // waiting for the encoder now
  int audioBlocksQueued = 0;
  std::int64_t audioSamplesWritten = 0;  // per channel, at the source's rate, silence included
  int audioSampleRate = 0;               // the source's rate, which audioSamplesWritten counts in
  // The encoder fell behind and worked with less effort: steps below the
  // quality asked, now and at the lowest; and how many steps it has at all.
  int effortStep = 0;
  int effortLowestStep = 0;
  int effortSteps = 0;
};

struct RecordingResult {
  bool ok = false;        // everything written and the file(s) closed properly
  bool diskFull = false;  // a write failed because the file system is full
  int systemError = 0;    // errno of the failed write; 0 when no write failed
  std::string error;      // what went wrong, empty when ok
  double durationSeconds = 0;
  RecordingStats stats;
};

}  // namespace orvel
