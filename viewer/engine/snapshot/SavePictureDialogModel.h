#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace orvel {

// What the save-picture dialog offers and what its answer becomes, without
// a screen: the filter list, the proposed name, and the extension a bare
// name receives from the chosen filter.
class TSavePictureDialogModel {
 public:
  // Description|patterns pairs, patterns separated by ';'.
  static QString Filter();
  static QString ProposedName();  // "Snapshot"

  struct FilterEntry {
    QString description;  // "Jpeg files (*.jpg;*.jpeg)"
    QStringList patterns;  // "*.jpg", "*.jpeg"
    QString extension;     // of the first pattern: ".jpg"
  };
  static std::vector<FilterEntry> Filters();

  // Name filters for a Qt file dialog that hides the part in the last
  // parentheses: the description as shown, then the patterns Qt matches.
  static QStringList QtNameFilters();
  // Index of a Qt name filter; 0 when unknown.
  static int FilterIndex(const QString& qtNameFilter);

  // The file name the dialog returns: empty when cancelled (empty choice);
  // a name without extension receives the chosen filter's extension.
  static QString ChosenFileName(const QString& chosen, int filterIndex);
};

}  // namespace orvel
