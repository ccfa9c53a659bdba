#pragma once

#include <QByteArray>

#include <optional>

#include "viewer/engine/snapshot/Bitmap.h"

namespace orvel {

// A baseline JFIF file of the picture, written by libjpeg with its default
// settings (quality 75); nothing when libjpeg reports an error.
std::optional<QByteArray> EncodeJpeg(const TBitmap& picture);

// Decodes a JPEG file into a picture; nothing when it cannot be read.
std::optional<TBitmap> DecodeJpeg(const QByteArray& file);

}  // namespace orvel
