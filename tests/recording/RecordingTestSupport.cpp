/*
 * Test helpers for the recorder. Generators make synthetic input: SyntheticPictures draws a moving
 * bar with a frame counter and noise, SineTone makes interleaved tones, and InterlacedScene draws
 * each line at the time of its own field. Feed interleaves their output into a MediaRecorder in
 * timestamp order. Checkers read the written file back: Probe uses ffprobe's JSON, CountPackets,
 * DecodeFrames and DecodeAvailable use libavformat and libavcodec, and PacksAreRegular, CombLevel
 * and FileSize work on raw bytes. Each generator reuses one buffer, so a returned view points into
 * memory the next call overwrites.
 */
#include "RecordingTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace orvel::test {
namespace {

// Wraps the text in single quotes for the shell and turns each embedded quote into '\'' (close,
// escaped quote, reopen), so it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Returns everything the command writes to stdout, or an empty string if popen fails; the exit
// status is discarded. pclose is the unique_ptr deleter, so the pipe is closed on every return.
std::string RunCommand(const std::string& command) {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return output;
  char buffer[4096];
  while (const std::size_t read = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, read);
  return output;
}

struct InputDeleter {
  // avformat_close_input takes the pointer's address, so it gets a local copy to free.
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;

// Returns an empty pointer when the file cannot be opened or its streams cannot be probed. The raw
// context is owned as soon as opening succeeds, so a probing failure still closes it.
InputPtr OpenInput(const std::string& path) {
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return InputPtr();
  InputPtr input(raw);
  if (avformat_find_stream_info(input.get(), nullptr) < 0) return InputPtr();
  return input;
}

}  // namespace

// The buffer is sized once as the sum, over planes, of row bytes times rows, and every later frame
// is drawn into it.
SyntheticPictures::SyntheticPictures(RawVideoFormat format, int width, int height)
    : format_(format), width_(width), height_(height) {
  std::size_t total = 0;
  for (int p = 0; p < PlaneCount(format); ++p)
    total += static_cast<std::size_t>(PlaneRowBytes(format, p, width)) * PlaneRows(format, p, height);
  bytes_.resize(total);
}

// Luma is a diagonal ramp from 40 to 199, plus a bright bar one eighth of the width wide that
// moves 8 pixels per frame, plus the frame counter and noise, clamped to 16..235. noise_ persists
// across calls, so the noise depends on how many pixels were drawn before.
VideoFrameView SyntheticPictures::Frame(int index, std::int64_t timestampNs) {
  auto noise = [this] {
    // A linear congruential step; bits 24..27 give 0..15, and subtracting 8 gives noise in -8..7.
    noise_ = noise_ * 1664525u + 1013904223u;
    return static_cast<int>((noise_ >> 24) & 15) - 8;
  };
  // The bar's left edge wraps around the width.
  const int barX = (index * 8) % width_;
  auto luma = [&](int x, int y) {
    int value = 40 + (x + y + index * 3) % 160;
    if (x >= barX && x < barX + width_ / 8) value = 235;
    // The frame counter, one 16x16 block per bit along the top.
    if (y < 16 && x / 16 < 12 && ((index >> (x / 16)) & 1)) value = 16;
    return static_cast<std::uint8_t>(std::clamp(value + noise(), 16, 235));
  };
  VideoFrameView view;
  view.format = format_;
  view.width = width_;
  view.height = height_;
  view.timestampNs = timestampNs;
  std::uint8_t* out = bytes_.data();
  if (format_ == RawVideoFormat::I420) {
    // Rounded up so odd sizes still get chroma for their last column and row: a width of 5 gives
    // 3.
    const int chromaWidth = (width_ + 1) / 2;
    const int chromaHeight = (height_ + 1) / 2;
    std::uint8_t* u = out + static_cast<std::size_t>(width_) * height_;
    std::uint8_t* v = u + static_cast<std::size_t>(chromaWidth) * chromaHeight;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) out[static_cast<std::size_t>(y) * width_ + x] = luma(x, y);
    for (int y = 0; y < chromaHeight; ++y)
      for (int x = 0; x < chromaWidth; ++x) {
        // % can be negative when x < index, so the value spans 33..159; for x = 0 and index = 10
        // it is 128 - 10 - 32 = 86.
        u[static_cast<std::size_t>(y) * chromaWidth + x] = static_cast<std::uint8_t>(128 + (x - index) % 64 - 32);
        v[static_cast<std::size_t>(y) * chromaWidth + x] = static_cast<std::uint8_t>(128 + (y + index) % 64 - 32);
      }
    view.planes = {out, u, v};
    view.strides = {width_, chromaWidth, chromaWidth};
  } else {  // packed 4:2:2
    // In packed 4:2:2, two neighbouring pixels share one Cb and one Cr, so the loop steps two
    // pixels and writes four bytes.
    const bool uyvy = format_ == RawVideoFormat::UYVY;
    const int stride = PlaneRowBytes(format_, 0, width_);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; x += 2) {
        std::uint8_t* pair = out + static_cast<std::size_t>(y) * stride + x * 2;
        const auto cb = static_cast<std::uint8_t>(128 + (x / 2 - index) % 64 - 32);
        const auto cr = static_cast<std::uint8_t>(128 + (y + index) % 64 - 32);
        const std::uint8_t y0 = luma(x, y), y1 = luma(x + 1, y);
        if (uyvy) {
          // UYVY orders the bytes U, Y0, V, Y1; the other packed layout is Y0, U, Y1, V.
          pair[0] = cb, pair[1] = y0, pair[2] = cr, pair[3] = y1;
        } else {
          pair[0] = y0, pair[1] = cb, pair[2] = y1, pair[3] = cr;
        }
      }
    // Packed formats have a single plane; the unused plane slots are null with zero stride.
    view.planes = {out, nullptr, nullptr};
    view.strides = {stride, 0, 0};
  }
  return view;
}

