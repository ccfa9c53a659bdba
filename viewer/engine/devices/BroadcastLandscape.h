#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace orvel {

// Analog video standard bits of the published model.
enum AnalogVideoStandard : long {
  kStandardNone = 0,
  kNTSC_M = 0x1,
  kNTSC_M_J = 0x2,
  kNTSC_433 = 0x4,
  kPAL_B = 0x10,
  kPAL_D = 0x20,
  kPAL_G = 0x40,
  kPAL_H = 0x80,
  kPAL_I = 0x100,
  kPAL_M = 0x200,
  kPAL_N = 0x400,
  kSECAM_B = 0x1000,
  kSECAM_D = 0x2000,
  kSECAM_G = 0x4000,
  kSECAM_K = 0x10000,
  kSECAM_L = 0x40000,
};

// The 525-line standards (the NTSC family); every other one has 625 lines.
bool Is525LineStandard(long standard);

struct TVStation {
  int frequency = 0;  // video carrier, Hz
  long standard = 0;  // standard bits it is broadcast in
  QString name;
  QString pattern;          // test pattern of its picture (GStreamer videotestsrc nick)
  unsigned int colour = 0;  // background colour 0xRRGGBB
  int soundModes = 0x1;     // TV sound mode bits it carries
};

struct FMStation {
  int frequency = 0;
  int strength = 0;  // 0..100
  QString name;
};

// The signals the virtual card receives: TV and FM stations read from a
// text file, one station a line:
//   tv|<carrier Hz>|<standard>|<name>|<pattern>|#RRGGBB|<sound modes>
//   fm|<frequency Hz>|<strength 0..100>|<name>
// Blank lines and lines starting with '#' are skipped; a malformed line is
// skipped and counted, so one bad line never hides the rest.
class BroadcastLandscape {
 public:
  static std::optional<BroadcastLandscape> Load(const QString& path);
  static BroadcastLandscape Parse(const QString& text);
  // The shipped landscape, found among the program's resources; empty when missing.
  static BroadcastLandscape Default();

  const std::vector<TVStation>& TV() const { return tv_; }
  const std::vector<FMStation>& FM() const { return fm_; }
  int SkippedLines() const { return skipped_; }

  // The TV station nearest to a frequency within the lock range, if any.
  const TVStation* TVStationNear(int frequency) const;
  const FMStation* FMStationNear(int frequency) const;

  // How far from a carrier a tuner still locks, and how far one PLL step is.
  static constexpr int kLockRange = 1000000;
  static constexpr int kPLLStep = 250000;
  static constexpr int kFMRange = 100000;

  static long StandardFromName(const QString& name);

 private:
  std::vector<TVStation> tv_;
  std::vector<FMStation> fm_;
  int skipped_ = 0;
};

}  // namespace orvel
