/*
 * Converts values across the V4L2 boundary with small constant tables and arithmetic: tuner units,
 * standard sets, sound modes, connector types, signal strength, pixel formats, fixed text fields
 * and errno text. No function here keeps state.
 */
#include "viewer/engine/devices/V4L2Mapping.h"

#include "viewer/engine/devices/BroadcastLandscape.h"
#include "viewer/engine/graph/ControlInterfaces.h"

#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace orvel {

namespace {

// 62.5 kHz and 62.5 Hz, kept as fractions so that no rounding creeps in.
constexpr int64_t kTVUnitNumerator = 125000;  // 62.5 kHz = 125000 / 2 Hz
constexpr int64_t kLowUnitNumerator = 125;    // 62.5 Hz  = 125 / 2 Hz
constexpr int64_t kUnitDenominator = 2;

struct StandardPair {
  long bit;
  uint64_t v4l2;
};
// Each model bit with the V4L2 variants it covers; both standard conversions walk this one table.
constexpr StandardPair kStandards[] = {
    {kNTSC_M, V4L2_STD_NTSC_M | V4L2_STD_NTSC_M_KR},
    {kNTSC_M_J, V4L2_STD_NTSC_M_JP},
    {kNTSC_433, V4L2_STD_NTSC_443},
    {kPAL_B, V4L2_STD_PAL_B | V4L2_STD_PAL_B1},
    {kPAL_D, V4L2_STD_PAL_D | V4L2_STD_PAL_D1 | V4L2_STD_PAL_K},
    {kPAL_G, V4L2_STD_PAL_G},
    {kPAL_H, V4L2_STD_PAL_H},
    {kPAL_I, V4L2_STD_PAL_I},
    {kPAL_M, V4L2_STD_PAL_M},
    {kPAL_N, V4L2_STD_PAL_N | V4L2_STD_PAL_Nc},
    {kSECAM_B, V4L2_STD_SECAM_B},
    {kSECAM_D, V4L2_STD_SECAM_D},
    {kSECAM_G, V4L2_STD_SECAM_G},
    {kSECAM_K, V4L2_STD_SECAM_K | V4L2_STD_SECAM_K1},
    {kSECAM_L, V4L2_STD_SECAM_L | V4L2_STD_SECAM_LC},
};

constexpr int kSoundMono = 0x1, kSoundStereo = 0x2, kSoundLangA = 0x10, kSoundLangB = 0x20;

struct FormatPair {
  uint32_t fourcc;
  const char* subtype;
};
// Only formats the graph can show: RGB24 and RGB32 are the model's bottom-up
// B,G,R(,x) layouts, which V4L2 calls BGR24 and XBGR32.
constexpr FormatPair kFormats[] = {
    {V4L2_PIX_FMT_YUYV, "YUY2"},  {V4L2_PIX_FMT_UYVY, "UYVY"},   {V4L2_PIX_FMT_BGR24, "RGB24"},
    {V4L2_PIX_FMT_XBGR32, "RGB32"}, {V4L2_PIX_FMT_BGR32, "RGB32"}, {V4L2_PIX_FMT_YUV420, "I420"},
};
}  // namespace

uint32_t V4L2TunerUnits::FromHz(int64_t hz) const {
  const int64_t numerator = lowUnits ? kLowUnitNumerator : kTVUnitNumerator;
  if (hz <= 0) return 0;
  // Adds half a unit before dividing, which rounds to the nearest unit: 175250000 Hz on a TV tuner
  // gives (350500000 + 62500) / 125000 = 2804, and a non-positive frequency gives 0.
  return uint32_t((hz * kUnitDenominator + numerator / 2) / numerator);
}

int64_t V4L2TunerUnits::ToHz(uint32_t units) const {
  const int64_t numerator = lowUnits ? kLowUnitNumerator : kTVUnitNumerator;
  return int64_t(units) * numerator / kUnitDenominator;
}

uint64_t V4L2StandardsOf(long standardBits) {
  uint64_t v4l2 = 0;
  for (const StandardPair& p : kStandards)
    if (standardBits & p.bit) v4l2 |= p.v4l2;
  return v4l2;
}

long StandardBitsOf(uint64_t v4l2Standards) {
  long bits = 0;
  for (const StandardPair& p : kStandards)
    if (v4l2Standards & p.v4l2) bits |= p.bit;
  return bits;
}