SineTone::SineTone(int sampleRate, int channels) : sampleRate_(sampleRate), channels_(channels) {}

// Writes interleaved 16-bit samples with channel c at 440*(c+1) Hz and amplitude 12000. position_
// carries on across blocks, so the tone stays continuous between them.
AudioBlockView SineTone::Block(int frames, std::int64_t timestampNs) {
  samples_.resize(static_cast<std::size_t>(frames) * channels_);
  for (int i = 0; i < frames; ++i, ++position_)
    for (int c = 0; c < channels_; ++c) {
      const double pitch = 440.0 * (c + 1);
      samples_[static_cast<std::size_t>(i) * channels_ + c] =
          static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * pitch * position_ / sampleRate_));
    }
  return AudioBlockView{samples_.data(), frames, timestampNs};
}

// Pushes round(seconds*fps) frames and ceil(seconds*sampleRate/1024) blocks, always the next one
// in time, with ties going to video. A null generator leaves its track unfed. For 1 s at 48000 Hz,
// 46.875 blocks round up to 47, so the sound can run up to one block past the picture.
FeedResult Feed(MediaRecorder& recorder, SyntheticPictures* pictures, double fps, SineTone* tone, int sampleRate,
                double seconds, std::int64_t startNs) {
  constexpr int kBlock = 1024;
  FeedResult result;
  const int frames = pictures ? static_cast<int>(std::lround(seconds * fps)) : 0;
  const int blocks = tone ? static_cast<int>(std::ceil(seconds * sampleRate / kBlock)) : 0;
  int frame = 0;
  int block = 0;
  while (frame < frames || block < blocks) {
    const auto videoNs = static_cast<std::int64_t>(frame * 1e9 / fps);
    const auto audioNs = static_cast<std::int64_t>(static_cast<double>(block) * kBlock * 1e9 / sampleRate);
    // Once either track is used up, the other one is fed until it is done.
    const bool videoNext = frame < frames && (block >= blocks || videoNs <= audioNs);
    if (videoNext) {
      ++result.videoPushed;
      // Taken counts only the pushes the recorder accepted, which lets tests see what it dropped.
      if (recorder.PushVideo(pictures->Frame(frame, startNs + videoNs))) ++result.videoTaken;
      ++frame;
    } else {
      ++result.audioPushed;
      if (recorder.PushAudio(tone->Block(kBlock, startNs + audioNs))) ++result.audioTaken;
      ++block;
    }
  }
  return result;
}

// Returns the first stream of that type, or nullptr when there is none.
const ProbedStream* ProbedFile::Stream(const std::string& type) const {
  for (const auto& stream : streams)
    if (stream.type == type) return &stream;
  return nullptr;
}

