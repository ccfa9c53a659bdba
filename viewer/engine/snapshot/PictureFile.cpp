/*
 * Saves a TBitmap as JPEG or BMP bytes through QSaveFile. A file is loaded by checking its first
 * two bytes to choose the decoder.
 */
#include "viewer/engine/snapshot/PictureFile.h"

#include <QFile>
#include <QSaveFile>

#include "viewer/engine/snapshot/BmpCodec.h"
#include "viewer/engine/snapshot/JpegCodec.h"

namespace orvel {

bool SavePicture(const TBitmap& picture, const QString& fileName, bool asJPEG) {
  if (picture.IsEmpty() || fileName.isEmpty()) return false;
  QByteArray bytes;
  if (asJPEG) {
    std::optional<QByteArray> jpeg = EncodeJpeg(picture);
    if (!jpeg) return false;
    bytes = std::move(*jpeg);
  } else {
    bytes = EncodeBmp(picture);
  }
  // QSaveFile writes to a temporary file and replaces the target only on commit. cancelWriting
  // makes a short write leave the old file in place.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

std::optional<TBitmap> LoadPicture(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  if (bytes.startsWith("BM")) return DecodeBmp(bytes);
  // FF D8 is the JPEG start-of-image marker. Files starting with anything else give nothing,
  // whatever their extension.
  if (bytes.startsWith("\xFF\xD8")) return DecodeJpeg(bytes);
  return std::nullopt;
}

}  // namespace orvel
