#include "viewer/ui/ClearPlace.h"

#include "viewer/ui/PanelPlacement.h"

#include <limits>

namespace orvel::viewer {

namespace {

constexpr int kClearGap = 8;  // between the window and the one it avoids

qint64 CoveredArea(const QRect& window, const std::vector<QRect>& occupied) {
  qint64 area = 0;
  for (const QRect& o : occupied) {
    const QRect common = window.intersected(o);
    if (!common.isEmpty()) area += qint64(common.width()) * common.height();
  }
  return area;
}

qint64 SquaredDistance(QPoint a, QPoint b) {
  const qint64 dx = a.x() - b.x();
  const qint64 dy = a.y() - b.y();
  return dx * dx + dy * dy;
}

// Lefts and tops beside each occupied rectangle (and the preferred ones);
// every pairing of them is a candidate, so that a place below one window
// and left of another is found too.
std::vector<QPoint> Candidates(QSize window, const std::vector<QRect>& occupied, QPoint preferred) {
  std::vector<int> lefts{preferred.x()};
  std::vector<int> tops{preferred.y()};
  for (const QRect& o : occupied) {
    lefts.insert(lefts.end(), {o.left(), o.left() - kClearGap - window.width(), o.right() + 1 + kClearGap});
    tops.insert(tops.end(), {o.top(), o.top() - kClearGap - window.height(), o.bottom() + 1 + kClearGap});
  }
  std::vector<QPoint> places{preferred};
  for (const int y : tops)
    for (const int x : lefts) places.emplace_back(x, y);
  return places;
}

}  // namespace

QPoint PlaceClearOf(QSize window, QRect available, const std::vector<QRect>& occupied, QPoint preferred) {
  QPoint best = KeepOnScreen(preferred, window, available);
  qint64 bestCovered = std::numeric_limits<qint64>::max();
  qint64 bestDistance = std::numeric_limits<qint64>::max();
  for (const QPoint candidate : Candidates(window, occupied, preferred)) {
    const QPoint place = KeepOnScreen(candidate, window, available);
    const qint64 covered = CoveredArea(QRect(place, window), occupied);
    const qint64 distance = SquaredDistance(place, preferred);
    if (covered < bestCovered || (covered == bestCovered && distance < bestDistance)) {
      best = place;
      bestCovered = covered;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace orvel::viewer
