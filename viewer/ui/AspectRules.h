#pragma once

#include <QRect>
#include <QSize>

namespace orvel::viewer {

// The main window's size rules for its aspect modes (0 free, 1 4:3, 2 16:9).
QSize MinimumWindowSize(int aspectMode);
// The height a width gets in the mode; free keeps the height asked for.
int ConstrainedHeight(int width, int height, int aspectMode);
// Full screen covers the screen with 4 pixels to spare beyond every edge,
// so no frame pixel of the window shows.
QRect FullScreenBounds(QSize screen);

}  // namespace orvel::viewer
