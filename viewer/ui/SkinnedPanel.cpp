/*
 * A frameless panel window drawn from skin pictures, one picture per item look. A TShapeImage
 * child gives the window its shape and paints the canvas that Compose builds. The shape's mouse
 * events go to pointer_, which reports look changes, drags, clicks and bar positions back through
 * its callbacks. Clicks reach items_ as FM or TV clicks, and bar positions reach OnVolume or
 * OnSeek. A one-second timer runs Tick only while the panel is shown, and a close request becomes
 * an Exit command.
 */
#include "viewer/ui/SkinnedPanel.h"

#include "viewer/core/UIInfo.h"
#include "viewer/ui/PanelArithmetic.h"
#include "viewer/playback/PositionBar.h"
#include "viewer/ui/ShapeImage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace orvel::viewer {

namespace {

constexpr int kTimerMs = 1000;
// The position bar is restored this far above and below, for its knob.
constexpr int kPositionMargin = 6;
constexpr QSize kPositionKnob(6, 13);

}  // namespace

SkinnedPanel::SkinnedPanel(TUIInfo& items, PanelRoles roles, PanelSkin skin, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), items_(items), skin_(std::move(skin)),
      pointer_(items, roles), shape_(new TShapeImage(*this)) {
  setFocusPolicy(Qt::StrongFocus);
  // The panel moves itself through pointer_'s OnDrag, so the shape's own drag is turned off.
  shape_->Moveable = false;
  shape_->SetPicture(skin_.Look(ItemLook::Enabled));
  timer_.setInterval(kTimerMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });

  // Any look change recomposes the whole canvas and refreshes the tooltip from pointer_'s hint.
  pointer_.OnLookChanged = [this](int) {
    Repaint();
    shape_->setToolTip(pointer_.Hint());
  };
  pointer_.OnDrag = [this](QPoint offset) { move(pos() + offset); };
  pointer_.OnClick = [this](int item) { Clicked(item); };
  pointer_.OnBar = [this](int item, int x, int width) { BarSet(item, x, width); };
  shape_->OnMousePress = [this](QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) pointer_.Press(e->position().toPoint());
  };
  shape_->OnMouseMove = [this](QMouseEvent* e) { pointer_.Move(e->position().toPoint()); };
  shape_->OnMouseRelease = [this](QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) pointer_.Release(e->position().toPoint());
  };
  shape_->OnMouseLeave = [this] { pointer_.Leave(); };
}

SkinnedPanel::~SkinnedPanel() = default;

// Items are indexed from the panel's first role in items_.Items. Right and Bottom are exclusive
// while QRect's point constructor is inclusive, hence the -1: Left 10 and Right 20 give a width of
// 10.
QRect SkinnedPanel::ItemRect(int item) const {
  const TUIItemRecord& r = items_.Items[std::size_t(pointer_.Roles().first + item)];
  return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}

bool SkinnedPanel::ItemEnabled(int item) const {
  return items_.Items[std::size_t(pointer_.Roles().first + item)].Enabled;
}

// Copies rectangle r from the chosen look picture onto the same place on the canvas. The source is
// scaled by the picture's device ratio; for example, r = 10,0 20 x 8 at ratio 2 reads 20,0 40 x
// 16.
void SkinnedPanel::CopyLook(QPainter& p, const QRect& r, ItemLook look) const {
  if (r.isEmpty()) return;
  const QPixmap& picture = skin_.Look(look);
  const qreal scale = picture.devicePixelRatio();
  const QRectF source(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
  p.drawPixmap(QRectF(r), picture, source);
}

void SkinnedPanel::Repaint() { Compose(); }

// The canvas matches the base look's size and ratio, so logical item rectangles line up. Button
// looks are copied over the base, PaintParts draws on top, and the finished pixmap replaces the
// shape's canvas.
void SkinnedPanel::Compose() {
  const QPixmap& base = skin_.Look(ItemLook::Enabled);
  QPixmap canvas(base.size());
  canvas.setDevicePixelRatio(base.devicePixelRatio());
  canvas.fill(Qt::transparent);
  QPainter p(&canvas);
  p.drawPixmap(0, 0, base);
  const PanelRoles& roles = pointer_.Roles();
  for (int i = 0; i < roles.lookButtons; ++i) CopyLook(p, ItemRect(i), pointer_.LookOf(i));
  PaintParts(p);
  p.end();
  shape_->SetCanvas(canvas);
}

namespace {
QFont LabelFont(const PanelLabelDesign& d) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(d.pixelSize);
  font.setBold(d.bold);
  return font;
}
}  // namespace

