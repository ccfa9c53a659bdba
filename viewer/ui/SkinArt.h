#pragma once

#include <QPixmap>

namespace orvel::viewer {

// The main window's own pictures: a border tile of each side and the
// two-button menu image (minimise, full screen) in its three looks.
enum class MenuLook { Normal, Pressed, Hot };

QPixmap BorderPicture(int width, int height, bool horizontal);
// 28 x 14: the minimise button at 0,0-13,13, the full-screen button at 14,0-27,13.
QPixmap MenuImage(MenuLook look);

}  // namespace orvel::viewer
