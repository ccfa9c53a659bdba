/*
 * Implements the bottom-up 24-bit bitmap. The constructor allocates stride × height zero bytes.
 * Pixel access and the QImage conversions turn a top-down line index into the stored row and swap
 * the stored B, G, R bytes to R, G, B. The little-endian helpers build the 40-byte header.
 */
#include "viewer/engine/snapshot/Bitmap.h"

namespace orvel {

// A non-positive side leaves width, height and bits_ empty, so IsEmpty holds. For example, 5×2
// gives a stride of (15 + 3) / 4 * 4 = 16, which is 32 bytes with one zero padding byte per row.
TBitmap::TBitmap(int width, int height) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  bits_.assign(std::size_t(Stride()) * std::size_t(height), 0);
}

QRgb TBitmap::Pixel(int x, int y) const {
  // Screen line y is stored row height - 1 - y, so with height 4, y = 0 reads stored row 3. The
  // bytes are B, G, R, so p[2] is red.
  const std::uint8_t* p = StoredRow(height_ - 1 - y) + 3 * x;
  return qRgb(p[2], p[1], p[0]);
}

void TBitmap::SetPixel(int x, int y, QRgb colour) {
  std::uint8_t* p = StoredRow(height_ - 1 - y) + 3 * x;
  p[0] = std::uint8_t(qBlue(colour));
  p[1] = std::uint8_t(qGreen(colour));
  p[2] = std::uint8_t(qRed(colour));
}

// The positive height tells readers the rows are bottom-up. The image size is bits_.size(), which
// equals stride × height.
std::array<std::uint8_t, TBitmap::kHeaderSize> TBitmap::Header() const {
  std::array<std::uint8_t, kHeaderSize> h{};
  PutLE32(&h[0], kHeaderSize);
  PutLE32(&h[4], std::uint32_t(width_));
  PutLE32(&h[8], std::uint32_t(height_));
  PutLE16(&h[12], 1);   // planes
  PutLE16(&h[14], 24);  // bits per pixel
  PutLE32(&h[16], 0);   // uncompressed
  PutLE32(&h[20], std::uint32_t(bits_.size()));
  // Resolution and palette fields stay 0.
  return h;
}

QImage TBitmap::ToImage() const {
  if (IsEmpty()) return {};
  QImage image(width_, height_, QImage::Format_RGB888);
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* src = StoredRow(height_ - 1 - y);
    uchar* dst = image.scanLine(y);
    for (int x = 0; x < width_; ++x) {
      // QImage RGB888 keeps R, G, B while the bitmap keeps B, G, R, so the first and third bytes
      // swap. Row padding is not copied.
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  return image;
}

TBitmap TBitmap::FromImage(const QImage& image) {
  if (image.isNull()) return {};
  // Converting to RGB888 drops any alpha, so every source format arrives as 3 bytes per pixel.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  TBitmap bitmap(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* src = rgb.constScanLine(y);
    std::uint8_t* dst = bitmap.StoredRow(rgb.height() - 1 - y);
    for (int x = 0; x < rgb.width(); ++x) {
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  return bitmap;
}

void PutLE16(std::uint8_t* at, std::uint16_t value) {
  at[0] = std::uint8_t(value);
  at[1] = std::uint8_t(value >> 8);
}

void PutLE32(std::uint8_t* at, std::uint32_t value) {
  // Least significant byte first: 54 is written as 36 00 00 00.
  for (int i = 0; i < 4; ++i) at[i] = std::uint8_t(value >> (8 * i));
}

std::uint32_t GetLE32(const std::uint8_t* at) {
  return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

std::uint16_t GetLE16(const std::uint8_t* at) { return std::uint16_t(at[0] | at[1] << 8); }

}  // namespace orvel