// -count_frames makes ffprobe decode the whole file so that nb_read_frames is filled in. ffprobe
// gives duration, sample_rate and nb_read_frames as JSON strings, so they are read as text and
// converted, while width, height and channels are numbers. ok is set only when a format name was
// parsed, and stderr is discarded.
ProbedFile Probe(const std::string& path) {
  ProbedFile file;
  file.output = RunCommand("ffprobe -v error -count_frames -show_streams -show_format -of json " +
                           ShellQuoted(path) + " 2>/dev/null");
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(file.output));
  if (!document.isObject()) return file;
  const QJsonObject root = document.object();
  const QJsonObject format = root.value("format").toObject();
  file.formatName = format.value("format_name").toString().toStdString();
  file.duration = format.value("duration").toString().toDouble();
  for (const auto& value : root.value("streams").toArray()) {
    const QJsonObject object = value.toObject();
    ProbedStream stream;
    stream.type = object.value("codec_type").toString().toStdString();
    stream.codec = object.value("codec_name").toString().toStdString();
    stream.tag = object.value("codec_tag_string").toString().toStdString();
    stream.width = object.value("width").toInt();
    stream.height = object.value("height").toInt();
    stream.frameRate = object.value("r_frame_rate").toString().toStdString();
    stream.sampleRate = object.value("sample_rate").toString().toInt();
    stream.channels = object.value("channels").toInt();
    stream.framesDecoded = object.value("nb_read_frames").toString().toLongLong();
    stream.fieldOrder = object.value("field_order").toString().toStdString();
    stream.sampleAspect = object.value("sample_aspect_ratio").toString().toStdString();
    stream.displayAspect = object.value("display_aspect_ratio").toString().toStdString();
    file.streams.push_back(stream);
  }
  file.ok = !file.formatName.empty();
  return file;
}

// Demuxes every packet to the end: video bytes and packets are counted, audio only in bytes. A
// read error stops the loop like the end of file and still reports ok.
PacketTotals CountPackets(const std::string& path) {
  PacketTotals totals;
  InputPtr input = OpenInput(path);
  if (!input) return totals;
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
  while (av_read_frame(input.get(), packet.get()) >= 0) {
    const auto type = input->streams[packet->stream_index]->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_VIDEO) {
      totals.videoBytes += packet->size;
      ++totals.videoPackets;
    } else if (type == AVMEDIA_TYPE_AUDIO) {
      totals.audioBytes += packet->size;
    }
    av_packet_unref(packet.get());
  }
  totals.ok = true;
  return totals;
}

// Decodes the best stream of the requested type and hands each frame to take before unreferencing
// it. Setup failures return false; a packet the decoder refuses is skipped. Motion-vector export
// must be set before avcodec_open2 to take effect.
bool DecodeFrames(const std::string& path, bool video, const std::function<void(const AVFrame&)>& take,
                  bool withMotionVectors) {
  InputPtr input = OpenInput(path);
  if (!input) return false;
  const int index = av_find_best_stream(input.get(), video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO, -1, -1,
                                        nullptr, 0);
  if (index < 0) return false;
  const AVCodec* codec = avcodec_find_decoder(input->streams[index]->codecpar->codec_id);
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> decoder(
      avcodec_alloc_context3(codec), [](AVCodecContext* c) { avcodec_free_context(&c); });
  // The codec is checked together with the context, so a missing decoder also returns false.
  if (!codec || !decoder || avcodec_parameters_to_context(decoder.get(), input->streams[index]->codecpar) < 0)
    return false;
  if (withMotionVectors) decoder->export_side_data |= AV_CODEC_EXPORT_DATA_MVS;
  if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return false;
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  auto receive = [&] {
    while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
      take(*frame);
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(input.get(), packet.get()) >= 0) {
    if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) >= 0) receive();
    av_packet_unref(packet.get());
  }
  // A null packet puts the decoder into draining, and receive then collects the frames it still
  // holds.
  avcodec_send_packet(decoder.get(), nullptr);
  receive();
  return true;
}

std::int64_t DecodeAvailable(const std::string& path, bool video) {
  std::int64_t decoded = 0;
  // Counts pictures for video and samples for audio; a file that cannot be decoded gives 0,
  // because the bool result is ignored.
  DecodeFrames(path, video, [&](const AVFrame& frame) { decoded += video ? 1 : frame.nb_samples; });
  return decoded;
}

InterlacedScene::InterlacedScene(RawVideoFormat format, int width, int height, FieldOrder order, int speed)
    : format_(format), width_(width), height_(height), order_(order), speed_(speed) {
  std::size_t total = 0;
  for (int p = 0; p < PlaneCount(format); ++p)
    total += static_cast<std::size_t>(PlaneRowBytes(format, p, width)) * PlaneRows(format, p, height);
  bytes_.resize(total);
}

// The bar starts at x = 16, moves speed_ pixels per field and wraps within the first three
// quarters of the width: with width 720 and speed 8, field 3 gives (16 + 24) % 540 = 40.
int InterlacedScene::BarLeft(int field) const { return (16 + field * speed_) % (width_ * 3 / 4); }

