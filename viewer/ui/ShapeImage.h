#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QWidget>

#include <functional>

class QMouseEvent;

namespace orvel::viewer {

// The picture of a skinned window, filling its form. The form becomes
// borderless, takes the picture's size, and is cut to the picture's shape:
// its mask is the picture's opaque part. With Moveable a left-button drag on
// the picture moves the form; the panels say false and move themselves.
class TShapeImage : public QWidget {
  Q_OBJECT
 public:
  // The form the image fills; the image is its child.
  explicit TShapeImage(QWidget& form);

  // A new skin picture: sets the form's size and shape. The shape is taken
  // from this picture; what is shown is the canvas (SetCanvas).
  void SetPicture(const QPixmap& picture);
  // What is shown: the picture with the buttons in their looks.
  void SetCanvas(const QPixmap& canvas);
  const QPixmap& Canvas() const { return canvas_; }
  // The window's shape: the pixels of the picture more than half opaque.
  const QRegion& Mask() const { return mask_; }
  static QRegion ShapeOf(const QImage& picture);

  bool Moveable = true;

  // Mouse events in picture pixels, for the form.
  std::function<void(QMouseEvent*)> OnMousePress;
  std::function<void(QMouseEvent*)> OnMouseMove;
  std::function<void(QMouseEvent*)> OnMouseRelease;
  std::function<void()> OnMouseLeave;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QWidget& form_;
  QPixmap canvas_;
  QRegion mask_;
  QPoint dragStart_;
  bool dragging_ = false;
};

}  // namespace orvel::viewer
