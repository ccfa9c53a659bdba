#pragma once

#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "viewer/engine/graph/FrameSlot.h"

namespace orvel::viewer {

class GLVideoSurface;

// The widget that shows the live picture: paints the newest frame of its
// FrameSlot scaled into itself, paints the text over the video, and hands
// mouse events and the popup menu to its owner through On... slots. Where
// OpenGL exists a GLVideoSurface child converts and scales the frame on the
// GPU; otherwise (or when its shaders fail) the window paints the frame's
// RGB image itself.
class VideoWindow : public QWidget {
  Q_OBJECT
 public:
  explicit VideoWindow(QWidget* parent = nullptr);

  void SetSlot(std::shared_ptr<FrameSlot> slot);
  const std::shared_ptr<FrameSlot>& Slot() const { return slot_; }
  // The picture shown, as RGB (made from the frame's planes when asked).
  QImage CurrentImage() const;
  bool PaintsWithOpenGL() const { return surface_ != nullptr; }

  void ShowOSDText(const QString& text);
  void HideOSDText();
  bool OSDShown() const { return osdShown_; }
  const QString& OSDText() const { return osdText_; }
  void SetOSDColor(const QColor& color) {
    osdColor_ = color;
    Repaint();
  }
  // OSD font size: client height div 20, at most 36.
  int OSDFontSize() const;
  // The text's distance from the window's top left corner.
  static constexpr int kOSDMargin = 40;
  // prefix and path as one text line that fits the window: a long path
  // loses the start of its folder, never its file name.
  QString OSDLineWithPath(const QString& prefix, const QString& path) const;

  void SetPopupMenu(QMenu* menu) { popup_ = menu; }

  std::function<void(QMouseEvent*)> OnMouseDown;
  std::function<void(QMouseEvent*)> OnMouseMove;
  std::function<void(QMouseEvent*)> OnMouseUp;
  std::function<void()> OnClick;
  std::function<void()> OnDoubleClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void FrameArrived();
  void Show(DisplayFramePtr frame);
  void Repaint();
  void PaintText(QPainter& painter) const;
  void DropSurface();

  std::shared_ptr<FrameSlot> slot_;
  QMetaObject::Connection connection_;
  DisplayFramePtr current_;
  GLVideoSurface* surface_ = nullptr;  // a child; null: software painting
  QString osdText_;
  bool osdShown_ = false;
  QColor osdColor_ = QColor(255, 255, 0);  // yellow
  QPointer<QMenu> popup_;
  bool pressed_ = false;
};

}  // namespace orvel::viewer
