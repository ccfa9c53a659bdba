/*
 * Reads a marked recording in one pass with FFmpeg and measures how well its pictures and sound
 * keep together. MarkedFileReader opens every video and audio stream with a decoder, then decodes
 * all packets and drains each decoder. Each picture's frame mark, read by marks::ReadFrameMark,
 * yields how far that picture stands behind the running time the mark names. Each quiet run in the
 * sound yields a pause start. ReadMarkedRecording calls Open, DecodeAll and PairPausesWithPictures
 * in that order, because pairing needs the offsets and pause starts that decoding collects. All
 * results go into the caller's MarkedRecording.
 */
#include "tests/recording/MarkedRecording.h"

#include "viewer/engine/devices/VirtualCardMarks.h"
#include "viewer/engine/recording/FfmpegHandles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace orvel::test {
namespace {

// Closes an opened input. unique_ptr never calls it for a null pointer.
struct InputDeleter {
  void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;

// The level of the first channel's sample `i`, as a share of full scale;
// 0 for a sample format not read here.
double FirstChannelLevel(const AVFrame& frame, int i) {
  // Interleaved formats step over all channels to reach sample i, for example index 6 for stereo
  // S16 sample 3. Planar formats read plane 0 directly.
  const int channels = frame.ch_layout.nb_channels;
  switch (frame.format) {
    case AV_SAMPLE_FMT_S16:
      // Divided by 32768, so -32768 gives exactly 1.0.
      return std::abs(reinterpret_cast<const std::int16_t*>(frame.data[0])[i * channels]) / 32768.0;
    case AV_SAMPLE_FMT_S16P:
      return std::abs(reinterpret_cast<const std::int16_t*>(frame.data[0])[i]) / 32768.0;
    case AV_SAMPLE_FMT_S32:
      return std::abs(double(reinterpret_cast<const std::int32_t*>(frame.data[0])[i * channels])) / 2147483648.0;
    case AV_SAMPLE_FMT_S32P:
      return std::abs(double(reinterpret_cast<const std::int32_t*>(frame.data[0])[i])) / 2147483648.0;
    case AV_SAMPLE_FMT_FLT:
      return std::abs(reinterpret_cast<const float*>(frame.data[0])[i * channels]);
    case AV_SAMPLE_FMT_FLTP:
      return std::abs(reinterpret_cast<const float*>(frame.data[0])[i]);
    default:
      return 0;
  }
}

// "mpeg2video 640x480 25/s" or "mp2 44100 Hz".
std::string DescriptionOf(const AVStream& stream) {
  // Video uses its average frame rate when known, otherwise the stream's r_frame_rate.
  const AVCodecParameters& p = *stream.codecpar;
  char text[128];
  if (p.codec_type == AVMEDIA_TYPE_VIDEO)
    std::snprintf(text, sizeof text, "%s %dx%d %.4g/s", avcodec_get_name(p.codec_id), p.width, p.height,
                  av_q2d(stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate));
  else
    std::snprintf(text, sizeof text, "%s %d Hz", avcodec_get_name(p.codec_id), p.sample_rate);
  // A longer description would be cut to fit the 128-byte buffer.
  return text;
}

// One pass over a file: frame marks of its pictures, pauses of its sound.
class MarkedFileReader {
 public:
  // The reading is copied, so Open can fill in a missing mark rate without touching the caller's.
  MarkedFileReader(const MarkReading& reading, MarkedRecording* out) : reading_(reading), out_(out) {}

  bool Open(const std::string& path, std::string* error);
  void DecodeAll();
  void PairPausesWithPictures();

 private:
  void Take(int stream, const AVFrame& frame);
  void TakePicture(const AVFrame& frame, double at, double length);
  void TakeSound(const AVFrame& frame, double at, double length);

