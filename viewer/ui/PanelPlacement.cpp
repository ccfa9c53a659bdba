/*
 * Computes panel positions from the screen, main-window and panel sizes, taking the main window to
 * be centred. KeepOnScreen then pulls any place into the available area.
 */
#include "viewer/ui/PanelPlacement.h"

#include <algorithm>

namespace orvel::viewer {

namespace {

constexpr int kGapToWindow = 10;

int LeftBesideWindow(QSize screen, QSize window, QSize panel) {
  // With a 1920-pixel screen and a 1280-pixel window the side space is 320: a 300-wide panel goes
  // to 960 + 640 + 10 = 1610, while a 330-wide one goes to 1920 - 330 = 1590.
  if ((screen.width() - window.width()) / 2 < panel.width()) return screen.width() - panel.width();
  return screen.width() / 2 + window.width() / 2 + kGapToWindow;
}

}  // namespace

QPoint TVPanelStartPlace(QSize screen, QSize window, QSize panel) {
  return {LeftBesideWindow(screen, window, panel), (screen.height() - panel.height()) / 2};
}

QPoint FMPanelStartPlace(QSize screen, QSize window, QSize panel) {
  return {LeftBesideWindow(screen, window, panel), (screen.height() - window.height()) / 2};
}

QPoint FMPanelPlace(std::optional<QPoint> tvPanel, QSize screen, QSize panel) {
  if (tvPanel) return *tvPanel;
  return {(screen.width() - panel.width()) / 2, screen.height() / 3 * 2};
}

QPoint KeepOnScreen(QPoint place, QSize panel, QRect available) {
  // QRect's right and bottom are inclusive, hence the +1. The max keeps the range valid for a
  // panel larger than the area, which then sits against the left or top edge.
  const int x = std::clamp(place.x(), available.left(), std::max(available.left(), available.right() + 1 - panel.width()));
  const int y = std::clamp(place.y(), available.top(), std::max(available.top(), available.bottom() + 1 - panel.height()));
  return {x, y};
}

}  // namespace orvel::viewer
