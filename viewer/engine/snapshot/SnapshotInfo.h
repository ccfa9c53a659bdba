#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <cstddef>
#include <deque>

#include "viewer/engine/snapshot/Bitmap.h"

namespace orvel {

// The grabbed pictures of the viewer's run, newest first. The list owns its
// pictures. One instance lives for the whole run; the viewer hands it to the
// engine and the snapshot windows.
//
// A raw 720 x 576 picture takes 1.2 MB, and a user may take snapshots all
// evening: the list keeps each picture compressed without loss (PNG) and
// refuses new pictures once the compressed pictures reach its budget, so
// the user is told to save or delete some instead of the viewer running out
// of memory.
class TSnapshotInfo {
 public:
  static constexpr std::size_t kDefaultBudgetBytes = std::size_t(256) << 20;

  explicit TSnapshotInfo(std::size_t budgetBytes = kDefaultBudgetBytes) : budget_(budgetBytes) {}

  int Count() const { return int(pictures_.size()); }
  // Index 0 is the newest picture; an empty picture for an index outside
  // the list.
  TBitmap Picture(int index) const;
  // The size of a picture without decoding it.
  QSize PictureSize(int index) const;
  // At the front. False, and nothing inserted, when the list is full.
  bool Insert(const TBitmap& picture);
  bool Delete(int index);
  void Clear();

  // Whether the compressed pictures have reached the budget.
  bool Full() const { return bytes_ >= budget_; }
  // What the user reads when a snapshot is refused because the list is full.
  static QString FullText();
  // The memory the stored pictures take (their compressed bytes).
  std::size_t StoredBytes() const { return bytes_; }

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
  struct StoredPicture {
    QSize size;
    QByteArray png;  // empty for an empty picture
  };
  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::deque<StoredPicture> pictures_;
};

// The extension of a file name with its dot ("" when the name part has no
// dot): "a.b/c" has none, "c.JPG" has ".JPG".
QString FileExtension(const QString& fileName);

}  // namespace orvel
