#pragma once

#include <QString>

#include <optional>

#include "viewer/engine/snapshot/Bitmap.h"

namespace orvel {

// Writes the picture as a JPEG file (libjpeg, default settings) or as a
// bitmap file. The file is replaced only when the whole picture was
// written. False for an empty picture or when writing fails.
bool SavePicture(const TBitmap& picture, const QString& fileName, bool asJPEG);

// Reads a picture file written by SavePicture (JPEG or 24-bit bitmap, told
// apart by their first bytes).
std::optional<TBitmap> LoadPicture(const QString& fileName);

}  // namespace orvel
