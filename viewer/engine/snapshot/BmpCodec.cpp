/*
 * Writes and reads Windows bitmap files for TBitmap. The encoder places the 14-byte file header,
 * the bitmap's 40-byte header and its stored rows one after another. The decoder checks the
 * signature and header fields before copying rows into a new TBitmap.
 */
#include "viewer/engine/snapshot/BmpCodec.h"

#include <cstring>

namespace orvel {

namespace {
constexpr int kFileHeaderSize = 14;
// The pixel data start at 54 = 14 + 40, because no palette follows a 24-bit header.
constexpr int kBitsOffset = kFileHeaderSize + TBitmap::kHeaderSize;
}  // namespace

QByteArray EncodeBmp(const TBitmap& picture) {
  if (picture.IsEmpty()) return {};
  // For example, a 2×2 picture has stride 8 and 16 bytes of bits, so the file is 70 bytes.
  const std::size_t fileSize = kBitsOffset + picture.Bits().size();
  QByteArray file(qsizetype(fileSize), '\0');
  auto* at = reinterpret_cast<std::uint8_t*>(file.data());
  at[0] = 'B';
  at[1] = 'M';
  PutLE32(at + 2, std::uint32_t(fileSize));
  // Bytes 6..9 are reserved and stay 0.
  PutLE32(at + 10, kBitsOffset);
  const auto header = picture.Header();
  std::memcpy(at + kFileHeaderSize, header.data(), header.size());
  std::memcpy(at + kBitsOffset, picture.Bits().data(), picture.Bits().size());
  return file;
}

std::optional<TBitmap> DecodeBmp(const QByteArray& file) {
  if (file.size() < kBitsOffset) return std::nullopt;
  const auto* at = reinterpret_cast<const std::uint8_t*>(file.constData());
  if (at[0] != 'B' || at[1] != 'M') return std::nullopt;
  const std::uint32_t offset = GetLE32(at + 10);
  const std::uint8_t* h = at + kFileHeaderSize;
  // Header sizes of 40 or more are accepted, but only 24 bits per pixel with compression 0.
  if (GetLE32(h) < TBitmap::kHeaderSize || GetLE16(h + 14) != 24 || GetLE32(h + 16) != 0) return std::nullopt;
  const auto width = std::int32_t(GetLE32(h + 4));
  const auto rawHeight = std::int32_t(GetLE32(h + 8));
  const bool topDown = rawHeight < 0;
  // The height is negated in 64 bits, so the most negative 32-bit value cannot overflow.
  const std::int64_t height = topDown ? -std::int64_t(rawHeight) : rawHeight;
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return std::nullopt;
  TBitmap picture(width, int(height));
  const std::size_t stride = std::size_t(picture.Stride());
  // The file must hold every padded row from the offset it states.
  if (std::size_t(file.size()) < offset + stride * std::size_t(height)) return std::nullopt;
  for (int r = 0; r < int(height); ++r) {
    // File row r of a top-down file is line r from the top, which is stored at height - 1 - r.
    // Only width × 3 bytes are copied, so the padding stays zero.
    const int stored = topDown ? int(height) - 1 - r : r;
    std::memcpy(picture.StoredRow(stored), at + offset + std::size_t(r) * stride, std::size_t(width) * 3);
  }
  return picture;
}

}  // namespace orvel
