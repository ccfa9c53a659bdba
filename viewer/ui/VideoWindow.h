#pragma once

#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "viewer/engine/graph/FrameSlot.h"



namespace orvel::viewer {

// The widget that shows the live picture: paints the newest frame of its
// FrameSlot scaled into itself, paints the text over the video, and hands
// mouse events and the popup menu to its owner through On... slots.
class VideoWindow : public QWidget {
  Q_OBJECT
 public:
  explicit VideoWindow(QWidget* parent = nullptr);

  void SetSlot(std::shared_ptr<FrameSlot> slot);
  const std::shared_ptr<FrameSlot>& Slot() const { return slot_; }
  QImage CurrentImage() const { return current_; }

  void ShowOSDText(const QString& text);
  void HideOSDText();
  bool OSDShown() const { return osdShown_; }
  const QString& OSDText() const { return osdText_; }
  void SetOSDColor(const QColor& color) { osdColor_ = color; update(); }
  // OSD font size: client height div 20, at most 36.
  int OSDFontSize() const;

  void SetPopupMenu(QMenu* menu) { popup_ = menu; }

  std::function<void(QMouseEvent*)> OnMouseDown;
  std::function<void(QMouseEvent*)> OnMouseMove;
  std::function<void(QMouseEvent*)> OnMouseUp;
  std::function<void()> OnClick;
  std::function<void()> OnDoubleClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void FrameArrived();

  std::shared_ptr<FrameSlot> slot_;
  QMetaObject::Connection connection_;
  QImage current_;
  QString osdText_;
  bool osdShown_ = false;
  QColor osdColor_ = QColor(255, 255, 0);  // yellow
  QPointer<QMenu> popup_;
  bool pressed_ = false;
};

}  // namespace orvel::viewer
