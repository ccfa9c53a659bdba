#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace orvel::viewer {

// Where a window that opens beside the viewer's windows (the snapshot strip)
// goes: the preferred place when it covers none of the occupied rectangles;
// otherwise the free place nearest to it beside one of them (below, above,
// left or right); when the screen has no free place, the one covering the
// least. Always on the available area as far as the window fits.
QPoint PlaceClearOf(QSize window, QRect available, const std::vector<QRect>& occupied, QPoint preferred);

}  // namespace orvel::viewer
