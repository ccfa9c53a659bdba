#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace orvel {

// The folder browse component. The choosing itself is injectable
// so that the rules around it can be tested without a screen; by default it
// is the desktop's folder dialog (QFileDialog::getExistingDirectory).
class TDirDialog {
 public:
  // Returns the chosen folder, or an empty string on cancel.
  using Chooser = std::function<QString(QWidget* owner, const QString& title, const QString& startFolder)>;

  explicit TDirDialog(QWidget* owner = nullptr, Chooser chooser = {});

  const QString& Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }
  // The chosen folder (the last one chosen; empty before any choice).
  const QString& DirName() const { return dirName_; }

  // Opens the folder browser (folders only, heading: Title). On a choice
  // stores the folder in DirName and returns true; on cancel returns false and
  // leaves DirName unchanged.
  bool Execute();

  static QString DefaultChooser(QWidget* owner, const QString& title, const QString& startFolder);

 private:
  QWidget* owner_;
  Chooser chooser_;
  QString title_;
  QString dirName_;
};

// Lets the user choose a folder and returns it with "/" appended when the path
// is longer than one character (the root "/" is returned as it is, and a path
// that already ends in "/" gets no second one); empty on cancel.
QString BrowseFolder(QWidget* owner, const TDirDialog::Chooser& chooser = {});

}  // namespace orvel
