/*
 * Lays out the preview mosaic in pixels and runs it. Enter resets the per-cell state. Each Step
 * moves the live picture to the next cell in row-major order, tunes that cell's source, records
 * its number and caption, and turns the page after the last cell. Selection, Move and Open use the
 * same 1-based [row][column] grids.
 */
#include "viewer/channels/MosaicModel.h"

#include "viewer/channels/ChannelInfo.h"

#include <algorithm>

namespace orvel {

namespace {

constexpr int kCellMargin = 5;
constexpr int kLabelHeightDivisor = 5;
constexpr int kFontDivisor = 10;
constexpr int kSmallestFont = 8;

enum CustomSource : uint8_t { kUndefined = 0, kAntennaChannel, kCableChannel, kCompositeInput, kSVideoInput, kCameraInput };

}  // namespace

MosaicRect MosaicCellRect(const MosaicFrame& frame, int dimension, int row, int column) {
  const int w = frame.clientWidth - frame.leftBorder - frame.rightBorder;
  const int h = frame.clientHeight - frame.topBorder - frame.bottomBorder;
  // With a client width of 620 and borders of 10, w = 600; d = 3 gives 200-pixel slots, so column
  // 1 starts at 200 + 10 + 5 = 215 and is 190 wide. The remainder of w / d stays unused, and a
  // dimension below 1 counts as 1, so there is no division by zero.
  const int d = std::max(dimension, 1);
  return MosaicRect{(w / d) * column + frame.leftBorder + kCellMargin, (h / d) * row + frame.topBorder + kCellMargin,
                    w / d - 2 * kCellMargin, h / d - 2 * kCellMargin};
}

MosaicRect MosaicLabelRect(const MosaicRect& cell) {
  return MosaicRect{cell.left, cell.top, cell.width, cell.height / kLabelHeightDivisor};
}

// A 190-pixel cell gets 19 points; any cell under 80 pixels gets the floor of 8.
int MosaicLabelFontSize(const MosaicRect& cell) { return std::max(cell.height / kFontDivisor, kSmallestFont); }

MosaicModel::MosaicModel(TPreviewInfo& preview, TChannelInfo& channels, bool hasTuner)
    : preview_(preview), channels_(channels), hasTuner_(hasTuner) {}

bool MosaicModel::Enter() {
  // Customised cells are fixed; only the standard layout restarts from the current channel.
  if (!preview_.Customize) {
    preview_.SetStartChannel(channels_.CurrentChannel());
    preview_.Rebuild();
  }
  cellCount_ = preview_.CellCount();
  step_ = 1;
  // Previous equals live here, so the first Step also hands (1, 1) to OnLeaveCell.
  liveRow_ = liveColumn_ = previousRow_ = previousColumn_ = 1;
  selectedRow_ = selectedColumn_ = 0;
  numbers_ = {};
  for (auto& row : captions_) row.fill(QString());
  for (auto& row : captionShown_) row.fill(true);
  shown_ = {};
  return cellCount_ > 0;
}

bool MosaicModel::CellExists(int row, int column) const {
  const int d = preview_.Dimension;
  if (row < 1 || column < 1 || row > d || column > d) return false;
  // The index is row-major: with d = 3 and 7 cells, (3, 1) is cell 7 and exists, while (3, 2) is
  // cell 8 and does not.
  return (row - 1) * d + column <= cellCount_;
}

void MosaicModel::Step() {
  if (cellCount_ <= 0) return;
  const int d = preview_.Dimension;
  const int k = step_;
  previousRow_ = liveRow_;
  previousColumn_ = liveColumn_;
  // step_ is the 1-based index of the next cell: with d = 3, step 5 gives row 2, column 2.
  liveRow_ = (k - 1) / d + 1;
  liveColumn_ = (k - 1) % d + 1;
  shown_[std::size_t(liveRow_)][std::size_t(liveColumn_)] = true;
  // The picture the live cell showed during the last interval stays in it.
  if (OnLeaveCell) OnLeaveCell(previousRow_, previousColumn_);
  if (OnLiveCell) OnLiveCell(liveRow_, liveColumn_);
  TuneCell(liveRow_, liveColumn_, true);
  step_ = k + 1;
  // After the last cell the counter returns to 1, and the standard layout moves to its next page
  // before the next step reads it.
  if (step_ > cellCount_) {
    step_ = 1;
    preview_.NextPage();  // customised mode stays on its cells
  }
}

void MosaicModel::Blink() {
  // Forcing the caption of the cell just left on keeps it from staying hidden if the toggle left
  // it off.
  captionShown_[std::size_t(previousRow_)][std::size_t(previousColumn_)] = true;
  bool& live = captionShown_[std::size_t(liveRow_)][std::size_t(liveColumn_)];
  live = !live;
}

void MosaicModel::TuneChannel(int group, int32_t channel) {
  channels_.SetInputSource(kInputTuner);
  channels_.SetGroup(group);
  channels_.SetChannel(channel);
}

// Tunes the source of a cell; with setCaption the cell's number and caption
// follow (a step), without them (opening a cell) only the source changes.
void MosaicModel::TuneCell(int row, int column, bool setCaption) {
  int number = kNotDefined;
  QString caption;
  if (preview_.Customize) {
    // CustomCells is indexed [column][row], the other way round from this model's grids.
    const TPreviewCell& cell = preview_.CustomCells[std::size_t(column)][std::size_t(row)];
    switch (cell.Source) {
      case kAntennaChannel:
      case kCableChannel:
        TuneChannel(cell.Source == kAntennaChannel ? kGroupAntenna : kGroupCable, cell.Channel);
        number = channels_.CurrentChannel();
        caption = QString::number(number);
        break;
      case kCompositeInput:
        channels_.SetInputSource(kInputComposite);
        number = kComposite;
        caption = QStringLiteral("Composite");
        break;
      case kSVideoInput:
        channels_.SetInputSource(kInputSVideo);
        number = kSVideo;
        caption = QStringLiteral("S-Video");
        break;
      case kCameraInput:
        channels_.SetInputSource(kInputCamera);
        number = kCamera;
        caption = QStringLiteral("Camera");
        break;
      default:
        caption = QStringLiteral("Not defined");
        break;
    }
  } else {
    // Opening reuses the number a step recorded for the cell. Without a tuner nothing is tuned,
    // but a step still records the number and caption.
    number = setCaption ? preview_.Cells[std::size_t(row)][std::size_t(column)].Channel : Number(row, column);
    caption = QString::number(number);
    if (hasTuner_) channels_.SetChannel(number);
  }
  if (!setCaption) return;
  numbers_[std::size_t(row)][std::size_t(column)] = number;
  captions_[std::size_t(row)][std::size_t(column)] = caption;
}

void MosaicModel::Select(int row, int column) {
  if (!CellExists(row, column)) return;
  selectedRow_ = row;
  selectedColumn_ = column;
}

void MosaicModel::Move(Arrow arrow) {
  if (selectedRow_ == 0) {
    Select(1, 1);
    return;
  }
  const int d = preview_.Dimension;
  int row = selectedRow_;
  int column = selectedColumn_;
  switch (arrow) {
    case Arrow::Left:
      // Left and Right wrap through the rows and from the first row to the last: with d = 3, Left
      // from (1, 1) goes to (3, 3). Up and Down do not wrap; row 0 or d + 1 fails CellExists
      // below.
      if (--column < 1) {
        column = d;
        row = row == 1 ? d : row - 1;
      }
      break;
    case Arrow::Right:
      if (++column > d) {
        column = 1;
        row = row == d ? 1 : row + 1;
      }
      break;
    case Arrow::Up: --row; break;
    case Arrow::Down: ++row; break;
  }
  // Only to a cell that exists and has been shown.
  if (CellExists(row, column) && Shown(row, column)) Select(row, column);
}

void MosaicModel::Open() {
  const bool selected = selectedRow_ != 0;
  const int row = selected ? selectedRow_ : liveRow_;
  const int column = selected ? selectedColumn_ : liveColumn_;
  if (!CellExists(row, column)) return;
  TuneCell(row, column, false);
}

}  // namespace orvel
