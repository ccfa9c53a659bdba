/*
 * Builds a save dialog whose name filters and proposed name come from TSavePictureDialogModel,
 * then lets the model turn the chosen path and the index of the chosen filter into the final file
 * name. Cancelling, or accepting with no file, gives an empty string.
 */
#include "viewer/ui/SavePictureDialog.h"

#include "viewer/engine/snapshot/SavePictureDialogModel.h"

namespace orvel::viewer {

std::unique_ptr<QFileDialog> MakeSavePictureDialog(QWidget* owner) {
  auto dialog = std::make_unique<QFileDialog>(owner);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  // Filter lists show only their names, without the file patterns.
  dialog->setOption(QFileDialog::HideNameFilterDetails, true);
  dialog->setNameFilters(TSavePictureDialogModel::QtNameFilters());
  dialog->selectFile(TSavePictureDialogModel::ProposedName());
  return dialog;
}

QString SavePictureDialog(QWidget* owner) {
  const std::unique_ptr<QFileDialog> dialog = MakeSavePictureDialog(owner);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  return TSavePictureDialogModel::ChosenFileName(
      dialog->selectedFiles().front(), TSavePictureDialogModel::FilterIndex(dialog->selectedNameFilter()));
}

}  // namespace orvel::viewer
