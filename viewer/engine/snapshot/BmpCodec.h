#pragma once

#include <QByteArray>

#include <optional>

#include "viewer/engine/snapshot/Bitmap.h"

namespace orvel {

// The Windows bitmap file of a picture: the 14-byte file header ("BM",
// file size, offset 54), the 40-byte bitmap header, then the rows as the
// picture stores them (bottom-up, B G R, padded to 4 bytes).
QByteArray EncodeBmp(const TBitmap& picture);

// Reads a 24-bit uncompressed bitmap file (bottom-up, or top-down with a
// negative height); nothing for anything else.
std::optional<TBitmap> DecodeBmp(const QByteArray& file);

}  // namespace orvel
