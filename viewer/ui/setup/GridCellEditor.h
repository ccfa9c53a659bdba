#pragma once

#include <QObject>

#include <functional>

class QTableWidget;
class QWidget;

namespace orvel::viewer {

// An editor placed over one cell of a grid (a drop-down, a text or number
// editor). When the user confirms it or it loses the focus it hands its
// value over once, through `commit`, and goes away. Enter confirms the
// editor only; it never reaches the dialog's buttons.
class GridCellEditor : public QObject {
 public:
  static void Open(QTableWidget* grid, int row, int column, QWidget* editor, std::function<void()> commit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  GridCellEditor(QTableWidget* grid, int row, int column, QWidget* editor, std::function<void()> commit);
  void Finish();

  QTableWidget* grid_;
  int row_;
  int column_;
  std::function<void()> commit_;
  bool done_ = false;
};

}  // namespace orvel::viewer
