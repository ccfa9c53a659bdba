/*
 * Makes test clips whose pictures carry their own frame number, and reads that number back.
 * FrameCodePictures fills one reused I420 buffer per frame with a shifting grey pattern and a top
 * strip of kFrameCodeBits blocks, each white or black for one bit of the frame index, lowest bit
 * leftmost. MakeFrameCodeClip plans a recording from a ClipRecipe, feeds a MediaRecorder video
 * frames and 440 Hz stereo blocks in timestamp order, then stops it. FrameCodeOf averages the
 * middle of each block in a decoded picture and rebuilds the index, giving nothing when a block is
 * neither clearly dark nor clearly light.
 */
#include "tests/playback/FrameCodeClip.h"

#include "viewer/engine/recording/EncoderSettings.h"
#include "viewer/engine/recording/MediaRecorder.h"
#include "viewer/engine/recording/RecordingPlan.h"

#include <QColor>

#include <cmath>
#include <vector>

namespace orvel::test {

namespace {

// Height in rows of the strip that holds the frame code.
constexpr int kBlockHeight = 32;
// Limited-range luma white (235) and black (16).
constexpr std::uint8_t kWhite = 235;
constexpr std::uint8_t kBlack = 16;

// Integer division, so any columns to the right of kFrameCodeBits blocks keep the background
// pattern.
int BlockWidth(int width) { return width / kFrameCodeBits; }

}  // namespace

FrameCodePictures::FrameCodePictures(int width, int height)
    : width_(width), height_(height), bytes_(static_cast<size_t>(width * height * 3 / 2)) {}

VideoFrameView FrameCodePictures::Frame(int index, std::int64_t timestampNs) {
  std::uint8_t* luma = bytes_.data();
  const int block = BlockWidth(width_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      // The background runs from 40 to 199 and shifts with the index, so consecutive frames
      // differ.
      std::uint8_t value = static_cast<std::uint8_t>(40 + (x * 3 + y * 2 + index * 5) % 160);
      // x / block is the bit number. For index 5 (binary 101), blocks 0 and 2 are white and block
      // 1 is black.
      if (y < kBlockHeight && x / block < kFrameCodeBits) value = (index >> (x / block)) & 1 ? kWhite : kBlack;
      luma[static_cast<size_t>(y) * width_ + x] = value;
    }
  // Chroma 128 is neutral.
  std::fill(bytes_.begin() + width_ * height_, bytes_.end(), 128);  // grey: no colour
  VideoFrameView view;
  view.format = RawVideoFormat::I420;
  view.width = width_;
  view.height = height_;
  // The planes point into bytes_, so a view stays valid only until the next Frame call overwrites
  // it.
  view.planes = {luma, luma + width_ * height_, luma + width_ * height_ + width_ * height_ / 4};
  view.strides = {width_, width_ / 2, width_ / 2};
  view.timestampNs = timestampNs;
  return view;
}

bool MakeFrameCodeClip(const ClipRecipe& clip, const std::string& path, std::string* error) {
  EncoderSettings settings;
  settings.kind = clip.kind;
  settings.captureFormat = clip.captureFormat;
  settings.bitRate = 2000000;
  settings.frameSize = clip.size;
  settings.frameRateCode = clip.frameRateCode;
  settings.withAudio = clip.withAudio;
  settings.audioSampleRate = clip.kind == RecordingKind::Mpeg4Avi ? 0 : 44100;
  const AudioSourceFormat sound{48000, 2};
  const RecordingPlan plan = PlanRecording(settings, sound);
  RecorderOptions options;
  options.policy = QueuePolicy::WaitWhenFull;
  MediaRecorder recorder(plan, sound, options);
  if (!recorder.Start(path, error)) return false;

  // Without a video stream the frame count below is 0, so this rate is not used to make frames.
  const double fps = plan.video ? plan.video->rate.PerSecond() : FrameRateOfCode(clip.frameRateCode).PerSecond();
  const FrameSize size = plan.video ? plan.video->size : clip.size;
  FrameCodePictures pictures(size.width, size.height);
  constexpr int kBlock = 1024;
  std::vector<std::int16_t> samples(kBlock * 2);
  const int frames = plan.video ? static_cast<int>(std::lround(clip.seconds * fps)) : 0;
  const int blocks = plan.audio ? static_cast<int>(std::ceil(clip.seconds * sound.sampleRate / kBlock)) : 0;
  for (int frame = 0, block = 0; frame < frames || block < blocks;) {
    const auto videoNs = static_cast<std::int64_t>(std::llround(frame * 1e9 / fps));
    // Each block is 1024 samples at 48000 Hz, about 21.3 ms. Block 3 starts at 3*1024*1e9/48000 =
    // 64,000,000 ns.
    const auto audioNs = static_cast<std::int64_t>(block) * kBlock * 1000000000 / sound.sampleRate;
    // Video goes first when its timestamp is not later than the next audio block's. For example,
    // at 25 fps frame 1 (40 ms) waits behind audio blocks 1 (21.3 ms) and 1 still earlier. Once
    // one stream runs out, the other finishes alone.
    if (frame < frames && (block >= blocks || videoNs <= audioNs)) {
      recorder.PushVideo(pictures.Frame(frame++, videoNs));
    } else {
      for (int i = 0; i < kBlock; ++i)
        samples[2 * i] = samples[2 * i + 1] =
            static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * (block * kBlock + i) / sound.sampleRate));
      recorder.PushAudio(AudioBlockView{samples.data(), kBlock, audioNs});
      ++block;
    }
  }
  const RecordingResult result = recorder.Stop();
  // The error is copied only when the caller passed somewhere to put it.
  if (!result.ok && error) *error = result.error;
  return result.ok;
}

std::optional<int> FrameCodeOf(const QImage& picture) {
  // A missing picture, or one shorter than the strip, cannot carry a code.
  if (picture.isNull() || picture.height() < kBlockHeight) return std::nullopt;
  // Scale to the clip's layout: the blocks fill 12/12 of the width.
  const int block = picture.width() / kFrameCodeBits;
  // With blocks of at least 4 pixels, each bit gets at least one sample, so count is never zero in
  // the division below.
  if (block < 4) return std::nullopt;
  int code = 0;
  for (int bit = 0; bit < kFrameCodeBits; ++bit) {
    int sum = 0;
    int count = 0;
    // Only every second pixel in the middle half of each block is sampled, both across and down.
    // This keeps away from edges that compression blurs.
    for (int y = kBlockHeight / 4; y < kBlockHeight * 3 / 4; y += 2)
      for (int x = bit * block + block / 4; x < bit * block + block * 3 / 4; x += 2, ++count)
        sum += qGray(picture.pixel(x, y));
    const int mean = sum / count;
    // A mean between 60 and 190 is taken as a damaged picture rather than guessed.
    if (mean > 60 && mean < 190) return std::nullopt;  // neither black nor white: a broken picture
    if (mean >= 190) code |= 1 << bit;
  }
  return code;
}

}  // namespace orvel::test
