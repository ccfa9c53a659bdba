#include "viewer/ui/setup/GridCellEditor.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

namespace orvel::viewer {

namespace {

bool IsEnterKey(QEvent* event) {
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

void GridCellEditor::Open(QTableWidget* grid, int row, int column, QWidget* editor, std::function<void()> commit) {
  auto* cell = new GridCellEditor(grid, row, column, editor, std::move(commit));  // owned by the editor
  grid->setCellWidget(row, column, editor);
  // A text or number editor confirms on Enter but leaves the key to its
  // parents, and the dialog would press its default button with it: the
  // key ends at the grid while the editor is open.
  grid->viewport()->installEventFilter(cell);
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

// The grid's viewport sees only the keys the editor left unhandled. A
// drop-down's own list takes the focus while it is open; that is not the
// user leaving the editor.
bool GridCellEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->viewport()) return event->type() == QEvent::KeyPress && IsEnterKey(event);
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
