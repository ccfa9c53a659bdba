#pragma once

// Helpers of the recording tests: a synthetic picture and sound source, a
// recorder run over a few seconds of it, and readers that decode the files
// (ffprobe, libavformat) so the checks rest on what players see.

#include "viewer/engine/recording/FfmpegHandles.h"
#include "viewer/engine/recording/MediaRecorder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvel::test {

// A moving picture: a bar sweeping across, a frame counter drawn as blocks and
// a noise texture that keeps the encoders busy at any bit rate.
class SyntheticPictures {
 public:
  SyntheticPictures(RawVideoFormat format, int width, int height);
  VideoFrameView Frame(int index, std::int64_t timestampNs);

 private:
  RawVideoFormat format_;
  int width_;
  int height_;
  std::vector<std::uint8_t> bytes_;
  std::uint32_t noise_ = 12345;
};

// A sine tone, a different pitch on each channel.
class SineTone {
 public:
  SineTone(int sampleRate, int channels);
  AudioBlockView Block(int frames, std::int64_t timestampNs);

 private:
  int sampleRate_;
  int channels_;
  std::int64_t position_ = 0;
  std::vector<std::int16_t> samples_;
};

struct FeedResult {
  int videoPushed = 0;
  int videoTaken = 0;
  int audioPushed = 0;
  int audioTaken = 0;
};

// Pushes `seconds` of pictures at `fps` and sound in 1024-sample blocks, in
// time-stamp order. Either source may be null.
FeedResult Feed(MediaRecorder& recorder, SyntheticPictures* pictures, double fps, SineTone* tone, int sampleRate,
                double seconds, std::int64_t startNs = 0);

// One file as ffprobe sees it (decoding every frame).
struct ProbedStream {
  std::string type;  // "video", "audio"
  std::string codec;
  std::string tag;   // codec_tag_string
  int width = 0;
  int height = 0;
  std::string frameRate;  // r_frame_rate, e.g. "30000/1001"
  int sampleRate = 0;
  int channels = 0;
  std::int64_t framesDecoded = 0;
  std::string fieldOrder;  // field_order: "progressive", "tt", "bb", ...
  std::string sampleAspect;   // sample_aspect_ratio, e.g. "16:15"; empty when unknown
  std::string displayAspect;  // display_aspect_ratio, e.g. "4:3"
};
struct ProbedFile {
  bool ok = false;
  std::string formatName;
  double duration = 0;
  std::vector<ProbedStream> streams;
  std::string output;  // for failure messages
  const ProbedStream* Stream(const std::string& type) const;
};
ProbedFile Probe(const std::string& path);

// Packet totals read with libavformat: the measured bit rate of each stream.
struct PacketTotals {
  bool ok = false;
  std::int64_t videoBytes = 0;
  std::int64_t videoPackets = 0;
  std::int64_t audioBytes = 0;
};
PacketTotals CountPackets(const std::string& path);

// Decodes what a file holds right now (it may still be growing); frames of
// video or audio samples per channel.
std::int64_t DecodeAvailable(const std::string& path, bool video);

// Decodes the file's first video (or audio) stream, handing each decoded
// picture (or block of samples) to `take` in order; false when the file
// cannot be read. withMotionVectors: each picture carries the motion vectors
// it was coded with (side data).
bool DecodeFrames(const std::string& path, bool video, const std::function<void(const AVFrame&)>& take,
                  bool withMotionVectors = false);

// A scene interlaced as a camera sees it: a gray ramp across (changing only
// from left to right) and a bright upright bar moving right by `speed`
// pixels per field. Each line shows the bar where it stood when the line's
// field was taken: the first field half a picture time before the second.
// Progressive, every line shows the bar of the first field's time.
class InterlacedScene {
 public:
  InterlacedScene(RawVideoFormat format, int width, int height, FieldOrder order, int speed);
  VideoFrameView Frame(int index, std::int64_t timestampNs);
  int BarLeft(int field) const;  // for fields counted from the start
  int BarWidth() const { return width_ / 10; }

 private:
  RawVideoFormat format_;
  int width_;
  int height_;
  FieldOrder order_;
  int speed_;
  std::vector<std::uint8_t> bytes_;
};

// Mean absolute difference of each luma line from the mean of its two
// neighbours over columns [left, right) and rows [top, bottom): near 0 for an
// upright edge, large where lines of two moments alternate (combs).
double CombLevel(const std::uint8_t* luma, int stride, int left, int right, int top, int bottom);

// Every `packSize` bytes a pack header (00 00 01 BA), and the file a whole
// number of packs; mpeg1: MPEG-1 pack headers, else MPEG-2.
bool PacksAreRegular(const std::string& path, int packSize, bool mpeg1, std::string* why);

std::int64_t FileSize(const std::string& path);

// Options of a recorder fed faster than real time from a test: the queue
// waits instead of dropping, so every frame pushed is encoded.
inline RecorderOptions Offline() {
  RecorderOptions options;
  options.policy = QueuePolicy::WaitWhenFull;
  return options;
}

}  // namespace orvel::test
