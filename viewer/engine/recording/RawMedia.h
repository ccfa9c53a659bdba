#pragma once

// Raw pictures and sound as the graph hands them to the recording back-end,
// and the owned copies the back-end queues for its worker thread.

#include "viewer/engine/recording/RecordingPlan.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvel {

// Pixel layouts the capture graph delivers.
enum class RawVideoFormat : std::uint8_t { I420, YUY2, UYVY, RGB24, BGR24, BGRx };

// A picture owned by the caller, valid during the push call.
struct VideoFrameView {
  RawVideoFormat format = RawVideoFormat::I420;
  int width = 0;
  int height = 0;
  std::array<const std::uint8_t*, 3> planes{};
  std::array<int, 3> strides{};
  std::optional<std::int64_t> timestampNs;  // the buffer's time stamp; none when unknown
  std::optional<FieldOrder> fieldOrder;     // the buffer's fields; none: as the plan declares
};

// Interleaved signed 16-bit samples in the source format given at creation.
struct AudioBlockView {
  const std::int16_t* samples = nullptr;
  int frames = 0;  // samples per channel
  std::optional<std::int64_t> timestampNs;
};

// Number of planes and the rows of plane `plane` for a layout.
int PlaneCount(RawVideoFormat format);
int PlaneRows(RawVideoFormat format, int plane, int height);
// Bytes of one row of plane `plane` that carry picture data.
int PlaneRowBytes(RawVideoFormat format, int plane, int width);

// A picture copied into one buffer, planes packed without padding.
struct VideoFrame {
  RawVideoFormat format = RawVideoFormat::I420;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;
  std::array<std::size_t, 3> offsets{};
  std::array<int, 3> strides{};
  std::optional<std::int64_t> timestampNs;
  std::optional<FieldOrder> fieldOrder;

  static VideoFrame CopyOf(const VideoFrameView& view);
  VideoFrameView View() const;
};

struct AudioBlock {
  std::vector<std::int16_t> samples;
  int frames = 0;
  std::optional<std::int64_t> timestampNs;

  static AudioBlock CopyOf(const AudioBlockView& view, int channels);
};

}  // namespace orvel
