#pragma once

#include "viewer/core/CommandCode.h"
#include "viewer/ui/PanelPointer.h"
#include "viewer/ui/PanelSkin.h"
#include "viewer/ui/TVPanelModel.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QPainter;

namespace orvel::viewer {

class TShapeImage;
class TUIInfo;

// The pale blue of text on the panels' display glass.
inline constexpr QRgb kPanelLcdText = 0xffc8dde3;

// Where a label of a panel stands and how it is written.
struct PanelLabelDesign {
  int x, y;           // top left; for right-aligned labels the right edge
  Qt::Alignment align;
  QRgb colour;
  bool bold;
  int pixelSize;
};

// Where a label's text stands on the skin (skin pixels).
QRect PanelLabelBox(const PanelLabelDesign& design, const QString& text);

// What the two skinned panels share: a borderless window cut to its skin,
// the buttons painted in their looks from the four skin pictures, the mouse
// through the item table, the bars, the labels, the one-second timer that
// runs while the panel is shown, and keys passed on to the main window.
class SkinnedPanel : public QWidget {
  Q_OBJECT
 public:
  SkinnedPanel(TUIInfo& items, PanelRoles roles, PanelSkin skin, QWidget* parent);
  ~SkinnedPanel() override;

  // Requests bound by the composition root.
  std::function<void(CommandCode command)> OnCommand;
  std::function<void(int level)> OnVolume;
  // The position bar was set: value on the players' bar scale (0 ... 100).
  std::function<void(int value)> OnSeek;
  // The panel was restored from minimised by the window manager (its task
  // bar entry or icon): the viewer's other windows come back with it.
  std::function<void()> OnRestored;
  // Keys typed on the panel go where the main window's keys go.
  void SetKeyTarget(QWidget* target) { keyTarget_ = target; }

  // Paints the buttons, bars and labels again.
  void Repaint();
  PanelPointer& Pointer() { return pointer_; }
  TShapeImage& Shape() { return *shape_; }
  QTimer& TimerShowTime() { return timer_; }
  const PanelSkin& Skin() const { return skin_; }

 protected:
  // The panel's own parts over the buttons: bars, scale, labels.
  virtual void PaintParts(QPainter& p) = 0;
  // The one-second timer.
  virtual void Tick() = 0;
  // A released button (relative item number); by default its command.
  virtual void Clicked(int item);
  // A bar or the scale at this offset into it.
  virtual void BarSet(int item, int x, int width);

  // Copies a rectangle of skin pixels from a look onto the painter.
  void CopyLook(QPainter& p, const QRect& r, ItemLook look) const;
  QRect ItemRect(int item) const;
  bool ItemEnabled(int item) const;
  void PaintLabel(QPainter& p, const PanelLabel& label, const PanelLabelDesign& design) const;
  void PaintVolumeBar(QPainter& p, int level, bool muted);
  // The position bar with a player's position; marker: the TV panel's knob.
  void PaintPositionBar(QPainter& p, int position, int duration, bool marker);

  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Closing the remote control closes the viewer, as its Close key does.
  void closeEvent(QCloseEvent* event) override;

  TUIInfo& items_;

 private:
  void Compose();

  PanelSkin skin_;
  PanelPointer pointer_;
  TShapeImage* shape_;
  QTimer timer_;
  QPointer<QWidget> keyTarget_;
};

}  // namespace orvel::viewer
