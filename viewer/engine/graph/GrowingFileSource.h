#pragma once

// A file source for a file that is still being written: the time-shift
// recording. Like GStreamer's filesrc it reads at any offset, but while its
// "growing" property is on, a read at the written end waits until the
// writer has added what was asked for instead of ending the stream. While it
// waits it posts a buffering message of 0 %, and 100 % when the data came,
// so a player can hold its clock at the live edge instead of racing through
// the pictures that were late. A flush (a seek, a state change down) ends
// the wait at once; switching "growing" off ends it too, and the stream
// then ends at the end of the file as filesrc's would.
//
// The element is registered once per process under kGrowingFileSourceFactory.

namespace orvel {

inline constexpr const char* kGrowingFileSourceFactory = "orvelgrowingsrc";

// Registers the element (idempotent, thread-safe); false when GStreamer
// refused it.
bool RegisterGrowingFileSource();

}  // namespace orvel
