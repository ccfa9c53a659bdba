/*
 * Measures an MPEG elementary video stream by scanning its bytes in 1 MiB chunks for 00 00 01
 * start codes. Picture start codes are counted, and the frame-rate code is taken from the first
 * sequence header that gives one. DurationNs turns the count and rate into nanoseconds. The path
 * overload only opens the file and delegates to the device scan.
 */
#include "viewer/playback/ElementaryVideo.h"

#include <QFile>

#include <array>

namespace orvel::viewer {

namespace {

constexpr unsigned char kPictureStart = 0x00;
constexpr unsigned char kSequenceHeader = 0xB3;
constexpr qint64 kChunk = 1 << 20;

struct Rate {
  int numerator;
  int denominator;
};
// frame_rate_code 1..8 of the sequence header.
constexpr std::array<Rate, 9> kRates = {{{0, 1},
                                         {24000, 1001},
                                         {24, 1},
                                         {25, 1},
                                         {30000, 1001},
                                         {30, 1},
                                         {50, 1},
                                         {60000, 1001},
                                         {60, 1}}};

}  // namespace

std::int64_t ElementaryVideoInfo::DurationNs() const {
  if (rateNumerator <= 0) return 0;
  // Code 4 gives 30000/1001, so 300 pictures last 300 * 1e9 * 1001 / 30000 = 10 010 000 000 ns.
  return pictures * 1000000000LL * rateDenominator / rateNumerator;
}

std::optional<ElementaryVideoInfo> ScanElementaryVideo(QIODevice& in) {
  ElementaryVideoInfo info;
  // The last bytes of one chunk are kept in front of the next, so a start
  // code split between two reads is still found.
  QByteArray carry;
  while (!in.atEnd()) {
    const QByteArray bytes = carry + in.read(kChunk);
    // If the read added no new bytes, the scan stops instead of looping over the carry forever.
    if (bytes.size() == carry.size()) break;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + 3 < n; ++i) {
      if (b[i] != 0 || b[i + 1] != 0 || b[i + 2] != 1) continue;
      if (b[i + 3] == kPictureStart) {
        ++info.pictures;
      } else if (b[i + 3] == kSequenceHeader && info.rateNumerator == 0) {
        // Breaking here leaves i at the header, so the carry starts with it and the next chunk
        // finds it whole.
        if (i + 7 >= n) break;  // the header's rate byte is in the next chunk
        // Byte 7 of a sequence header holds the aspect ratio in its high nibble and
        // frame_rate_code in its low one. Codes 0 and 9..15 are rejected.
        const int code = b[i + 7] & 0x0f;
        if (code >= 1 && code < static_cast<int>(kRates.size())) {
          info.rateNumerator = kRates[static_cast<size_t>(code)].numerator;
          info.rateDenominator = kRates[static_cast<size_t>(code)].denominator;
        }
      }
      // The three prefix bytes are skipped so the start code's own bytes are not scanned again.
      i += 3;
    }
    carry = bytes.mid(i);
  }
  // Without a known rate the length cannot be computed, so a counted stream still yields nothing.
  if (info.rateNumerator == 0) return std::nullopt;
  return info;
}

std::optional<ElementaryVideoInfo> ScanElementaryVideo(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return ScanElementaryVideo(file);
}

}  // namespace orvel::viewer
