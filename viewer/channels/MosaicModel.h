#pragma once

#include "viewer/channels/PreviewInfo.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace orvel {

class TChannelInfo;

// A cell's place in the window, in pixels.
struct MosaicRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const MosaicRect&) const = default;
};

// The room the mosaic has: the window's client size and its border images.
struct MosaicFrame {
  int clientWidth = 0, clientHeight = 0;
  int leftBorder = 0, rightBorder = 0, topBorder = 0, bottomBorder = 0;
};

// Where cell (row, column), both from 0, lies in a d × d grid.
MosaicRect MosaicCellRect(const MosaicFrame& frame, int dimension, int row, int column);
// The caption over a cell: as wide, a fifth as tall; its font size in points.
MosaicRect MosaicLabelRect(const MosaicRect& cell);
int MosaicLabelFontSize(const MosaicRect& cell);

// The channel preview mosaic without its window: which cell is live, what
// each cell shows and says, the step through the cells and pages, the blink
// of the captions, and the selection with mouse and arrow keys. The window
// grabs the picture and places the live video when the step tells it to.
class MosaicModel {
 public:
  enum class Arrow { Left, Right, Up, Down };
  static constexpr int kNotDefined = 0, kComposite = -1, kSVideo = -2, kCamera = -3;
  static constexpr int kStepsPerBlink = 8;

  // hasTuner: without a tuner the standard mode tunes nothing.
  MosaicModel(TPreviewInfo& preview, TChannelInfo& channels, bool hasTuner);

  // Lays out the first page (from the current channel in standard mode);
  // false when there is no cell to show.
  bool Enter();
  int CellCount() const { return cellCount_; }
  int Dimension() const { return preview_.Dimension; }
  int StepMs() const { return preview_.Interval * 1000; }
  int BlinkMs() const { return StepMs() / kStepsPerBlink; }
  // Cells are numbered row by row from (1, 1); a cell exists when its index
  // is below CellCount.
  bool CellExists(int row, int column) const;

  // One step: the cell the live picture leaves gets the grabbed frame
  // (OnLeaveCell), the live picture moves on (OnLiveCell), and the new cell's
  // source is tuned.
  void Step();
  // The captions' blink: the previous live caption shown, the live one toggled.
  void Blink();

  int LiveRow() const { return liveRow_; }
  int LiveColumn() const { return liveColumn_; }
  int StepCounter() const { return step_; }
  // What a cell shows: a channel number, or kComposite ... kCamera, or
  // kNotDefined; and its caption.
  int Number(int row, int column) const { return numbers_[std::size_t(row)][std::size_t(column)]; }
  QString Caption(int row, int column) const { return captions_[std::size_t(row)][std::size_t(column)]; }
  bool CaptionVisible(int row, int column) const { return captionShown_[std::size_t(row)][std::size_t(column)]; }
  bool Shown(int row, int column) const { return shown_[std::size_t(row)][std::size_t(column)]; }

  // Selection; 0, 0 while nothing is selected.
  int SelectedRow() const { return selectedRow_; }
  int SelectedColumn() const { return selectedColumn_; }
  void Select(int row, int column);
  void SelectLive() { Select(liveRow_, liveColumn_); }
  void Move(Arrow arrow);
  // Opens the selected cell (the live one when nothing is selected): its
  // source is tuned; the viewer then returns to live TV.
  void Open();

  std::function<void(int row, int column)> OnLeaveCell;
  std::function<void(int row, int column)> OnLiveCell;

 private:
  void TuneCell(int row, int column, bool setCaption);
  void TuneChannel(int group, int32_t channel);

  TPreviewInfo& preview_;
  TChannelInfo& channels_;
  bool hasTuner_;
  int cellCount_ = 0;
  int step_ = 1;
  int liveRow_ = 1, liveColumn_ = 1;
  int previousRow_ = 1, previousColumn_ = 1;
  int selectedRow_ = 0, selectedColumn_ = 0;
  using Grid = std::array<std::array<int, TPreviewInfo::kMaxDimension + 1>, TPreviewInfo::kMaxDimension + 1>;
  using Flags = std::array<std::array<bool, TPreviewInfo::kMaxDimension + 1>, TPreviewInfo::kMaxDimension + 1>;
  Grid numbers_{};
  std::array<std::array<QString, TPreviewInfo::kMaxDimension + 1>, TPreviewInfo::kMaxDimension + 1> captions_{};
  Flags captionShown_{};
  Flags shown_{};
};

}  // namespace orvel
