#include "viewer/engine/recording/EncodingSpeed.h"

#include "viewer/engine/recording/RecordingPlan.h"
#include "viewer/engine/recording/VideoEncoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace orvel {
namespace {

// A 4:2:2 picture as a card delivers it: a diagonal ramp that moves by
// `shift` pixels per field, so the two fields of a picture differ as moving
// analog pictures do, with grain the motion search cannot predict.
std::vector<std::uint8_t> CardPicture(int width, int height, int shift, std::uint32_t& seed) {
  std::vector<std::uint8_t> bytes(std::size_t(width) * std::size_t(height) * 2);
  for (int y = 0; y < height; ++y) {
    const int fieldShift = shift + (y & 1) * 2;  // the second field half a picture later
    std::uint8_t* row = bytes.data() + std::size_t(y) * std::size_t(width) * 2;
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;  // grain: a small random step per pixel
      const int grain = int(seed >> 28) - 8;
      const int luma = 16 + ((x + y + fieldShift) & 0xff) * 219 / 255 + grain;
      row[x * 2] = std::uint8_t(std::clamp(luma, 16, 235));
      row[x * 2 + 1] = std::uint8_t((x & 1) ? 128 + ((y + fieldShift) & 63) : 128 + ((x - fieldShift) & 63));
    }
  }
  return bytes;
}

}  // namespace

std::optional<EncodingSpeed> MeasureEncodingSpeed(const EncoderSettings& settings, double clipSeconds,
                                                  double budgetSeconds, std::string* error) {
  const RecordingPlan plan = PlanRecording(settings, AudioSourceFormat{});
  if (!plan.video) {
    if (error) *error = "the setting records no video";
    return std::nullopt;
  }
  auto encoder = VideoEncoder::Create(*plan.video, false, error);
  if (!encoder) return std::nullopt;

  // The card delivers its capture size; the encoder scales to the plan's.
  const int width = settings.frameSize.width;
  const int height = settings.frameSize.height;
  const int count = std::max(2, int(std::lround(clipSeconds * plan.video->rate.PerSecond())));
  // A few distinct pictures, made before the clock starts, stand for the clip.
  constexpr int kDistinct = 5;
  constexpr int kMinPictures = 2;
  std::uint32_t seed = 1;
  std::vector<std::vector<std::uint8_t>> pictures;
  for (int i = 0; i < kDistinct; ++i) pictures.push_back(CardPicture(width, height, i * 4, seed));

  EncodingSpeed speed;
  const PacketSink sink = [&speed](AVPacket* packet) {
    speed.bytes += packet->size;
    return true;
  };
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto budget = std::chrono::duration<double>(budgetSeconds);
  int encoded = 0;
  for (int i = 0; i < count; ++i) {
    if (i >= kMinPictures && Clock::now() - start > budget) break;
    VideoFrameView view;
    view.format = RawVideoFormat::YUY2;
    view.width = width;
    view.height = height;
    view.planes[0] = pictures[std::size_t(i % kDistinct)].data();
    view.strides[0] = width * 2;
    view.fieldOrder = settings.sourceFieldOrder;
    if (!encoder->Encode(view, i, sink, error)) return std::nullopt;
    ++encoded;
  }
  if (!encoder->Flush(sink, error)) return std::nullopt;
  speed.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  speed.pictures = encoded;
  speed.clipSeconds = encoded / plan.video->rate.PerSecond();
  return speed;
}

}  // namespace orvel