int SoundModesOfSubchannels(uint32_t rxsubchans) {
  int modes = 0;
  if (rxsubchans & V4L2_TUNER_SUB_MONO) modes |= kSoundMono;
  if (rxsubchans & V4L2_TUNER_SUB_STEREO) modes |= kSoundStereo;
  if (rxsubchans & V4L2_TUNER_SUB_LANG1) modes |= kSoundLangA;
  if (rxsubchans & V4L2_TUNER_SUB_LANG2) modes |= kSoundLangB;  // also SAP
  return modes;
}

int SoundModeOfAudmode(uint32_t audmode) {
  switch (audmode) {
    case V4L2_TUNER_MODE_STEREO: return kSoundStereo;
    case V4L2_TUNER_MODE_LANG1: return kSoundLangA;
    case V4L2_TUNER_MODE_LANG2: return kSoundLangB;
    case V4L2_TUNER_MODE_LANG1_LANG2: return kSoundLangA | kSoundLangB;
    default: return kSoundMono;
  }
}

int AudmodeOfSoundModes(int modes) {
  // Checked from both languages down to mono, and the first match wins: stereo plus language A
  // (0x12) asks for LANG1, and modes with no known bit give -1.
  if ((modes & kSoundLangA) && (modes & kSoundLangB)) return V4L2_TUNER_MODE_LANG1_LANG2;
  if (modes & kSoundLangB) return V4L2_TUNER_MODE_LANG2;
  if (modes & kSoundLangA) return V4L2_TUNER_MODE_LANG1;
  if (modes & kSoundStereo) return V4L2_TUNER_MODE_STEREO;
  if (modes & kSoundMono) return V4L2_TUNER_MODE_MONO;
  return -1;
}

int ConnectorTypeOfInput(uint32_t type, const QString& name) {
  if (type == V4L2_INPUT_TYPE_TUNER) return kVideoTuner;
  const QString n = name.toLower();
  // S-Video names are tested before composite ones, so an input named "Composite/S-Video" counts
  // as S-Video.
  if (n.contains(QLatin1String("s-video")) || n.contains(QLatin1String("svideo")) ||
      n.contains(QLatin1String("s video")))
    return kVideoSVideo;
  if (n.contains(QLatin1String("composite")) || n.contains(QLatin1String("cvbs"))) return kVideoComposite;
  if (n.contains(QLatin1String("camera")) || n.contains(QLatin1String("webcam")) || n.contains(QLatin1String("hdmi")))
    return kVideoAux;
  return kVideoComposite;  // grabbers name their one input "Video" or "Input 1"
}

int ConnectorTypeOfAudioInput(const QString& name, bool tunerCard) {
  const QString n = name.toLower();
  // Only a tuner card's input can be the tuner sound; the name is lower-cased first, so "TV" and
  // "TV Audio" both match.
  if (tunerCard && (n == QLatin1String("tv") || n.contains(QLatin1String("tuner")) ||
                    n.startsWith(QLatin1String("tv "))))
    return kAudioTuner;
  return kAudioLine;
}

int SignalPercent(int32_t signal) {
  if (signal <= 0) return 0;
  if (signal >= 65535) return 100;
  // Rounds to the nearest percent: 32768 gives (3276800 + 32767) / 65535 = 50.
  return int((int64_t(signal) * 100 + 32767) / 65535);
}

QString SubtypeOfPixelFormat(uint32_t fourcc) {
  for (const FormatPair& p : kFormats)
    if (p.fourcc == fourcc) return QString::fromLatin1(p.subtype);
  return {};
}

uint32_t PixelFormatOfSubtype(const QString& subtype) {
  for (const FormatPair& p : kFormats)
    if (subtype == QLatin1String(p.subtype)) return p.fourcc;
  return 0;
}

QString V4L2Text(const uint8_t* bytes, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(bytes);
  // strnlen stops at the field's end when the driver filled it without a terminator; trimmed()
  // drops surrounding whitespace.
  return QString::fromUtf8(text, int(strnlen(text, size))).trimmed();
}

QString ErrnoText(int negativeErrno) {
  // Takes the negated value: -22 becomes "Invalid argument (errno 22)" on Linux.
  const int e = -negativeErrno;
  return QStringLiteral("%1 (errno %2)").arg(QString::fromLocal8Bit(std::strerror(e))).arg(e);
}

}  // namespace orvel
