/*
 * Converts a TBitmap to JPEG bytes and back through libjpeg. Compress, ReadHeader and ReadPixels
 * each return false when libjpeg fails. Encoded output grows in a std::vector destination, and
 * input is read straight from the QByteArray in memory. One reusable row buffer carries each
 * scanline between libjpeg's top-down R, G, B order and the bitmap's bottom-up B, G, R rows.
 */
#include "viewer/engine/snapshot/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

// libjpeg reports errors through error_exit, which must not return. Ours
// jumps back to the setjmp of the one function that drove libjpeg; those
// functions hold no objects with destructors of their own, so the jump
// skips nothing, and the owners (Compressor, Decompressor) destroy the
// libjpeg structures on every path.

namespace orvel {

namespace {

// ErrorExit casts info->err to ErrorManager*. This is valid because pub is the first member and
// info->err points at it.
struct ErrorManager {
  jpeg_error_mgr pub{};
  std::jmp_buf jump{};
};

[[noreturn]] void ErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Installed as output_message, so libjpeg warnings and error texts are never printed.
void NoMessage(j_common_ptr) {}

void InstallErrors(ErrorManager& error) {
  jpeg_std_error(&error.pub);
  error.pub.error_exit = ErrorExit;
  error.pub.output_message = NoMessage;
}

// A destination that grows a byte vector, so that no buffer allocated by
// libjpeg has to be freed by hand.
struct VectorDestination {
  jpeg_destination_mgr pub{};
  std::vector<JOCTET> bytes;

  // info->dest points at pub, the first member, so the cast recovers the whole destination.
  static VectorDestination& Of(j_compress_ptr info) { return *reinterpret_cast<VectorDestination*>(info->dest); }
  static void Init(j_compress_ptr info) {
    VectorDestination& d = Of(info);
    // Output starts in 64 KiB. libjpeg fills the free space and calls Empty when none is left.
    d.bytes.resize(64 * 1024);
    d.pub.next_output_byte = d.bytes.data();
    d.pub.free_in_buffer = d.bytes.size();
  }
  // libjpeg calls this only when the buffer is full, so used equals the size. For example, 64 KiB
  // grows to 128 KiB and writing resumes at offset 65536. The pointer is taken from data() again
  // because resize may move the bytes. TRUE tells libjpeg there is room again.
  static boolean Empty(j_compress_ptr info) {
    VectorDestination& d = Of(info);
    const std::size_t used = d.bytes.size();
    d.bytes.resize(used * 2);
    d.pub.next_output_byte = d.bytes.data() + used;
    d.pub.free_in_buffer = d.bytes.size() - used;
    return TRUE;
  }
  static void Term(j_compress_ptr info) {
    VectorDestination& d = Of(info);
    // Trims the vector to the bytes actually written: the size minus the unused remainder.
    d.bytes.resize(d.bytes.size() - d.pub.free_in_buffer);
  }
};

class Compressor {
 public:
  Compressor() {
    InstallErrors(error);
    info.err = &error.pub;
    destination.pub.init_destination = &VectorDestination::Init;
    destination.pub.empty_output_buffer = &VectorDestination::Empty;
    destination.pub.term_destination = &VectorDestination::Term;
  }
  ~Compressor() { jpeg_destroy_compress(&info); }  // safe also when never created
  // Copying is deleted because info.err and info.dest point into this object's own members.
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  jpeg_compress_struct info{};
  ErrorManager error;
  VectorDestination destination;
};

class Decompressor {
 public:
  Decompressor() {
    InstallErrors(error);
    info.err = &error.pub;
  }
  ~Decompressor() { jpeg_destroy_decompress(&info); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  jpeg_decompress_struct info{};
  ErrorManager error;
};

// Rows go to libjpeg top-down as R, G, B.
bool Compress(Compressor& c, const TBitmap& picture, std::vector<JSAMPLE>& row) {
  // When ErrorExit jumps here, the function returns false. EncodeJpeg then discards whatever
  // output was produced.
  if (setjmp(c.error.jump)) return false;
  jpeg_create_compress(&c.info);
  c.info.dest = &c.destination.pub;
  c.info.image_width = JDIMENSION(picture.Width());
  c.info.image_height = JDIMENSION(picture.Height());
  c.info.input_components = 3;
  c.info.in_color_space = JCS_RGB;
  // jpeg_set_defaults chooses its colour settings from in_color_space, so it must come after that
  // field is set.
  jpeg_set_defaults(&c.info);
  jpeg_start_compress(&c.info, TRUE);
  while (c.info.next_scanline < c.info.image_height) {
    // next_scanline counts lines written from the top. For a height of 480, the first line sent is
    // stored row 479.
    const std::uint8_t* src = picture.StoredRow(picture.Height() - 1 - int(c.info.next_scanline));
    for (int x = 0; x < picture.Width(); ++x) {
      row[std::size_t(3 * x)] = src[3 * x + 2];
      row[std::size_t(3 * x + 1)] = src[3 * x + 1];
      row[std::size_t(3 * x + 2)] = src[3 * x];
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c.info, rows, 1);
  }
  jpeg_finish_compress(&c.info);
  return true;
}

bool ReadHeader(Decompressor& d, const QByteArray& file) {
  if (setjmp(d.error.jump)) return false;
  jpeg_create_decompress(&d.info);
  jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(file.constData()), static_cast<unsigned long>(file.size()));
  // Any status other than JPEG_HEADER_OK, such as a tables-only stream, is rejected.
  if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
  // Asking for RGB output makes libjpeg convert the file's colour space. Any result other than 3
  // components per pixel is rejected.
  d.info.out_color_space = JCS_RGB;
  jpeg_calc_output_dimensions(&d.info);
  return d.info.output_components == 3;
}

bool ReadPixels(Decompressor& d, TBitmap& picture, std::vector<JSAMPLE>& row) {
  if (setjmp(d.error.jump)) return false;
  jpeg_start_decompress(&d.info);
  while (d.info.output_scanline < d.info.output_height) {
    const int y = int(d.info.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    // A call that delivers no line ends with false instead of looping.
    if (jpeg_read_scanlines(&d.info, rows, 1) != 1) return false;
    std::uint8_t* dst = picture.StoredRow(picture.Height() - 1 - y);
    for (int x = 0; x < picture.Width(); ++x) {
      dst[3 * x] = row[std::size_t(3 * x + 2)];
      dst[3 * x + 1] = row[std::size_t(3 * x + 1)];
      dst[3 * x + 2] = row[std::size_t(3 * x)];
    }
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

}  // namespace

std::optional<QByteArray> EncodeJpeg(const TBitmap& picture) {
  if (picture.IsEmpty()) return std::nullopt;
  Compressor compressor;
  // The row buffer holds one R, G, B scanline of width × 3 samples and is reused for every line.
  std::vector<JSAMPLE> row(std::size_t(picture.Width()) * 3);
  if (!Compress(compressor, picture, row)) return std::nullopt;
  const auto& bytes = compressor.destination.bytes;
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

std::optional<TBitmap> DecodeJpeg(const QByteArray& file) {
  if (file.isEmpty()) return std::nullopt;
  Decompressor decompressor;
  if (!ReadHeader(decompressor, file)) return std::nullopt;
  // The picture is sized from the output dimensions that ReadHeader computed.
  TBitmap picture(int(decompressor.info.output_width), int(decompressor.info.output_height));
  if (picture.IsEmpty()) return std::nullopt;
  std::vector<JSAMPLE> row(std::size_t(picture.Width()) * 3);
  if (!ReadPixels(decompressor, picture, row)) return std::nullopt;
  return picture;
}

}  // namespace orvel
