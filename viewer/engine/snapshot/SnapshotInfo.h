#pragma once

#include <QString>

#include <deque>

#include "viewer/engine/snapshot/Bitmap.h"

namespace orvel {

// The grabbed pictures of the viewer's run, newest first. The list owns its
// pictures. One instance lives for the whole run; the viewer hands it to the
// engine and the snapshot windows.
class TSnapshotInfo {
 public:
  int Count() const { return int(pictures_.size()); }
  // Index 0 is the newest picture.
  const TBitmap& Picture(int index) const { return pictures_.at(std::size_t(index)); }
  void Insert(TBitmap picture);  // at the front
  bool Delete(int index);
  void Clear();

  // Writes one picture: JPEG when the name ends in exactly ".jpeg" or ".jpg"
  // (lower case), otherwise a bitmap file. False for an empty picture, an
  // index outside the list or a failed write.
  bool Save(int index, const QString& fileName) const;
  // Saves every picture as stem + index + extension, from the last index
  // down to 0; false when any of them was not written.
  bool SaveAll(const QString& fileName) const;

  static bool IsJpegName(const QString& fileName);
  // "Snapshot.jpg", 1 -> "Snapshot1.jpg"; the extension is the part from the
  // last dot of the file's own name.
  static QString NumberedName(const QString& fileName, int index);

 private:
  std::deque<TBitmap> pictures_;
};

// The extension of a file name with its dot ("" when the name part has no
// dot): "a.b/c" has none, "c.JPG" has ".JPG".
QString FileExtension(const QString& fileName);

}  // namespace orvel
