#pragma once

#include <QImage>
#include <QRgb>

#include <array>
#include <cstdint>
#include <vector>

namespace orvel {

// A picture as the snapshot list keeps it: a device-independent bitmap of
// 24 bits per pixel. Rows are stored bottom-up (stored row 0 is the bottom
// line of the picture), each pixel as the bytes B, G, R, and each row padded
// with zero bytes to a multiple of 4 bytes.
class TBitmap {
 public:
  static constexpr int kHeaderSize = 40;  // BITMAPINFOHEADER

  TBitmap() = default;
  TBitmap(int width, int height);  // black; empty when a side is not positive

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Stride() const { return RowStride(width_); }
  static int RowStride(int width) { return (width * 3 + 3) / 4 * 4; }
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }

  // Stored order: index 0 is the bottom line.
  std::uint8_t* StoredRow(int index) { return bits_.data() + std::size_t(index) * std::size_t(Stride()); }
  const std::uint8_t* StoredRow(int index) const {
    return bits_.data() + std::size_t(index) * std::size_t(Stride());
  }
  const std::vector<std::uint8_t>& Bits() const { return bits_; }

  // Pixels addressed top-down, as on the screen.
  QRgb Pixel(int x, int y) const;
  void SetPixel(int x, int y, QRgb colour);

  // The 40-byte header of this bitmap: 24 bits, uncompressed, positive
  // height (bottom-up), image size stride x height.
  std::array<std::uint8_t, kHeaderSize> Header() const;

  QImage ToImage() const;
  static TBitmap FromImage(const QImage& image);

  bool operator==(const TBitmap& other) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> bits_;
};

// Little-endian field writers shared by the header and the bitmap file.
void PutLE16(std::uint8_t* at, std::uint16_t value);
void PutLE32(std::uint8_t* at, std::uint32_t value);
std::uint32_t GetLE32(const std::uint8_t* at);
std::uint16_t GetLE16(const std::uint8_t* at);

}  // namespace orvel
