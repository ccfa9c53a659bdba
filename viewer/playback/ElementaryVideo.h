#pragma once

// The length of an MPEG-1/2 elementary video file (a saved time-shift
// recording). Such a file carries no time stamps and no index, and GStreamer
// only estimates its length from the bit rate; counting the pictures and
// reading the frame rate of the sequence header gives the true length.

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel::viewer {

struct ElementaryVideoInfo {
  std::int64_t pictures = 0;
  int rateNumerator = 0;
  int rateDenominator = 1;
  std::int64_t DurationNs() const;
};

// Nothing when the bytes hold no sequence header with a known frame rate.
std::optional<ElementaryVideoInfo> ScanElementaryVideo(QIODevice& in);
std::optional<ElementaryVideoInfo> ScanElementaryVideo(const QString& path);

}  // namespace orvel::viewer
