/*
 * Converts between the list indexes of the ten analog video standards, the bits the tuner layer
 * takes and the names the lists show. One table holds each index's name and bit: StandardBit and
 * StandardListName read it by index, and StandardIndexOfBit searches it, also folding kSecamG and
 * kSecamK onto entries 7 and 8.
 */
#include "viewer/channels/VideoStandards.h"

#include <array>

namespace orvel {

namespace {

struct StandardEntry {
  const char* name;
  uint32_t bit;
};

constexpr std::array<StandardEntry, kStandardCount> kStandards{{
    {"NTSC-M", 0x1},
    {"NTSC-J", 0x2},
    {"PAL-B/G", 0x10},
    {"PAL-D/K", 0x20},
    {"PAL- I", 0x100},
    {"PAL-M", 0x200},
    {"PAL-N", 0x400},
    {"SECAM-B/G", 0x1000},
    {"SECAM-D/K", 0x2000},
    {"SECAM-L", 0x40000},
}};

constexpr uint32_t kSecamG = 0x4000;
constexpr uint32_t kSecamK = 0x10000;

}  // namespace

// Only the low seven bits select an entry: index 0x82 gives entry 2 (0x10), and -1 masks to 127,
// which gives 0.
uint32_t StandardBit(int index) {
  const int low = index & 0x7f;
  return low < kStandardCount ? kStandards[low].bit : 0;
}

uint8_t StandardIndexOfBit(uint32_t bit) {
  for (int i = 0; i < kStandardCount; ++i) {
    if (kStandards[i].bit == bit) return static_cast<uint8_t>(i);
  }
  // These two bits map one way only: StandardBit(7) returns 0x1000, not kSecamG.
  if (bit == kSecamG) return 7;
  if (bit == kSecamK) return 8;
  return kNoStandard;
}

QString StandardListName(int index) {
  if (index < 0 || index >= kStandardCount) return {};
  return QString::fromLatin1(kStandards[index].name);
}

// Under index 1 mode 0 is "Main". Modes 2..4 read SAP or SUB/Both under indexes 0 and 1, empty
// under kNoStandard, and "Dual-" plus a letter otherwise: mode 3 under index 2 gives 'A' + 1,
// "Dual-B".
QString AudioModeName(int mode, int standard) {
  switch (mode & 0x7f) {
    case 0:
      return standard == 1 ? QStringLiteral("Main") : QStringLiteral("Mono");
    case 1:
      return QStringLiteral("Stereo");
    case 2:
    case 3:
    case 4: {
      const int m = mode & 0x7f;
      if (standard == 0) return m == 4 ? QStringLiteral("SAP 2") : QStringLiteral("SAP");
      if (standard == 1) return m == 4 ? QStringLiteral("Both") : QStringLiteral("SUB");
      if (standard == kNoStandard) return {};
      return QStringLiteral("Dual-") + QChar(u'A' + (m - 2));
    }
    default:
      return {};
  }
}

}  // namespace orvel
