#include "viewer/ui/setup/GridCellEditor.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

namespace orvel::viewer {

void GridCellEditor::Open(QTableWidget* grid, int row, int column, QWidget* editor, std::function<void()> commit) {
  new GridCellEditor(grid, row, column, editor, std::move(commit));  // owned by the editor
  grid->setCellWidget(row, column, editor);
  editor->setFocus(Qt::OtherFocusReason);
  if (auto* box = qobject_cast<QComboBox*>(editor)) QTimer::singleShot(0, box, &QComboBox::showPopup);
}

GridCellEditor::GridCellEditor(QTableWidget* grid, int row, int column, QWidget* editor, std::function<void()> commit)
    : QObject(editor), grid_(grid), row_(row), column_(column), commit_(std::move(commit)) {
  editor->installEventFilter(this);
  if (auto* box = qobject_cast<QComboBox*>(editor)) connect(box, &QComboBox::activated, this, &GridCellEditor::Finish);
  if (auto* line = qobject_cast<QLineEdit*>(editor)) connect(line, &QLineEdit::editingFinished, this, &GridCellEditor::Finish);
  if (auto* spin = qobject_cast<QSpinBox*>(editor)) connect(spin, &QSpinBox::editingFinished, this, &GridCellEditor::Finish);
}

// A drop-down's own list takes the focus while it is open; that is not the
// user leaving the editor.
bool GridCellEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) Finish();
  return QObject::eventFilter(watched, event);
}

void GridCellEditor::Finish() {
  if (done_) return;
  done_ = true;
  commit_();
  // The grid deletes the editor (and this) once the signal has returned.
  QTimer::singleShot(0, grid_, [grid = grid_, row = row_, column = column_] { grid->removeCellWidget(row, column); });
}

}  // namespace orvel::viewer
