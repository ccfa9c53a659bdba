#include "viewer/ui/VideoWindow.h"

#include "viewer/ui/GLVideoSurface.h"
#include "viewer/ui/OutlinedText.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace orvel::viewer {

VideoWindow::VideoWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("VideoWindow"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  if (!OpenGLVideoAvailable()) return;
  surface_ = new GLVideoSurface(this);
  surface_->PaintOver = [this](QPainter& painter) { PaintText(painter); };
  surface_->OnFailed = [this] { QTimer::singleShot(0, this, [this] { DropSurface(); }); };
}

void VideoWindow::DropSurface() {
  if (!surface_) return;
  delete surface_;
  surface_ = nullptr;
  update();
}

QImage VideoWindow::CurrentImage() const { return current_ ? current_->Image() : QImage(); }

void VideoWindow::Show(DisplayFramePtr frame) {
  current_ = std::move(frame);
  if (surface_)
    surface_->ShowFrame(current_);
  else
    update();
}

void VideoWindow::Repaint() {
  if (surface_)
    surface_->update();
  else
    update();
}

void VideoWindow::resizeEvent(QResizeEvent*) {
  if (surface_) surface_->setGeometry(rect());
}

void VideoWindow::SetSlot(std::shared_ptr<FrameSlot> slot) {
  disconnect(connection_);
  slot_ = std::move(slot);
  DisplayFramePtr first;
  if (slot_) {
    connection_ = connect(slot_.get(), &FrameSlot::FrameArrived, this, &VideoWindow::FrameArrived,
                          Qt::QueuedConnection);
    // A picture stored before this window watched the slot (a player's
    // first picture comes while it opens) shows at once; taking it also
    // clears the slot's pending notice, without which no further notice
    // would come.
    first = slot_->TakeLatestFrame();
  }
  Show(std::move(first));
}

void VideoWindow::FrameArrived() {
  if (slot_) Show(slot_->TakeLatestFrame());
}

int VideoWindow::OSDFontSize() const { return std::min(height() / 20, 36); }

void VideoWindow::ShowOSDText(const QString& text) {
  if (osdShown_) HideOSDText();
  osdText_ = text;
  osdShown_ = true;
  Repaint();
}

void VideoWindow::HideOSDText() {
  osdText_.clear();
  osdShown_ = false;
  Repaint();
}

// With the GPU surface the child covers the window and paints the text.
void VideoWindow::paintEvent(QPaintEvent*) {
  if (surface_) return;
  QPainter painter(this);
  const QImage image = CurrentImage();
  if (image.isNull())
    painter.fillRect(rect(), Qt::black);
  else
    painter.drawImage(rect(), image);
  PaintText(painter);
}

namespace {
QFont OSDFont(const QFont& base, int pixelSize) {
  QFont font = base;
  font.setPixelSize(std::max(1, pixelSize));
  font.setBold(true);
  return font;
}
}  // namespace

// The folder gives way first, from its start; where not even a part of it
// fits, the file name stands alone.
QString VideoWindow::OSDLineWithPath(const QString& prefix, const QString& path) const {
  const QFontMetrics metrics(OSDFont(font(), OSDFontSize()));
  const int room = width() - 2 * kOSDMargin - metrics.horizontalAdvance(prefix);
  if (metrics.horizontalAdvance(path) <= room) return prefix + path;
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  const QString name = path.mid(slash + 1);
  const QString folder = path.left(slash + 1);
  const QString shortened = metrics.elidedText(folder, Qt::ElideLeft, room - metrics.horizontalAdvance(name));
  const bool someFolderLeft = shortened.size() > 1 && shortened != folder.right(1);
  return prefix + (someFolderLeft ? shortened : QString()) + name;
}

// The text in its colour inside a dark outline, so that it reads on any
// picture; a text wider than the window (a long file name) loses its middle
// rather than its end.
void VideoWindow::PaintText(QPainter& painter) const {
  if (!osdShown_ || osdText_.isEmpty() || OSDFontSize() <= 0) return;
  const QFont font = OSDFont(painter.font(), OSDFontSize());
  const QFontMetrics metrics(font);
  const QString text = metrics.elidedText(osdText_, Qt::ElideMiddle, std::max(0, width() - 2 * kOSDMargin));
  DrawOutlinedText(painter, QPoint(kOSDMargin, kOSDMargin + metrics.ascent()), text, font, osdColor_);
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
