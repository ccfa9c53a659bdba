#pragma once

// What the vivid tests know of the card the guest's vivid driver makes
// (n_devs=1 node_types=0x11 num_inputs=3 input_types=0x29): its names, its
// test controls and where its stations are.
#include <QString>

#include <algorithm>
#include <cstdint>

namespace orvel::test {

inline const QString kVivid = QStringLiteral("vivid [vivid]");
inline const QString kVividVideo = kVivid + QStringLiteral(" Video Capture");
inline const QString kVividNode = QStringLiteral("/dev/video0");

// vivid's test controls (buttons: any value presses them).
constexpr uint32_t kDisconnect = 0x00f0f041;            // "Disconnect"
constexpr uint32_t kStreamOnError = 0x00f0f045;         // "Inject VIDIOC_STREAMON Error"
constexpr uint32_t kFatalStreamingError = 0x00f0f046;   // "Inject Fatal Streaming Error"

// vivid's stations: a carrier every 6 MHz from 49.25 MHz; within 0.25 MHz a
// clean picture, up to 1 MHz off a weak one, beyond that noise.
constexpr int64_t kCleanPictureHz = 250000;
inline int64_t DistanceToStation(int64_t hz) {
  const int64_t offset = (hz - 49250000) % 6000000;
  return std::min(offset, 6000000 - offset);
}

}  // namespace orvel::test
