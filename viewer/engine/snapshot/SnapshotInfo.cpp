/*
 * Keeps the run's snapshots as PNG bytes in a deque, newest at the front, with a running byte
 * total that Full compares with the budget. Insert compresses a picture once, and Picture decodes
 * it again on every call. Insert adds each picture's PNG size to bytes_, Delete subtracts it and
 * Clear resets it, so bytes_ stays the sum of the stored PNG sizes. Save decodes one picture and
 * passes it to SavePicture, with JPEG chosen by the lower-case extension, and SaveAll numbers the
 * file names by list index.
 */
#include "viewer/engine/snapshot/SnapshotInfo.h"

#include "viewer/engine/snapshot/PictureFile.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace orvel {

namespace {

// PNG's fastest useful zlib level: a snapshot is taken on the user's
// thread, so encoding time counts more than the last few per cent of size.
constexpr int kPngQuality = 50;

QByteArray CompressPicture(const TBitmap& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.setQuality(kPngQuality);
  // An empty result makes Insert refuse the picture, so a failed encoding never enters the list.
  if (!writer.write(picture.ToImage())) return {};
  // The buffer grew in steps while the writer wrote; the list keeps the
  // picture for hours, so only its own bytes stay allocated.
  bytes.squeeze();
  return bytes;
}

}  // namespace

// The dot must come after the last slash: "/x/.hidden" gives ".hidden", while "v1.2/name" gives
// "".
QString FileExtension(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
  if (dot < 0 || dot < slash) return {};
  return fileName.mid(dot);
}

QString TSnapshotInfo::FullText() {
  return QStringLiteral("The snapshot list is full. Save or delete pictures to take more.");
}

TBitmap TSnapshotInfo::Picture(int index) const {
  if (index < 0 || index >= Count()) return {};
  const StoredPicture& stored = pictures_[std::size_t(index)];
  if (stored.png.isEmpty()) return {};
  return TBitmap::FromImage(QImage::fromData(stored.png, "png"));
}

QSize TSnapshotInfo::PictureSize(int index) const {
  if (index < 0 || index >= Count()) return {};
  return pictures_[std::size_t(index)].size;
}

bool TSnapshotInfo::Insert(const TBitmap& picture) {
  // The budget is checked before compressing, so the last accepted picture can carry the total
  // past it. At 255.9 MB of a 256 MB budget a 1 MB picture is still taken, and the next one is
  // refused.
  if (Full()) return false;
  StoredPicture stored;
  // An empty picture keeps a default size and no bytes, so it costs nothing against the budget.
  if (!picture.IsEmpty()) {
    stored.size = QSize(picture.Width(), picture.Height());
    stored.png = CompressPicture(picture);
    if (stored.png.isEmpty()) return false;
  }
  bytes_ += std::size_t(stored.png.size());
  pictures_.push_front(std::move(stored));
  return true;
}

bool TSnapshotInfo::Delete(int index) {
  if (index < 0 || index >= Count()) return false;
  bytes_ -= std::size_t(pictures_[std::size_t(index)].png.size());
  pictures_.erase(pictures_.begin() + index);
  return true;
}

void TSnapshotInfo::Clear() {
  while (!pictures_.empty()) pictures_.pop_back();
  bytes_ = 0;
}

bool TSnapshotInfo::IsJpegName(const QString& fileName) {
  const QString extension = FileExtension(fileName);
  return extension == QLatin1String(".jpeg") || extension == QLatin1String(".jpg");
}

QString TSnapshotInfo::NumberedName(const QString& fileName, int index) {
  const QString extension = FileExtension(fileName);
  // A name without an extension just gets the number appended: "/tmp/Shot", 3 gives "/tmp/Shot3".
  const QString stem = fileName.left(fileName.size() - extension.size());
  return stem + QString::number(index) + extension;
}

bool TSnapshotInfo::Save(int index, const QString& fileName) const {
  const TBitmap picture = Picture(index);
  if (picture.IsEmpty()) return false;
  return SavePicture(picture, fileName, IsJpegName(fileName));
}

bool TSnapshotInfo::SaveAll(const QString& fileName) const {
  bool all = true;
  // Save is called before the && so that one failed file does not stop the remaining pictures from
  // being written.
  for (int index = Count() - 1; index >= 0; --index) all = Save(index, NumberedName(fileName, index)) && all;
  return all;
}

}  // namespace orvel
