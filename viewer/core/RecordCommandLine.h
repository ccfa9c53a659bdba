#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace orvel::viewer {

// A recording format as the command line names it: a capture format code,
// or the sound alone as Wave or MP3.
struct RecordFormatChoice {
  int captureFormat = 0;           // capture format code 0 ... 10
  bool followsStandard = false;    // "vcd", "svcd", "dvd": the PAL or NTSC code by the source
  int ntscFormat = 0;              // the code for 525-line sources when followsStandard
  std::optional<int> audioFile;    // 0 Wave, 1 MP3: sound only
  bool operator==(const RecordFormatChoice&) const = default;
};

// "OrvelTervo --record SECONDS [--channel N | --input composite|svideo]
// [--format NAME] [--output PATH]".
struct RecordRequest {
  int seconds = 0;
  int channel = 0;                       // 0: the channel the viewer showed last
  std::optional<uint8_t> input;          // kInputComposite or kInputSVideo; none: tuner or last input
  std::optional<RecordFormatChoice> format;  // none: the viewer's recording settings
  QString output;                        // empty: the viewer's recording folder
  QString error;                         // not understood: why
};

// The longest recording the command line takes, as the agent's entries.
inline constexpr int kMaxRecordSeconds = 86399;

// Parses the arguments from --record on (the program's name left out).
RecordRequest ParseRecordCommandLine(const QStringList& arguments);

// The format names with what they record, for the help text.
QString RecordFormatNames();

}  // namespace orvel::viewer