  MarkReading reading_;
  MarkedRecording* out_;
  InputPtr input_;
  // One opened decoder per video or audio stream index. Packets of other streams are skipped.
  std::map<int, ff::CodecContextPtr> decoders_;
  // File time of each marked picture and how far it stands behind the
  // running time its mark names.
  std::vector<std::pair<double, double>> pictureOffsets_;
  std::vector<double> pauseStarts_;
  // Samples seen across all sound frames so far. Zero marks the track's first sample.
  std::int64_t soundSamples_ = 0;
  // Length of the current quiet run, in samples.
  std::int64_t quietRun_ = 0;
  bool quietFromFirstSample_ = false;
  double quietSince_ = 0;
  // Earliest start and latest end of the pictures and of the sound, in file seconds.
  std::optional<double> pictureStart_, pictureEnd_, soundStart_, soundEnd_;
  // Only stream indices that have had at least one timed frame appear here.
  std::map<int, double> nextAt_;  // per stream: where its last frame ended
  // The last mark read. Unreadable pictures leave it unchanged, so gaps are measured between
  // readable marks.
  std::optional<std::int64_t> lastMark_;
};

bool MarkedFileReader::Open(const std::string& path, std::string* error) {
  AVFormatContext* input = nullptr;
  int status = avformat_open_input(&input, path.c_str(), nullptr, nullptr);
  // The handle is taken over before the status check, so it is closed even when finding the stream
  // info fails.
  input_.reset(input);
  if (status >= 0) status = avformat_find_stream_info(input, nullptr);
  if (status < 0) {
    *error = "cannot open " + path + ": " + ff::ErrorText(status);
    return false;
  }
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    AVStream* stream = input->streams[i];
    const AVCodecParameters* parameters = stream->codecpar;
    // Subtitle and data streams are ignored. Any video or audio stream without a working decoder
    // fails the whole open.
    if (parameters->codec_type != AVMEDIA_TYPE_VIDEO && parameters->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    ff::CodecContextPtr context(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!context || avcodec_parameters_to_context(context.get(), parameters) < 0 ||
        avcodec_open2(context.get(), codec, nullptr) < 0) {
      *error = "cannot decode stream " + std::to_string(i) + " of " + path;
      return false;
    }
    if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && reading_.markRate <= 0)
      reading_.markRate = av_q2d(av_guess_frame_rate(input, stream, nullptr));
    decoders_[static_cast<int>(i)] = std::move(context);
    // Builds e.g. "mpeg: mpeg2video 720x576 25/s, mp2 48000 Hz".
    out_->format += (out_->format.empty() ? std::string(input->iformat->name) + ": " : std::string(", ")) +
                    DescriptionOf(*stream);
  }
  return true;
}

void MarkedFileReader::DecodeAll() {
  ff::PacketPtr packet(av_packet_alloc());
  ff::FramePtr frame(av_frame_alloc());
  // Each packet is unreferenced after its frames are taken, whether or not its stream is decoded.
  while (av_read_frame(input_.get(), packet.get()) >= 0) {
    const auto found = decoders_.find(packet->stream_index);
    if (found != decoders_.end() && avcodec_send_packet(found->second.get(), packet.get()) >= 0)
      while (avcodec_receive_frame(found->second.get(), frame.get()) >= 0) Take(packet->stream_index, *frame);
    av_packet_unref(packet.get());
  }
  for (auto& [stream, decoder] : decoders_) {
    // A null packet drains each decoder of the frames it still holds, such as delayed pictures.
    avcodec_send_packet(decoder.get(), nullptr);
    while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) Take(stream, *frame);
  }
  // pictureEnd_ is set whenever pictureStart_ is, so both spans are read only when at least one
  // frame was taken.
  if (pictureStart_) out_->pictureSeconds = *pictureEnd_ - *pictureStart_;
  if (soundStart_) out_->soundSeconds = *soundEnd_ - *soundStart_;
}

void MarkedFileReader::Take(int stream, const AVFrame& frame) {
  const AVStream* s = input_->streams[stream];
  const bool picture = s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
  const double rate = picture ? reading_.markRate : frame.sample_rate;
  // A picture lasts 1 / markRate and sound lasts nb_samples / sample_rate, e.g. 1152 samples at
  // 48000 Hz last 0.024 s. An unknown rate gives length 0.
  const double length = rate <= 0 ? 0 : (picture ? 1 : frame.nb_samples) / rate;
  // A frame the file gives no time (the last picture of a program stream,
  // often) follows the one before it.
  const auto next = nextAt_.find(stream);
  double at = 0;
  if (frame.best_effort_timestamp != AV_NOPTS_VALUE) {
    at = static_cast<double>(frame.best_effort_timestamp) * av_q2d(s->time_base);
  } else if (next != nextAt_.end()) {
    at = next->second;
  } else {
    // With no time and no earlier frame, a picture counts as decoded with an unread mark, and a
    // sound frame is dropped. nextAt_ stays unset, so a following untimed frame is handled the
    // same way.
    if (picture) {
      ++out_->picturesDecoded;
      ++out_->unreadMarks;
    }
    return;
  }
  // The next untimed frame of this stream starts where this one ends.
  nextAt_[stream] = at + length;
  if (picture)
    TakePicture(frame, at, length);
  else
    TakeSound(frame, at, length);
}

