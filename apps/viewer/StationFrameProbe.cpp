/*
 * Averages frame colours and watches them after a channel change to report when the new station's
 * picture first arrived.
 */
#include "apps/viewer/StationFrameProbe.h"

#include <cstdlib>

namespace orvel::viewer {

QColor StationFrameProbe::MeanColour(const QImage& frame) {
  constexpr int kStep = 4;  // every fourth pixel of every fourth line is plenty
  int64_t r = 0, g = 0, b = 0, n = 0;
  // Rows and columns run from half to seven-eighths of the frame.
  for (int y = frame.height() / 2; y < frame.height() * 7 / 8; y += kStep)
    for (int x = frame.width() / 2; x < frame.width() * 7 / 8; x += kStep) {
      const QRgb p = frame.pixel(x, y);
      r += qRed(p);
      g += qGreen(p);
      b += qBlue(p);
      ++n;
    }
  // A frame too small to give a sample yields an invalid colour.
  if (n == 0) return {};
  return QColor(int(r / n), int(g / n), int(b / n));
}

int StationFrameProbe::Distance(const QColor& a, const QColor& b) {
  // The sum of the three channel differences, from 0 to 765.
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

void StationFrameProbe::Start(const QColor& before) {
  active_ = true;
  before_ = before;
  seen_.clear();
}

std::optional<QString> StationFrameProbe::Add(int64_t wallMs, const QColor& colour) {
  // Frames before Start, or after a verdict, are ignored.
  if (!active_) return std::nullopt;
  seen_.push_back({wallMs, colour});
  // After the 50th frame the probe stops, and that frame's colour counts as settled.
  if (seen_.size() < kFramesWatched) return std::nullopt;
  active_ = false;
  const QColor settled = seen_.back().colour;
  if (Distance(before_, settled) <= kOtherStation)
    return QStringLiteral("station-frame-unclear %1 %2").arg(before_.name(), settled.name());
  // The earliest qualifying frame wins; i + 1 counts frames from 1.
  for (size_t i = 0; i < seen_.size(); ++i) {
    const int toNew = Distance(seen_[i].colour, settled);
    if (toNew <= kSameStation && toNew < Distance(seen_[i].colour, before_))
      return QStringLiteral("station-frame %1 %2 %3 %4")
          .arg(seen_[i].wallMs)
          .arg(i + 1)
          .arg(before_.name(), settled.name());
  }
  return std::nullopt;  // unreachable: the last frame is the settled one
}

}  // namespace orvel::viewer
