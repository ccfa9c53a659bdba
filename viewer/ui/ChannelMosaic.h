#pragma once

#include "viewer/channels/MosaicModel.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace orvel {
class FrameSlot;
}  // namespace orvel

namespace orvel::viewer {

class OutlinedCaption;
class VideoWindow;

// The channel preview mosaic drawn over the main window: a grid of still
// pictures with captions, one cell showing the live picture, stepping on
// every few seconds. The behaviour is MosaicModel's; this widget shows it,
// grabs the pictures through `grab` and turns mouse and keys into selection
// and opening.
class TChannelMosaic : public QWidget {
 public:
  // live: the engine's live frames; grab: the current picture (null when
  // there is none).
  TChannelMosaic(MosaicModel& model, std::shared_ptr<FrameSlot> live, std::function<QImage()> grab,
                 const MosaicFrame& borders, QWidget* parent);
  ~TChannelMosaic() override;

  // Starts the timers and runs the first step.
  void Start();
  // The picture a cell holds (empty before the live picture left it).
  QImage CellPicture(int row, int column) const;
  QRect CellRect(int row, int column) const;
  // Where a cell's picture goes: the cell, less the bars that keep the
  // picture's shape.
  QRect PictureRect(int row, int column) const;
  void Open();

  // A cell was opened: the viewer returns to live TV.
  std::function<void()> OnOpened;
  // A step left a picture in a cell.
  std::function<void(int row, int column, const QImage& picture)> OnCellPicture;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Step();
  void Blink();
  void Layout();
  void ShowCaptions();
  // The cell under a point, or 0, 0.
  std::pair<int, int> CellAt(QPoint p) const;

  static constexpr int kCells = TPreviewInfo::kMaxDimension + 1;
  MosaicModel& model_;
  std::function<QImage()> grab_;
  MosaicFrame borders_;
  VideoWindow* live_ = nullptr;
  std::array<std::array<QImage, kCells>, kCells> pictures_{};
  std::array<std::array<OutlinedCaption*, kCells>, kCells> captions_{};
  QTimer stepTimer_;
  QTimer blinkTimer_;
};

}  // namespace orvel::viewer
