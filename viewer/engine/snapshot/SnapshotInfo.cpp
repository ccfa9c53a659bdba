#include "viewer/engine/snapshot/SnapshotInfo.h"

#include "viewer/engine/snapshot/PictureFile.h"

namespace orvel {

QString FileExtension(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
  if (dot < 0 || dot < slash) return {};
  return fileName.mid(dot);
}

void TSnapshotInfo::Insert(TBitmap picture) { pictures_.push_front(std::move(picture)); }

bool TSnapshotInfo::Delete(int index) {
  if (index < 0 || index >= Count()) return false;
  pictures_.erase(pictures_.begin() + index);
  return true;
}

void TSnapshotInfo::Clear() {
  while (!pictures_.empty()) pictures_.pop_back();
}

bool TSnapshotInfo::IsJpegName(const QString& fileName) {
  const QString extension = FileExtension(fileName);
  return extension == QLatin1String(".jpeg") || extension == QLatin1String(".jpg");
}

QString TSnapshotInfo::NumberedName(const QString& fileName, int index) {
  const QString extension = FileExtension(fileName);
  const QString stem = fileName.left(fileName.size() - extension.size());
  return stem + QString::number(index) + extension;
}

bool TSnapshotInfo::Save(int index, const QString& fileName) const {
  if (index < 0 || index >= Count()) return false;
  const TBitmap& picture = Picture(index);
  if (picture.IsEmpty()) return false;
  return SavePicture(picture, fileName, IsJpegName(fileName));
}

bool TSnapshotInfo::SaveAll(const QString& fileName) const {
  bool all = true;
  for (int index = Count() - 1; index >= 0; --index) all = Save(index, NumberedName(fileName, index)) && all;
  return all;
}

}  // namespace orvel
