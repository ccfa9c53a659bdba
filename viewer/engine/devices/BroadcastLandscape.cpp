/*
 * Parses the virtual card's station file line by line into TV and FM lists, checks every field and
 * counts the lines it rejects. Standard names map to bit masks through a fixed table, and
 * sound-mode words map to OR-ed bits. Nearest-station lookups scan each list in turn.
 */
#include "viewer/engine/devices/BroadcastLandscape.h"

#include <QFile>
#include <QStringList>

#include <cstdlib>

#include "shared/platform/ProgramFolder.h"

namespace orvel {

bool Is525LineStandard(long standard) {
  return standard == 0 || standard == kNTSC_M || standard == kNTSC_M_J || standard == kNTSC_433;
}

long BroadcastLandscape::StandardFromName(const QString& name) {
  struct Entry {
    const char* name;
    long bits;
  };
  static const Entry kNames[] = {
      {"NTSC-M", kNTSC_M},          {"NTSC-J", kNTSC_M_J},        {"PAL-B/G", kPAL_B | kPAL_G},
      {"PAL-B", kPAL_B},            {"PAL-G", kPAL_G},            {"PAL-D", kPAL_D},
      {"PAL-I", kPAL_I},            {"PAL-M", kPAL_M},            {"PAL-N", kPAL_N},
      {"SECAM-B/G", kSECAM_B | kSECAM_G}, {"SECAM-D/K", kSECAM_D | kSECAM_K}, {"SECAM-L", kSECAM_L},
  };
  // The whole name must match, ignoring case; an unknown name returns 0, which Parse rejects.
  for (const auto& e : kNames)
    if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) return e.bits;
  return 0;
}

namespace {
int SoundModesFrom(const QString& text) {
  int modes = 0;
  for (const QString& word : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString w = word.trimmed().toLower();
    if (w == QLatin1String("mono")) modes |= 0x1;
    else if (w == QLatin1String("stereo")) modes |= 0x2;
    else if (w == QLatin1String("langa")) modes |= 0x10;
    else if (w == QLatin1String("langb")) modes |= 0x20;
    else if (w == QLatin1String("langc")) modes |= 0x40;
  }
  // Unknown words are ignored, and a field with no known word means mono: "stereo, langA" gives
  // 0x12, and an empty field gives 0x1.
  return modes ? modes : 0x1;
}
}  // namespace

BroadcastLandscape BroadcastLandscape::Parse(const QString& text) {
  BroadcastLandscape landscape;
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList f = line.split(QLatin1Char('|'));
    bool ok = false;
    // The frequency is read before the kind is checked, so a line whose second field is not a
    // positive number is skipped whatever its kind.
    const int frequency = f.size() > 1 ? f[1].trimmed().toInt(&ok) : 0;
    if (ok && frequency > 0 && f[0] == QLatin1String("tv") && f.size() == 7) {
      TVStation s;
      s.frequency = frequency;
      s.standard = StandardFromName(f[2].trimmed());
      s.name = f[3].trimmed();
      s.pattern = f[4].trimmed();
      bool colourOk = false;
      // mid(1) drops the leading '#' and the rest is read as hex, so "#FF8000" gives 0xFF8000.
      s.colour = f[5].trimmed().mid(1).toUInt(&colourOk, 16);
      s.soundModes = SoundModesFrom(f[6]);
      // A TV line is kept only with a known standard, a hex colour, and a non-empty name and
      // pattern; otherwise it falls through to the skip count.
      if (s.standard != 0 && colourOk && !s.name.isEmpty() && !s.pattern.isEmpty()) {
        landscape.tv_.push_back(s);
        continue;
      }
    } else if (ok && frequency > 0 && f[0] == QLatin1String("fm") && f.size() == 4) {
      FMStation s;
      s.frequency = frequency;
      bool strengthOk = false;
      s.strength = f[2].trimmed().toInt(&strengthOk);
      s.name = f[3].trimmed();
      if (strengthOk && s.strength >= 0 && s.strength <= 100) {
        landscape.fm_.push_back(s);
        continue;
      }
    }
    // Reached by every line that is not blank, not a comment and not a kept station.
    ++landscape.skipped_;
  }
  return landscape;
}

std::optional<BroadcastLandscape> BroadcastLandscape::Load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // An unopenable file gives nullopt, while an opened one always gives a landscape, which may have
  // skipped every line.
  return Parse(QString::fromUtf8(file.readAll()));
}

BroadcastLandscape BroadcastLandscape::Default() {
  const QString path = FindResource(QStringLiteral("virtualcard/landscape.txt"));
  if (path.isEmpty()) return {};
  return Load(path).value_or(BroadcastLandscape{});
}

const TVStation* BroadcastLandscape::TVStationNear(int frequency) const {
  const TVStation* best = nullptr;
  for (const auto& s : tv_) {
    const int distance = std::abs(s.frequency - frequency);
    // Only a strictly smaller distance replaces the best, so of two equally near stations the
    // earlier one wins; a carrier exactly kLockRange away still matches.
    if (distance <= kLockRange && (!best || distance < std::abs(best->frequency - frequency))) best = &s;
  }
  return best;
}

const FMStation* BroadcastLandscape::FMStationNear(int frequency) const {
  const FMStation* best = nullptr;
  for (const auto& s : fm_) {
    const int distance = std::abs(s.frequency - frequency);
    if (distance <= kFMRange && (!best || distance < std::abs(best->frequency - frequency))) best = &s;
  }
  return best;
}

}  // namespace orvel
