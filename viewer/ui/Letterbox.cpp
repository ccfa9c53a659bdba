/*
 * Fits the 4:3 picture shape into a rectangle, and paints pictures into images of a given size
 * with black bars.
 */
#include "viewer/ui/Letterbox.h"

#include <QPainter>

namespace orvel::viewer {

QRect LetterboxRect(const QRect& area) {
  if (area.isEmpty()) return area;
  // Full width is tried first: an 800 x 480 area gives 800 x 600, which is too tall, so the fit
  // becomes 640 x 480, centred with 80-pixel bars on each side.
  QSize fitted(area.width(), area.width() * kPictureAspectHeight / kPictureAspectWidth);
  if (fitted.height() > area.height())
    fitted = QSize(area.height() * kPictureAspectWidth / kPictureAspectHeight, area.height());
  return QRect(QPoint(area.left() + (area.width() - fitted.width()) / 2,
                      area.top() + (area.height() - fitted.height()) / 2),
               fitted);
}

QImage LetterboxedImage(const QImage& picture, QSize size) {
  if (picture.isNull() || size.isEmpty()) return {};
  QImage out(size, QImage::Format_RGB32);
  out.fill(Qt::black);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(LetterboxRect(QRect(QPoint(0, 0), size)), picture);
  return out;
}

}  // namespace orvel::viewer
