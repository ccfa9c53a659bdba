/*
 * A widget that shows MosaicModel's grid. Rows and columns run from 1 to Dimension, and index 0 of
 * each array is unused. When the model reports leaving a cell, the widget grabs a still picture
 * and keeps it for painting; when the model reports the live cell, the widget moves the
 * VideoWindow there. Two timers drive Step and Blink, and they start only in Start, which lays out
 * the grid first. Open stops both timers before telling the model and OnOpened.
 */
#include "viewer/ui/ChannelMosaic.h"

#include "viewer/ui/Letterbox.h"
#include "viewer/ui/OutlinedText.h"
#include "viewer/ui/VideoWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace orvel::viewer {

namespace {

// The 2 pixel pen frame is drawn this far beyond the cell's left and top edges.
constexpr int kFrameOutside = 2;  // the selection frame runs this far outside a picture
const QColor kSelectionColour(0, 255, 255);  // aqua
const QColor kCaptionColour(255, 255, 0);    // yellow

QRect ToQRect(const MosaicRect& r) { return QRect(r.left, r.top, r.width, r.height); }

}  // namespace

TChannelMosaic::TChannelMosaic(MosaicModel& model, std::shared_ptr<FrameSlot> live, std::function<QImage()> grab,
                               const MosaicFrame& borders, QWidget* parent)
    : QWidget(parent), model_(model), grab_(std::move(grab)), borders_(borders) {
  setObjectName(QStringLiteral("ChannelMosaic"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
  setFocusPolicy(Qt::StrongFocus);
  live_ = new VideoWindow(this);
  live_->SetSlot(std::move(live));
  // update repaints so the selection frame moves to the live cell.
  live_->OnClick = [this] { model_.SelectLive(); update(); };
  live_->OnDoubleClick = [this] {
    model_.SelectLive();
    Open();
  };
  // Captions are made for every possible cell up to kMaxDimension and stay hidden until
  // ShowCaptions shows the current grid's cells.
  for (int r = 1; r < kCells; ++r)
    for (int c = 1; c < kCells; ++c) {
      // Outlined: the numbers stay readable on white bars and bright pictures.
      auto* caption = new OutlinedCaption(kCaptionColour, this);
      caption->hide();
      captions_[std::size_t(r)][std::size_t(c)] = caption;
    }
  model_.OnLeaveCell = [this](int r, int c) {
    // Without a grab function the cell gets a null image, which paintEvent skips.
    QImage picture = grab_ ? grab_() : QImage();
    pictures_[std::size_t(r)][std::size_t(c)] = picture;
    if (OnCellPicture) OnCellPicture(r, c, picture);
  };
  model_.OnLiveCell = [this](int r, int c) {
    live_->setGeometry(PictureRect(r, c));
    live_->show();
  };
  connect(&stepTimer_, &QTimer::timeout, this, [this] { Step(); });
  connect(&blinkTimer_, &QTimer::timeout, this, [this] { Blink(); });
}

TChannelMosaic::~TChannelMosaic() {
  // The model outlives this widget and its callbacks capture this, so they are cleared before the
  // widget goes.
  model_.OnLeaveCell = nullptr;
  model_.OnLiveCell = nullptr;
}

void TChannelMosaic::Start() {
  Layout();
  stepTimer_.start(model_.StepMs());
  blinkTimer_.start(model_.BlinkMs());
  // The first step runs at once instead of after one full step interval.
  Step();
  setFocus();
}

QImage TChannelMosaic::CellPicture(int row, int column) const { return pictures_[std::size_t(row)][std::size_t(column)]; }

// The picture keeps its shape inside the cell: black bars where the cell
// is wider or taller than the picture.
QRect TChannelMosaic::PictureRect(int row, int column) const { return LetterboxRect(CellRect(row, column)); }

QRect TChannelMosaic::CellRect(int row, int column) const {
  MosaicFrame frame = borders_;
  frame.clientWidth = width();
  frame.clientHeight = height();
  // The widget's current size replaces the client size in a copy of the borders, and the 1-based
  // cell becomes 0-based.
  return ToQRect(MosaicCellRect(frame, model_.Dimension(), row - 1, column - 1));
}

void TChannelMosaic::Step() {
  model_.Step();
  ShowCaptions();
  update();
}

void TChannelMosaic::Blink() {
  model_.Blink();
  ShowCaptions();
}

void TChannelMosaic::ShowCaptions() {
  const int d = model_.Dimension();
  for (int r = 1; r <= d; ++r)
    for (int c = 1; c <= d; ++c) {
      OutlinedCaption* caption = captions_[std::size_t(r)][std::size_t(c)];
      caption->setText(model_.Caption(r, c));
      // Cells the model does not show get no caption, whatever their text.
      caption->setVisible(model_.Shown(r, c) && model_.CaptionVisible(r, c));
      // Keeps the caption above sibling widgets, such as the live VideoWindow moved over its cell.
      caption->raise();
    }
}

void TChannelMosaic::Layout() {
  const int d = model_.Dimension();
  for (int r = 1; r <= d; ++r)
    for (int c = 1; c <= d; ++c) {
      // The number stands on the picture, not on a bar beside it.
      const QRect cell = PictureRect(r, c);
      OutlinedCaption* caption = captions_[std::size_t(r)][std::size_t(c)];
      const MosaicRect m{cell.left(), cell.top(), cell.width(), cell.height()};
      caption->setGeometry(ToQRect(MosaicLabelRect(m)));
      QFont f = caption->font();
      f.setBold(true);
      f.setPointSize(MosaicLabelFontSize(m));
      caption->setFont(f);
    }
  // Skipped while StepCounter is 0, so before any step the live window is not positioned.
  if (model_.StepCounter() > 0) live_->setGeometry(PictureRect(model_.LiveRow(), model_.LiveColumn()));
  update();
}

void TChannelMosaic::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void TChannelMosaic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int d = model_.Dimension();
  for (int r = 1; r <= d; ++r)
    for (int c = 1; c <= d; ++c) {
      const QImage& picture = pictures_[std::size_t(r)][std::size_t(c)];
      if (model_.Shown(r, c) && !picture.isNull()) painter.drawImage(PictureRect(r, c), picture);
    }
  // A selected row of 0 means nothing is selected, so no frame is drawn.
  if (model_.SelectedRow() > 0) {
    painter.setPen(QPen(kSelectionColour, 2));
    const QRect cell = CellRect(model_.SelectedRow(), model_.SelectedColumn());
    // A cell at 10,10 of 100 by 100 gets a frame from 8,8 to 110,110.
    painter.drawRect(cell.adjusted(-kFrameOutside, -kFrameOutside, kFrameOutside - 1, kFrameOutside - 1));
  }
}

std::pair<int, int> TChannelMosaic::CellAt(QPoint p) const {
  const int d = model_.Dimension();
  for (int r = 1; r <= d; ++r)
    for (int c = 1; c <= d; ++c)
      if (model_.CellExists(r, c) && model_.Shown(r, c) && CellRect(r, c).contains(p)) return {r, c};
  return {0, 0};
}

void TChannelMosaic::mousePressEvent(QMouseEvent* event) {
  // Other buttons go to QWidget unchanged.
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const auto [r, c] = CellAt(event->position().toPoint());
  // Outside the pictures the live cell is selected.
  if (r == 0)
    model_.SelectLive();
  else
    model_.Select(r, c);
  update();
}

void TChannelMosaic::mouseDoubleClickEvent(QMouseEvent* event) {
  // The press selects first, so a double click outside every picture opens the live cell.
  mousePressEvent(event);
  Open();
}

void TChannelMosaic::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: model_.Move(MosaicModel::Arrow::Left); break;
    case Qt::Key_Right: model_.Move(MosaicModel::Arrow::Right); break;
    case Qt::Key_Up: model_.Move(MosaicModel::Arrow::Up); break;
    case Qt::Key_Down: model_.Move(MosaicModel::Arrow::Down); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter does nothing without a selection. It returns without update, because Open stops the
      // timers.
      if (model_.SelectedRow() > 0) Open();
      return;
    // Unhandled keys go to QWidget, so they can reach the parent.
    default: QWidget::keyPressEvent(event); return;
  }
  // Only the arrow keys get here, and update repaints the moved frame.
  update();
}

void TChannelMosaic::Open() {
  stepTimer_.stop();
  blinkTimer_.stop();
  // The timers are already stopped, so no step or blink can run after the model opens.
  model_.Open();
  if (OnOpened) OnOpened();
}

}  // namespace orvel::viewer
