#pragma once

#include "shared/recording/RecordingFormats.h"

#include <QString>

#include <optional>

namespace orvel {

// The shape the picture is shown at, whatever its stored size: an analog
// picture is 4:3 unless the broadcaster signals widescreen.
enum class DisplayAspect : std::uint8_t { FourByThree = 0, SixteenByNine = 1 };

// What one recording (or one time shift) records, and where it goes. The
// viewer makes one for every recording from its recording settings, a
// scheduled entry or the command line; the capture engine takes it by value,
// keeps it for the recording's time and never hands anything back. A new
// setting that travels with a recording is a field here, mapped at the edges
// that store it (the settings file, the agent's entry) and read where it is
// used.
struct RecordingRequest {
  int CaptureFormat = static_cast<int>(CaptureFormatIndex::Mpeg2);
  int AudioFileFormat = static_cast<int>(orvel::AudioFileFormat::Wave);
  int AudioOption = static_cast<int>(orvel::AudioOption::AudioAndVideo);
  int BitRate = 4000;  // kbit/s
  int FrameRate = 5;   // frame-rate code 1..5
  int CaptureQuality = static_cast<int>(orvel::CaptureQuality::Fastest);
  int CaptureWidth = 640;
  int CaptureHeight = 480;
  DisplayAspect Aspect = DisplayAspect::FourByThree;
  bool TimeLimitEnabled = false;
  int TimeLimit = 60;  // seconds

  // The file: named after the date and time it starts, or after the base
  // name numbered past the files already there. A base name with a folder
  // in it is used as it is; otherwise the file goes into Folder (empty: the
  // working folder).
  bool DateTimeFileName = true;
  QString BaseFileName = QStringLiteral("capture");
  QString Folder;
  // A time shift keeps its files under a recording's name instead of the
  // fixed time-shift name, which is deleted when it ends.
  bool SaveTimeShift = false;

  int Mpeg4Codec = static_cast<int>(kDefaultMpeg4Codec);
  // The recording level of the mixer, 0..65535; none keeps the device's level.
  std::optional<int> RecordLevel;
  // The MPEG-1 sound of cards with a hardware encoder (not stored).
  int AudioBitRate = 224000;
  int AudioChannels = 2;
  int AudioSampleRate = 48000;

  bool RecordsAudio() const { return AudioOption != static_cast<int>(orvel::AudioOption::NoAudio); }
  bool IsAudioOnly() const { return AudioOption == static_cast<int>(orvel::AudioOption::AudioOnly); }
  bool operator==(const RecordingRequest&) const = default;
};

}  // namespace orvel
