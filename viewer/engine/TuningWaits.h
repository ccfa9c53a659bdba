#pragma once

namespace orvel {

// The waits of a tune: after setting the frequency the tuner settles (longer
// when the graph was paused for the tune), and the decoder's lock is read up
// to the verify count with a gap between reads.
inline constexpr int kTuneSettleMs = 100;
inline constexpr int kTuneSettleAfterPauseMs = 500;
inline constexpr int kLockReadGapMs = 50;
inline constexpr int kFMSettleMs = 100;

}  // namespace orvel
