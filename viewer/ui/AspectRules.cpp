/*
 * Integer size rules for the main window; any aspect mode other than 1 or 2 counts as free.
 */
#include "viewer/ui/AspectRules.h"

namespace orvel::viewer {

QSize MinimumWindowSize(int aspectMode) {
  switch (aspectMode) {
    case 1: return {200, 150};
    case 2: return {200, 112};
    default: return {200, 200};
  }
}

int ConstrainedHeight(int width, int height, int aspectMode) {
  switch (aspectMode) {
    case 1: return width * 3 / 4;
    case 2: return width * 9 / 16;
    default: return height;
  }
}

QRect FullScreenBounds(QSize screen) {
  // The corners are inclusive, so a 1920 wide screen gives left -4 and right 1923, a width of
  // 1928.
  return QRect(QPoint(-4, -4), QPoint(screen.width() + 4 - 1, screen.height() + 4 - 1));
}

}  // namespace orvel::viewer
