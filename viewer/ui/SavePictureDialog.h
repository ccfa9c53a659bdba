#pragma once

#include <QFileDialog>
#include <QString>
#include <QWidget>

#include <memory>

namespace orvel::viewer {

// The save-picture dialog, set up from TSavePictureDialogModel: save mode,
// the two filters shown as their descriptions, "Snapshot" proposed.
std::unique_ptr<QFileDialog> MakeSavePictureDialog(QWidget* owner);

// Runs the dialog modally: the chosen file name (the filter's extension
// appended to a bare name), or empty when cancelled.
QString SavePictureDialog(QWidget* owner);

}  // namespace orvel::viewer
