#pragma once

// Reads back a recording of the virtual card's marked pictures and sound (see
// VirtualCardMarks.h) and tells how the sound stands against the picture over
// it: each picture's frame mark gives the running time it shows, each sound
// pause the whole second of running time it starts. At every pause the sound
// is compared with the picture shown at that moment of the file, so the
// figures rest on what a player of the file sees, not on the recorder's
// counts. Shared by the recording tests and the benchmarks.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvel::test {

// How the sound stands against the picture at one sound pause.
struct SoundOffset {
  double fileSeconds = 0;                // where the pause starts in the file
  double soundMinusPictureSeconds = 0;   // positive: the sound comes later
};

struct MarkedRecording {
  std::string format;             // container and streams, e.g. "mpeg: mpeg2video 640x480 25/s, mp2 44100 Hz"
  std::int64_t picturesDecoded = 0;
  std::int64_t unreadMarks = 0;   // pictures whose frame mark could not be read or placed
  // Steps of the frame marks from one picture to the next other than one
  // forward: a picture shown again, and pictures never shown at all.
  std::int64_t marksRepeated = 0;
  std::int64_t marksSkipped = 0;
  std::int64_t pausesFound = 0;
  double pictureSeconds = 0;      // first picture's start to last picture's end, as decoded
  double soundSeconds = 0;        // first sound sample to the last, as decoded
  std::vector<SoundOffset> offsets;  // one per pause met by a marked picture, in file order

  bool Measured() const { return !offsets.empty(); }
  // Only when Measured(): the offset at the first and the last pause, how
  // far it moved between them, and its whole range over the recording.
  double OffsetAtStart() const { return offsets.front().soundMinusPictureSeconds; }
  double OffsetAtEnd() const { return offsets.back().soundMinusPictureSeconds; }
  double Drift() const { return OffsetAtEnd() - OffsetAtStart(); }
  double LargestChange() const;
  // How much longer the sound track is than the picture track.
  double SoundMinusPictureLength() const { return soundSeconds - pictureSeconds; }
};

struct MarkReading {
  // Pictures per second the frame marks count; 0: the file's picture rate.
  double markRate = 0;
  // Sound below this share of full scale for 10 ms or longer is a pause.
  double quietLevel = 0.1 * 8000 / 32768;
};

// Decodes every picture and sound sample of the file. None, with the reason
// in `error`, when the file cannot be opened or its streams not decoded.
std::optional<MarkedRecording> ReadMarkedRecording(const std::string& path, const MarkReading& reading,
                                                   std::string* error);

}  // namespace orvel::test
