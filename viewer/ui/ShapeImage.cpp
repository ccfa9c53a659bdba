/*
 * Fills a frameless form with a skin picture, cuts the form to the picture's opaque pixels, and
 * forwards mouse events to the form's callbacks. SetPicture sets the form's size and mask and must
 * come first. SetCanvas only swaps what is painted, at the same size. A left-button drag moves the
 * form while Moveable is set.
 */
#include "viewer/ui/ShapeImage.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

namespace orvel::viewer {

TShapeImage::TShapeImage(QWidget& form) : QWidget(&form), form_(form) {
  form_.setWindowFlag(Qt::FramelessWindowHint, true);
  form_.setAttribute(Qt::WA_TranslucentBackground, false);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, true);
}

QRegion TShapeImage::ShapeOf(const QImage& picture) {
  // Edge pixels blended into the background count when at least half opaque.
  const QImage alpha = picture.convertToFormat(QImage::Format_ARGB32);
  QImage bits(alpha.size(), QImage::Format_MonoLSB);
  bits.setColorCount(2);
  bits.setColor(0, qRgb(255, 255, 255));
  bits.setColor(1, qRgb(0, 0, 0));
  for (int y = 0; y < alpha.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
    // Example: alpha 128 writes 1 and is inside the shape; alpha 127 writes 0 and is cut away.
    for (int x = 0; x < alpha.width(); ++x) bits.setPixel(x, y, qAlpha(line[x]) >= 128 ? 1 : 0);
  }
  return QRegion(QBitmap::fromImage(bits));
}

void TShapeImage::SetPicture(const QPixmap& picture) {
  const QSize size = picture.deviceIndependentSize().toSize();
  // The shape in window pixels, whatever the picture's scale.
  QImage image = picture.toImage();
  // Example: a 200 x 100 pixmap at device ratio 2 is 100 x 50 window pixels, so the image is
  // scaled to 100 x 50 before the mask is taken.
  if (image.size() != size) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  mask_ = ShapeOf(image);
  form_.setFixedSize(size);
  setGeometry(0, 0, size.width(), size.height());
  form_.setMask(mask_);
  canvas_ = picture;
  update();
}

void TShapeImage::SetCanvas(const QPixmap& canvas) {
  canvas_ = canvas;
  update();
}

void TShapeImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // WA_OpaquePaintEvent skips the background erase, so the whole rect is filled first and
  // transparent parts of the canvas show black.
  p.fillRect(rect(), Qt::black);
  p.drawPixmap(0, 0, canvas_);
}

void TShapeImage::mousePressEvent(QMouseEvent* event) {
  if (Moveable && event->button() == Qt::LeftButton) {
    dragging_ = true;
    // Offset from the form's corner to the pointer; each later move keeps this offset constant.
    dragStart_ = event->globalPosition().toPoint() - form_.pos();
  }
  if (OnMousePress) OnMousePress(event);
}

void TShapeImage::mouseMoveEvent(QMouseEvent* event) {
  if (Moveable && dragging_ && (event->buttons() & Qt::LeftButton)) {
    form_.move(event->globalPosition().toPoint() - dragStart_);
    form_.update();
  }
  if (OnMouseMove) OnMouseMove(event);
}

void TShapeImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
  if (OnMouseRelease) OnMouseRelease(event);
}

void TShapeImage::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (OnMouseLeave) OnMouseLeave();
}

}  // namespace orvel::viewer
