/*
 * Paints the main window's border tiles and its minimise/full-screen menu images in code, with
 * fixed colours.
 */
#include "viewer/ui/SkinArt.h"

#include <QLinearGradient>
#include <QPainter>

namespace orvel::viewer {

QPixmap BorderPicture(int width, int height, bool horizontal) {
  // Zero or negative sizes are raised to 1, so the pixmap always has a size.
  QPixmap pixmap(std::max(width, 1), std::max(height, 1));
  QPainter p(&pixmap);
  // The gradient runs across the border's thickness: top to bottom for a horizontal tile, left to
  // right for a vertical one. A light line is drawn on the first row or column.
  QLinearGradient g(0, 0, horizontal ? 0 : width, horizontal ? height : 0);
  g.setColorAt(0.0, QColor(0x5a, 0x66, 0x78));
  g.setColorAt(0.5, QColor(0x2c, 0x33, 0x3d));
  g.setColorAt(1.0, QColor(0x14, 0x18, 0x1e));
  p.fillRect(pixmap.rect(), g);
  p.setPen(QColor(0x8a, 0x96, 0xa8));
  if (horizontal)
    p.drawLine(0, 0, width, 0);
  else
    p.drawLine(0, 0, 0, height);
  return pixmap;
}

QPixmap MenuImage(MenuLook look) {
  QPixmap pixmap(28, 14);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor face = look == MenuLook::Pressed ? QColor(0x1e, 0x5a, 0xa0)
                      : look == MenuLook::Hot   ? QColor(0x6a, 0x9a, 0xd8)
                                                : QColor(0x40, 0x4a, 0x58);
  const QColor glyph = look == MenuLook::Normal ? QColor(0xd0, 0xd8, 0xe0) : Qt::white;
  for (int x : {0, 14}) {
    // Each button is 13 x 13, which leaves column 13 transparent between them. The outline is
    // shrunk by one pixel so it stays inside the button.
    const QRect button(x, 0, 13, 13);
    p.fillRect(button, face);
    p.setPen(look == MenuLook::Pressed ? QColor(0x10, 0x10, 0x10) : QColor(0xb0, 0xb8, 0xc4));
    p.drawRect(button.adjusted(0, 0, -1, -1));
  }
  p.setPen(QPen(glyph, 2));
  // Minimise: a bar at the bottom; full screen: a frame.
  p.drawLine(3, 9, 9, 9);
  p.drawRect(17, 3, 6, 6);
  return pixmap;
}

}  // namespace orvel::viewer
