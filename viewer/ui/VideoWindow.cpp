#include "viewer/ui/VideoWindow.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace orvel::viewer {

VideoWindow::VideoWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("VideoWindow"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

void VideoWindow::SetSlot(std::shared_ptr<FrameSlot> slot) {
  disconnect(connection_);
  slot_ = std::move(slot);
  current_ = QImage();
  if (slot_) {
    connection_ = connect(slot_.get(), &FrameSlot::FrameArrived, this, &VideoWindow::FrameArrived,
                          Qt::QueuedConnection);
    // A picture stored before this window watched the slot (a player's
    // first picture comes while it opens) shows at once; taking it also
    // clears the slot's pending notice, without which no further notice
    // would come.
    current_ = slot_->TakeLatest();
  }
  update();
}

void VideoWindow::FrameArrived() {
  if (!slot_) return;
  current_ = slot_->TakeLatest();
  update();
}

int VideoWindow::OSDFontSize() const { return std::min(height() / 20, 36); }

void VideoWindow::ShowOSDText(const QString& text) {
  if (osdShown_) HideOSDText();
  osdText_ = text;
  osdShown_ = true;
  update();
}

void VideoWindow::HideOSDText() {
  osdText_.clear();
  osdShown_ = false;
  update();
}

void VideoWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (current_.isNull())
    painter.fillRect(rect(), Qt::black);
  else
    painter.drawImage(rect(), current_);
  if (osdShown_ && !osdText_.isEmpty() && OSDFontSize() > 0) {
    QFont font = painter.font();
    font.setPixelSize(OSDFontSize());
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(osdColor_);
    const QFontMetrics metrics(font);
    painter.drawText(QPoint(40, 40 + metrics.ascent()), osdText_);
  }
}

void VideoWindow::mousePressEvent(QMouseEvent* event) {
  pressed_ = true;
  if (OnMouseDown) OnMouseDown(event);
}

void VideoWindow::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(event);
}

void VideoWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) OnMouseUp(event);
  if (pressed_ && rect().contains(event->position().toPoint()) && OnClick) OnClick();
  pressed_ = false;
}

void VideoWindow::mouseDoubleClickEvent(QMouseEvent*) {
  if (OnDoubleClick) OnDoubleClick();
}

void VideoWindow::contextMenuEvent(QContextMenuEvent* event) {
  if (popup_) popup_->popup(event->globalPos());
}

}  // namespace orvel::viewer