void MarkedFileReader::TakePicture(const AVFrame& frame, double at, double length) {
  ++out_->picturesDecoded;
  // The picture span grows to cover this picture's start and end.
  pictureStart_ = std::min(pictureStart_.value_or(at), at);
  pictureEnd_ = std::max(pictureEnd_.value_or(at), at + length);
  const auto mark = marks::ReadFrameMark(frame.data[0], frame.linesize[0], frame.width, frame.height);
  if (!mark || reading_.markRate <= 0) {
    ++out_->unreadMarks;
    return;
  }
  // The offset is file time minus the time the mark names. For example, mark 50 at 25 per second
  // seen at 2.3 s gives 0.3.
  pictureOffsets_.emplace_back(at, at - static_cast<double>(*mark) / reading_.markRate);
  // A mark not above the last one counts as repeated, once per picture.
  if (lastMark_ && *mark <= *lastMark_) ++out_->marksRepeated;
  // Marks 10 then 13 add 2 skipped.
  if (lastMark_ && *mark > *lastMark_ + 1) out_->marksSkipped += *mark - *lastMark_ - 1;
  lastMark_ = mark;
}

// A pause is the first sample of each run of quiet 10 ms or longer. A run
// from the track's first sample is none: the encoder's start-up silence, or
// a pause whose start lies before the recording.
void MarkedFileReader::TakeSound(const AVFrame& frame, double at, double length) {
  const int rate = frame.sample_rate;
  if (rate <= 0) return;
  soundStart_ = std::min(soundStart_.value_or(at), at);
  soundEnd_ = std::max(soundEnd_.value_or(at), at + length);
  for (int i = 0; i < frame.nb_samples; ++i, ++soundSamples_) {
    // Only the first channel is listened to.
    const bool quiet = FirstChannelLevel(frame, i) < reading_.quietLevel;
    // The first quiet sample of a run gives the pause's time and records whether the run began on
    // the track's first sample.
    if (quiet && quietRun_++ == 0) {
      quietSince_ = at + static_cast<double>(i) / rate;
      quietFromFirstSample_ = soundSamples_ == 0;
    }
    if (!quiet) {
      // A loud sample ends the run. It counts as a pause only if it spans more than rate / 100
      // samples (480 at 48000 Hz). A run still quiet at the end of the track is never counted.
      if (quietRun_ > rate / 100 && !quietFromFirstSample_) pauseStarts_.push_back(quietSince_);
      quietRun_ = 0;
    }
  }
}

// The pause of second k shows at file time k + picture offset when sound and
// picture agree; what it is off by is the sound's offset.
void MarkedFileReader::PairPausesWithPictures() {
  // Every pause counts as found, even when no picture had a readable mark to pair it with.
  out_->pausesFound = static_cast<std::int64_t>(pauseStarts_.size());
  if (pictureOffsets_.empty()) return;
  std::size_t p = 0;
  for (const double at : pauseStarts_) {
    while (p + 1 < pictureOffsets_.size() && pictureOffsets_[p + 1].first <= at) ++p;
    const double pictureOffset = pictureOffsets_[p].second;
    // For a pause at 5.32 s and a picture offset of 0.3: second = round(5.02) = 5, so the sound
    // offset is (5.32 - 5) - 0.3 = 0.02.
    const double second = std::round(at - pictureOffset);
    out_->offsets.push_back({at, (at - second) - pictureOffset});
  }
}

}  // namespace

// The spread between the largest and smallest sound offset, e.g. 0.02 and -0.01 give 0.03.
double MarkedRecording::LargestChange() const {
  const auto [low, high] = std::minmax_element(offsets.begin(), offsets.end(), [](const auto& a, const auto& b) {
    return a.soundMinusPictureSeconds < b.soundMinusPictureSeconds;
  });
  return high->soundMinusPictureSeconds - low->soundMinusPictureSeconds;
}

std::optional<MarkedRecording> ReadMarkedRecording(const std::string& path, const MarkReading& reading,
                                                   std::string* error) {
  MarkedRecording recording;
  MarkedFileReader reader(reading, &recording);
  // Only a failed open returns no result. Decoding problems show up in the counts instead.
  if (!reader.Open(path, error)) return std::nullopt;
  reader.DecodeAll();
  reader.PairPausesWithPictures();
  return recording;
}

}  // namespace orvel::test
