/*
 * Encodes interleaved 16-bit PCM from the sound source with the libavcodec encoder named in the
 * plan. Create opens the encoder and builds a libswresample converter from the source's rate and
 * channels to the encoder's rate, layout and sample format, plus a sample FIFO and one reusable
 * frame. Push converts samples into the FIFO and encodes every full frame, handing each packet to
 * the sink; null samples mean that many frames of silence. Flush drains the converter, encodes the
 * short remainder and sends end of stream.
 */
#include "viewer/engine/recording/AudioEncoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>

namespace orvel {
namespace {

// PCM has no frame size of its own: cut it into blocks of this many samples.
constexpr int kPcmFrameSize = 1024;
// Silence is converted in blocks of this many frames so its buffer stays bounded: 10000 frames go
// as 4096, 4096 and 1808.
constexpr int kSilenceChunk = 4096;

// The first sample format the encoder lists, preferring 16-bit.
AVSampleFormat ChooseSampleFormat(const AVCodec* codec) {
  // An encoder that lists no formats is given 16-bit.
  if (!codec->sample_fmts) return AV_SAMPLE_FMT_S16;
  for (const AVSampleFormat* format = codec->sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format)
    if (*format == AV_SAMPLE_FMT_S16) return *format;
  return codec->sample_fmts[0];
}

}  // namespace

AudioEncoder::AudioEncoder(Parts parts) : parts_(std::move(parts)) {}

std::unique_ptr<AudioEncoder> AudioEncoder::Create(const AudioPlan& plan, const AudioSourceFormat& source,
                                                   bool globalHeader, std::string* error) {
  const AVCodec* codec = avcodec_find_encoder_by_name(plan.encoder.c_str());
  if (!codec) {
    *error = "No " + plan.encoder + " encoder in this libavcodec";
    return nullptr;
  }
  if (source.sampleRate <= 0 || source.channels <= 0) {
    *error = "The sound source has no rate or no channels";
    return nullptr;
  }
  Parts parts;
  parts.source = source;
  parts.context.reset(avcodec_alloc_context3(codec));
  parts.frame.reset(av_frame_alloc());
  parts.packet.reset(av_packet_alloc());
  // Parts owns each allocation, so returning on any failure here or below frees what was made.
  if (!parts.context || !parts.frame || !parts.packet) {
    *error = "Out of memory";
    return nullptr;
  }
  AVCodecContext* context = parts.context.get();
  context->sample_fmt = ChooseSampleFormat(codec);
  context->sample_rate = plan.sampleRate;
  av_channel_layout_default(&context->ch_layout, plan.channels);
  // A time base of one over the sample rate makes pts a sample count: at 48000 Hz a 1024-sample
  // frame advances it by 1024.
  context->time_base = AVRational{1, plan.sampleRate};
  if (plan.bitRate > 0) context->bit_rate = plan.bitRate;
  // Set when the caller asks, so the encoder puts its setup data in the context rather than in the
  // stream.
  if (globalHeader) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int opened = avcodec_open2(context, codec, nullptr);
  if (opened < 0) {
    *error = "Cannot open the " + plan.encoder + " encoder: " + ff::ErrorText(opened);
    return nullptr;
  }
  // Encoders that report no frame size, such as PCM, get 1024-sample blocks.
  parts.frameSize = context->frame_size > 0 ? context->frame_size : kPcmFrameSize;

  AVChannelLayout sourceLayout{};
  av_channel_layout_default(&sourceLayout, source.channels);
  SwrContext* resampler = nullptr;
  const int configured = swr_alloc_set_opts2(&resampler, &context->ch_layout, context->sample_fmt,
                                             context->sample_rate, &sourceLayout, AV_SAMPLE_FMT_S16,
                                             source.sampleRate, 0, nullptr);
  // Handed to Parts before the result is checked, so a failed setup still frees the resampler.
  parts.resampler.reset(resampler);
  av_channel_layout_uninit(&sourceLayout);
  if (configured < 0 || swr_init(parts.resampler.get()) < 0) {
    *error = "Cannot convert the sound to the encoder's format";
    return nullptr;
  }
  // Starts with room for four frames; the FIFO grows on write if more arrive.
  parts.fifo.reset(av_audio_fifo_alloc(context->sample_fmt, plan.channels, parts.frameSize * 4));
  AVFrame* frame = parts.frame.get();
  frame->format = context->sample_fmt;
  frame->sample_rate = context->sample_rate;
  frame->nb_samples = parts.frameSize;
  if (!parts.fifo || av_channel_layout_copy(&frame->ch_layout, &context->ch_layout) < 0 ||
      av_frame_get_buffer(frame, 0) < 0) {
    *error = "Out of memory";
    return nullptr;
  }
  return std::make_unique<AudioEncoder>(std::move(parts));
}

bool AudioEncoder::Convert(const std::int16_t* samples, int frames, std::string* error) {
  SwrContext* resampler = parts_.resampler.get();
  const AVCodecContext* context = parts_.context.get();
  // Upper bound of output frames for this input plus what the resampler still holds.
  const int capacity = swr_get_out_samples(resampler, frames);
  if (capacity < 0) {
    *error = "Sound conversion failed";
    return false;
  }
  // Planar formats need one buffer per channel; packed formats one interleaved buffer.
  const int planeCount = av_sample_fmt_is_planar(context->sample_fmt) ? context->ch_layout.nb_channels : 1;
  // At least one sample is sized so a zero capacity still yields usable buffers; the total divided
  // by the plane count gives each plane's bytes.
  const int planeBytes = av_samples_get_buffer_size(nullptr, context->ch_layout.nb_channels, std::max(capacity, 1),
                                                    context->sample_fmt, 1) / planeCount;
  converted_.resize(static_cast<std::size_t>(planeCount));
  planes_.resize(static_cast<std::size_t>(planeCount));
  for (int p = 0; p < planeCount; ++p) {
    auto& plane = converted_[static_cast<std::size_t>(p)];
    // Buffers only grow, so they are reused across calls.
    if (plane.size() < static_cast<std::size_t>(planeBytes)) plane.resize(static_cast<std::size_t>(planeBytes));
    planes_[static_cast<std::size_t>(p)] = plane.data();
  }
  const auto* input = reinterpret_cast<const std::uint8_t*>(samples);
  // Null samples pass no input, which makes the resampler put out what it still buffers; Flush
  // uses this.
  const int produced = swr_convert(resampler, planes_.data(), capacity, samples ? &input : nullptr, samples ? frames : 0);
  if (produced < 0) {
    *error = "Sound conversion failed";
    return false;
  }
  if (produced > 0 &&
      av_audio_fifo_write(parts_.fifo.get(), reinterpret_cast<void**>(planes_.data()), produced) < produced) {
    *error = "Out of memory";
    return false;
  }
  return true;
}

bool AudioEncoder::Push(const std::int16_t* samples, std::int64_t frames, const PacketSink& sink,
                        std::string* error) {
  const int channels = parts_.source.channels;
  if (!samples) {
    silence_.assign(static_cast<std::size_t>(kSilenceChunk * channels), 0);
    while (frames > 0) {
      const int chunk = static_cast<int>(std::min<std::int64_t>(frames, kSilenceChunk));
      if (!Convert(silence_.data(), chunk, error) || !EncodeFull(sink, error)) return false;
      frames -= chunk;
    }
    return true;
  }
  return Convert(samples, static_cast<int>(frames), error) && EncodeFull(sink, error);
}

bool AudioEncoder::EncodeFull(const PacketSink& sink, std::string* error) {
  // Encodes only whole frames; a remainder waits in the FIFO for later pushes or for Flush.
  while (av_audio_fifo_size(parts_.fifo.get()) >= parts_.frameSize)
    if (!EncodeFrame(parts_.frameSize, sink, error)) return false;
  return true;
}

bool AudioEncoder::EncodeFrame(int frames, const PacketSink& sink, std::string* error) {
  AVFrame* frame = parts_.frame.get();
  if (av_frame_make_writable(frame) < 0) {
    *error = "Out of memory";
    return false;
  }
  const int read = av_audio_fifo_read(parts_.fifo.get(), reinterpret_cast<void**>(frame->data), frames);
  // Short reads happen only when Flush passes the remainder.
  if (read < parts_.frameSize) {
    // A short last frame: encoders without variable frame sizes get silence after it.
    const bool variable = parts_.context->codec->capabilities &
                          (AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME);
    if (variable) {
      frame->nb_samples = read;
    } else {
      av_samples_set_silence(frame->data, read, parts_.frameSize - read, parts_.context->ch_layout.nb_channels,
                             parts_.context->sample_fmt);
    }
  }
  frame->pts = nextPts_;
  // pts advances by the samples sent, so a padded last frame counts its silence too.
  nextPts_ += frame->nb_samples;
  const bool sent = Send(frame, sink, error);
  // Restores the full size, since a variable last frame shrank the reused frame.
  frame->nb_samples = parts_.frameSize;
  return sent;
}

bool AudioEncoder::Flush(const PacketSink& sink, std::string* error) {
  if (!Convert(nullptr, 0, error) || !EncodeFull(sink, error)) return false;
  const int left = av_audio_fifo_size(parts_.fifo.get());
  // After the full frames fewer than frameSize samples may remain; they form the last, short
  // frame.
  if (left > 0 && !EncodeFrame(left, sink, error)) return false;
  // A null frame puts the encoder into draining, and Send collects every packet it still holds.
  return Send(nullptr, sink, error);
}

bool AudioEncoder::Send(const AVFrame* frame, const PacketSink& sink, std::string* error) {
  int result = avcodec_send_frame(parts_.context.get(), frame);
  // End of stream from send is tolerated, as when the encoder was already drained.
  if (result < 0 && result != AVERROR_EOF) {
    *error = "Sound encoding failed: " + ff::ErrorText(result);
    return false;
  }
  while ((result = avcodec_receive_packet(parts_.context.get(), parts_.packet.get())) >= 0) {
    const bool written = sink(parts_.packet.get());
    // Each packet is unreferenced after the sink so the one packet can be reused; a sink that
    // returns false stops encoding.
    av_packet_unref(parts_.packet.get());
    if (!written) return false;
  }
  // EAGAIN (more input needed) and end of stream both end the loop without error.
  if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
    *error = "Sound encoding failed: " + ff::ErrorText(result);
    return false;
  }
  return true;
}

}  // namespace orvel