// Width is the text advance plus 2 and height is the pixel size plus 4. Example: an advance of 40
// at x 100 gives a 42-wide box, which spans 59..100 right-aligned and starts at 79 centred.
QRect PanelLabelBox(const PanelLabelDesign& d, const QString& text) {
  const int width = QFontMetrics(LabelFont(d)).horizontalAdvance(text) + 2;
  const int height = d.pixelSize + 4;
  QRect box(d.x, d.y, width, height);
  if (d.align & Qt::AlignRight) box.moveRight(d.x);
  if (d.align & Qt::AlignHCenter) box.moveLeft(d.x - width / 2);
  return box;
}

void SkinnedPanel::PaintLabel(QPainter& p, const PanelLabel& label, const PanelLabelDesign& d) const {
  if (!label.visible || label.text.isEmpty()) return;
  p.setFont(LabelFont(d));
  p.setPen(QColor::fromRgb(d.colour));
  p.drawText(PanelLabelBox(d, label.text), int(d.align | Qt::AlignTop), label.text);
}

void SkinnedPanel::PaintVolumeBar(QPainter& p, int level, bool muted) {
  const PanelRoles& roles = pointer_.Roles();
  // The mute indicator shows its Enabled look while muted. The bar is first reset to its Disabled
  // look, then the filled part from the left is copied from the Enabled look.
  CopyLook(p, ItemRect(roles.muteIndicator), muted ? ItemLook::Enabled : ItemLook::Disabled);
  const QRect bar = ItemRect(roles.volumeBar);
  CopyLook(p, bar, ItemLook::Disabled);
  if (!ItemEnabled(roles.volumeBar)) return;
  const int fill = VolumeFill(level, bar.width());
  CopyLook(p, QRect(bar.left(), bar.top(), fill, bar.height()), ItemLook::Enabled);
}

void SkinnedPanel::PaintPositionBar(QPainter& p, int position, int duration, bool marker) {
  const QRect bar = ItemRect(pointer_.Roles().positionBar);
  // When the bar is disabled or the duration is not positive, the whole bar shows one plain look,
  // with no fill and no knob.
  if (!ItemEnabled(pointer_.Roles().positionBar) || duration <= 0) {
    CopyLook(p, bar, ItemEnabled(pointer_.Roles().positionBar) ? ItemLook::Enabled : ItemLook::Disabled);
    return;
  }
  // The taller copy wipes the area the knob can cover above and below the bar before the new fill
  // is drawn.
  CopyLook(p, bar.adjusted(0, -kPositionMargin, 0, kPositionMargin), ItemLook::Enabled);
  const int fill = PositionFill(position, duration, bar.width());
  CopyLook(p, QRect(bar.left(), bar.top(), fill, bar.height()), ItemLook::Hovered);
  if (!marker) return;
  QRectF knob(QPointF(0, 0), QSizeF(kPositionKnob));
  // The 6 x 13 knob is centred on the end of the fill. The half-pixel offsets put its one-pixel
  // outline on whole pixels, and antialiasing is switched off again afterwards.
  knob.moveCenter(QPointF(bar.left() + fill, bar.center().y() + 0.5));
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(0x2a, 0x8f, 0xe0), 1));
  p.setBrush(QColor(0xf2, 0xf6, 0xfa));
  p.drawRoundedRect(knob.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  p.setRenderHint(QPainter::Antialiasing, false);
}

void SkinnedPanel::Clicked(int item) {
  // The first role tells the FM panel from the TV panel.
  if (pointer_.Roles().first == TUIInfo::kFMFirst)
    items_.ClickFM(item);
  else
    items_.ClickTV(item);
}

void SkinnedPanel::BarSet(int item, int x, int width) {
  const PanelRoles& roles = pointer_.Roles();
  // Only the item matching a bar role reports, and only when its callback is set.
  if (item == roles.volumeBar && OnVolume) OnVolume(VolumeAt(x, width));
  if (item == roles.positionBar && OnSeek) OnSeek(BarValueAt(x, width, kBarScale));
}

void SkinnedPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Tick runs at once, so the panel is current without waiting a full second.
  Tick();
  timer_.start();
}

void SkinnedPanel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  timer_.stop();
}

void SkinnedPanel::closeEvent(QCloseEvent* event) {
  // The window is not closed here; the close request becomes an Exit command for the owner.
  event->ignore();
  if (OnCommand) OnCommand(CommandCode::Exit);
}

void SkinnedPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  // OnRestored fires only when the window leaves the minimised state, not on other state changes.
  if ((change->oldState() & Qt::WindowMinimized) && !isMinimized() && OnRestored) OnRestored();
}

void SkinnedPanel::keyPressEvent(QKeyEvent* event) {
  // Keys go to keyTarget_ when one is set and are dropped otherwise.
  if (keyTarget_) QApplication::sendEvent(keyTarget_, event);
}

void SkinnedPanel::keyReleaseEvent(QKeyEvent* event) {
  if (keyTarget_) QApplication::sendEvent(keyTarget_, event);
}

}  // namespace orvel::viewer