// Each line is drawn where the bar was at its own field's time. With TopFirst, even lines belong
// to field 2*index and odd lines to field 2*index + 1, so a moving bar combs when the frame is
// viewed whole. Progressive draws all lines at field 2*index.
VideoFrameView InterlacedScene::Frame(int index, std::int64_t timestampNs) {
  const int barWidth = BarWidth();
  // The field a line belongs to, counted in time: the first or the second.
  auto fieldOf = [&](int y) {
    if (order_ == FieldOrder::Progressive) return 2 * index;
    const bool top = y % 2 == 0;
    const bool first = (order_ == FieldOrder::TopFirst) == top;
    return 2 * index + (first ? 0 : 1);
  };
  auto luma = [&](int x, int y) {
    const int left = BarLeft(fieldOf(y));
    if (x >= left && x < left + barWidth) return std::uint8_t{220};
    // The background is a horizontal ramp from 40 up to 159.
    return static_cast<std::uint8_t>(40 + x * 120 / width_);
  };
  VideoFrameView view;
  view.format = format_;
  view.width = width_;
  view.height = height_;
  view.timestampNs = timestampNs;
  view.fieldOrder = order_;
  std::uint8_t* out = bytes_.data();
  if (format_ == RawVideoFormat::I420) {
    const int chromaSize = ((width_ + 1) / 2) * ((height_ + 1) / 2);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) out[static_cast<std::size_t>(y) * width_ + x] = luma(x, y);
    std::uint8_t* u = out + static_cast<std::size_t>(width_) * height_;
    // The U and V planes lie back to back and are both set to neutral 128.
    std::fill(u, u + 2 * chromaSize, std::uint8_t{128});
    view.planes = {out, u, u + chromaSize};
    view.strides = {width_, (width_ + 1) / 2, (width_ + 1) / 2};
    return view;
  }
  // Packed 4:2:2 with a faint colour that changes along the line, so that a
  // lossless path must keep the colour samples too.
  const bool uyvy = format_ == RawVideoFormat::UYVY;
  const int stride = PlaneRowBytes(format_, 0, width_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; x += 2) {
      std::uint8_t* pair = out + static_cast<std::size_t>(y) * stride + x * 2;
      // Cb and Cr stay within 112..143.
      const auto cb = static_cast<std::uint8_t>(112 + (x / 2 + index) % 32);
      const auto cr = static_cast<std::uint8_t>(112 + (y + index) % 32);
      if (uyvy) {
        pair[0] = cb, pair[1] = luma(x, y), pair[2] = cr, pair[3] = luma(x + 1, y);
      } else {
        pair[0] = luma(x, y), pair[1] = cb, pair[2] = luma(x + 1, y), pair[3] = cr;
      }
    }
  view.planes = {out, nullptr, nullptr};
  view.strides = {stride, 0, 0};
  return view;
}

// Averages |2*line - above - below| / 2 over the region, a measure that is high where neighbouring
// lines come from different fields and zero on a vertical ramp. Lines above 40, 220, 40 give (440
// - 80) / 2 = 180. Returns 0 for a region with no lines or columns.
double CombLevel(const std::uint8_t* luma, int stride, int left, int right, int top, int bottom) {
  double sum = 0;
  std::int64_t count = 0;
  // The first and last lines are skipped because each needs a neighbour on both sides.
  for (int y = std::max(top, 1); y < bottom - 1; ++y) {
    const std::uint8_t* above = luma + static_cast<std::ptrdiff_t>(y - 1) * stride;
    const std::uint8_t* line = above + stride;
    const std::uint8_t* below = line + stride;
    for (int x = left; x < right; ++x, ++count) sum += std::abs(2 * line[x] - above[x] - below[x]) / 2.0;
  }
  return count > 0 ? sum / static_cast<double>(count) : 0;
}

// Reads the whole file. It must be a non-empty whole number of packSize-byte packs, each starting
// with the 00 00 01 BA pack start code and the header kind that matches mpeg1. On failure the
// reason is written through why, which must not be null; on success it is left untouched.
bool PacksAreRegular(const std::string& path, int packSize, bool mpeg1, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty() || bytes.size() % static_cast<std::size_t>(packSize) != 0) {
    *why = "file size " + std::to_string(bytes.size()) + " is not a whole number of " + std::to_string(packSize) +
           "-byte packs";
    return false;
  }
  for (std::size_t offset = 0; offset < bytes.size(); offset += static_cast<std::size_t>(packSize)) {
    const auto* pack = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    if (pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA) {
      *why = "no pack header at offset " + std::to_string(offset);
      return false;
    }
    // MPEG-1 pack headers begin with the bits 0010, MPEG-2 ones with 01.
    const bool isMpeg1 = (pack[4] & 0xF0) == 0x20;
    const bool isMpeg2 = (pack[4] & 0xC0) == 0x40;
    if (mpeg1 ? !isMpeg1 : !isMpeg2) {
      *why = "wrong pack header kind at offset " + std::to_string(offset);
      return false;
    }
  }
  return true;
}

// Opens the file at its end, so tellg is its size; returns -1 when the file cannot be opened.
std::int64_t FileSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return in ? static_cast<std::int64_t>(in.tellg()) : -1;
}

}  // namespace orvel::test
