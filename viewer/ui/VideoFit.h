#pragma once

#include <QRect>
#include <QSize>

namespace orvel::viewer {

// Where the video window goes: in full screen with scale mode 1 (4:3) or 2
// (16:9) a centred rectangle of that aspect as wide as the screen allows;
// otherwise the whole parent client area.
QRect FitVideo(int scaleMode, bool fullScreen, QSize screen, QRect parentClient);

}  // namespace orvel::viewer
