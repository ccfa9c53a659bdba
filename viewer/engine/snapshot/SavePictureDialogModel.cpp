/*
 * Describes the save dialog's file types from one filter string of description|pattern pairs. It
 * turns that string into entries, Qt name filters and an index, and appends the chosen type's
 * extension to a name typed without one.
 */
#include "viewer/engine/snapshot/SavePictureDialogModel.h"

#include "viewer/engine/snapshot/SnapshotInfo.h"

namespace orvel {

QString TSavePictureDialogModel::Filter() {
  return QStringLiteral("Jpeg files (*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmap files (*.bmp)|*.bmp");
}

QString TSavePictureDialogModel::ProposedName() { return QStringLiteral("Snapshot"); }

std::vector<TSavePictureDialogModel::FilterEntry> TSavePictureDialogModel::Filters() {
  const QStringList parts = Filter().split(QLatin1Char('|'));
  std::vector<FilterEntry> entries;
  // Parts are read in pairs and an odd last part is dropped. For example, 4 parts give 2 entries.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    FilterEntry entry;
    entry.description = parts[i];
    entry.patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // The extension comes from the first pattern only.
    if (!entry.patterns.isEmpty()) entry.extension = FileExtension(entry.patterns.front());
    entries.push_back(std::move(entry));
  }
  return entries;
}

QStringList TSavePictureDialogModel::QtNameFilters() {
  QStringList filters;
  for (const FilterEntry& entry : Filters())
    filters << entry.description + QStringLiteral(" (") + entry.patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  return filters;
}

int TSavePictureDialogModel::FilterIndex(const QString& qtNameFilter) {
  const qsizetype index = QtNameFilters().indexOf(qtNameFilter);
  // Unknown filter text falls back to index 0, the first entry.
  return index < 0 ? 0 : int(index);
}

QString TSavePictureDialogModel::ChosenFileName(const QString& chosen, int filterIndex) {
  if (chosen.isEmpty()) return {};
  // A name that already has an extension is kept as typed, even if it differs from the chosen
  // filter.
  if (!FileExtension(chosen).isEmpty()) return chosen;
  const auto filters = Filters();
  // An out-of-range index falls back to the first entry.
  if (filterIndex < 0 || filterIndex >= int(filters.size())) filterIndex = 0;
  return chosen + filters[std::size_t(filterIndex)].extension;
}

}  // namespace orvel
