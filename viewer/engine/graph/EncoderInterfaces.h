#pragma once

#include <QString>

#include "viewer/engine/graph/ControlInterfaces.h"

namespace orvel {

// Control interfaces of the filters that record and show the compressed
// stream of a card with a hardware MPEG encoder.

// The container an MPEG multiplexer writes, by output type code.
enum class MuxOutputType {
  Mpeg1System = 0,  // MPEG-1 system stream
  VideoCD = 1,
  Mpeg2Program = 2,  // MPEG-2 program stream
  SuperVideoCD = 3,
  Dvd = 4,
};

class MuxSettings : public ControlInterface {
 public:
  // false for a code the multiplexer does not know.
  virtual bool SetOutputType(int code) = 0;
};

class AudioEncoderSettings : public ControlInterface {
 public:
  // Each false when the encoder cannot make the value (it keeps the old one).
  virtual bool SetBitRate(int bitsPerSecond) = 0;
  virtual bool SetSampleRate(int hz) = 0;
  virtual bool SetChannels(int channels) = 0;
};

class FileSinkControl : public ControlInterface {
 public:
  // Creates (or empties) the file the writer writes; false when it cannot.
  virtual bool SetFileName(const QString& path) = 0;
  virtual QString FileName() const = 0;
};

// A decoder writes one of its pictures to a bitmap file when asked: the
// current one when it has one, else the next it decodes. The file appears
// whole (written aside and renamed).
class DecoderSnapshotControl : public ControlInterface {
 public:
  // false when the decoder refuses (no such folder).
  virtual bool WriteSnapshot(const QString& bitmapPath) = 0;
};

}  // namespace orvel
