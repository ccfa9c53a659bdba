/*
 * Wraps an injectable folder chooser. Execute passes the owner, title and current folder to it and
 * keeps only a non-empty result. BrowseFolder runs a fresh dialog and appends a slash to the
 * chosen path.
 */
#include "shared/widgets/DirDialog.h"

#include <QFileDialog>

namespace orvel {

TDirDialog::TDirDialog(QWidget* owner, Chooser chooser) : owner_(owner), chooser_(std::move(chooser)) {
  // An empty function is replaced here, so Execute can call chooser_ without a check.
  if (!chooser_) chooser_ = &TDirDialog::DefaultChooser;
}

QString TDirDialog::DefaultChooser(QWidget* owner, const QString& title, const QString& startFolder) {
  return QFileDialog::getExistingDirectory(owner, title, startFolder,
                                           QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

bool TDirDialog::Execute() {
  // The last chosen folder is the start folder, so a repeated Execute opens where the previous
  // choice was.
  const QString chosen = chooser_(owner_, title_, dirName_);
  if (chosen.isEmpty()) return false;
  dirName_ = chosen;
  return true;
}

QString BrowseFolder(QWidget* owner, const TDirDialog::Chooser& chooser) {
  TDirDialog dialog(owner, chooser);
  if (!dialog.Execute()) return {};
  QString path = dialog.DirName();
  if (path.size() > 1 && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

}  // namespace orvel
