#include "viewer/engine/recording/VideoEncoder.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <thread>

namespace orvel {
namespace {

AVPixelFormat PixelFormatOf(RawVideoFormat format) {
  switch (format) {
    case RawVideoFormat::I420: return AV_PIX_FMT_YUV420P;
    case RawVideoFormat::YUY2: return AV_PIX_FMT_YUYV422;
    case RawVideoFormat::UYVY: return AV_PIX_FMT_UYVY422;
    case RawVideoFormat::RGB24: return AV_PIX_FMT_RGB24;
    case RawVideoFormat::BGR24: return AV_PIX_FMT_BGR24;
    case RawVideoFormat::BGRx: return AV_PIX_FMT_BGR0;
  }
  return AV_PIX_FMT_NONE;
}

std::uint32_t FourCc(const std::string& tag) {
  if (tag.size() != 4) return 0;
  return MKTAG(tag[0], tag[1], tag[2], tag[3]);
}

// Slice threads: the MPEG encoders split each picture across the cores.
int EncoderThreads() { return static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency()))); }

}  // namespace

VideoEncoder::VideoEncoder(Parts parts)
    : context_(std::move(parts.context)), frame_(std::move(parts.frame)), packet_(std::move(parts.packet)) {}

std::unique_ptr<VideoEncoder> VideoEncoder::Create(const VideoPlan& plan, bool globalHeader, std::string* error) {
  const AVCodec* codec = avcodec_find_encoder_by_name(plan.encoder.c_str());
  if (!codec) {
    *error = "No " + plan.encoder + " encoder in this libavcodec";
    return nullptr;
  }
  ff::CodecContextPtr context(avcodec_alloc_context3(codec));
  ff::FramePtr frame(av_frame_alloc());
  ff::PacketPtr packet(av_packet_alloc());
  if (!context || !frame || !packet) {
    *error = "Out of memory";
    return nullptr;
  }
  context->width = plan.size.width;
  context->height = plan.size.height;
  context->pix_fmt = av_get_pix_fmt(plan.pixelFormat.c_str());
  context->time_base = AVRational{plan.rate.denominator, plan.rate.numerator};
  context->framerate = AVRational{plan.rate.numerator, plan.rate.denominator};
  context->sample_aspect_ratio = AVRational{0, 1};
  context->codec_tag = FourCc(plan.codecTag);
  if (plan.bitRate > 0) context->bit_rate = plan.bitRate;
  if (plan.maxRate > 0) context->rc_max_rate = plan.maxRate;
  if (plan.minRate > 0) context->rc_min_rate = plan.minRate;
  if (plan.bufferSize > 0) context->rc_buffer_size = plan.bufferSize;
  if (plan.gopSize > 0) context->gop_size = plan.gopSize;
  if (globalHeader) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (codec->capabilities & AV_CODEC_CAP_SLICE_THREADS) {
    context->thread_count = EncoderThreads();
    context->thread_type = FF_THREAD_SLICE;
  }

  AVDictionary* rawOptions = nullptr;
  for (const auto& [key, value] : plan.options) av_dict_set(&rawOptions, key.c_str(), value.c_str(), 0);
  const int opened = avcodec_open2(context.get(), codec, &rawOptions);
  std::unique_ptr<AVDictionary, ff::DictionaryDeleter> left(rawOptions);
  if (opened < 0) {
    *error = "Cannot open the " + plan.encoder + " encoder: " + ff::ErrorText(opened);
    return nullptr;
  }
  // An option the encoder did not take is a fault in the plan, not a detail.
  if (const AVDictionaryEntry* entry = av_dict_get(left.get(), "", nullptr, AV_DICT_IGNORE_SUFFIX)) {
    *error = "The " + plan.encoder + " encoder does not take the option " + entry->key;
    return nullptr;
  }

  frame->format = context->pix_fmt;
  frame->width = context->width;
  frame->height = context->height;
  if (av_frame_get_buffer(frame.get(), 0) < 0) {
    *error = "Out of memory";
    return nullptr;
  }
  return std::make_unique<VideoEncoder>(Parts{std::move(context), std::move(frame), std::move(packet)});
}

bool VideoEncoder::Encode(const VideoFrameView& picture, std::int64_t slot, const PacketSink& sink,
                          std::string* error) {
  const AVPixelFormat source = PixelFormatOf(picture.format);
  scaler_.reset(sws_getCachedContext(scaler_.release(), picture.width, picture.height, source, context_->width,
                                     context_->height, context_->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!scaler_) {
    *error = "Cannot convert pictures of this size or layout";
    return false;
  }
  // The encoder may still hold a reference to the previous picture.
  if (av_frame_make_writable(frame_.get()) < 0) {
    *error = "Out of memory";
    return false;
  }
  sws_scale(scaler_.get(), picture.planes.data(), picture.strides.data(), 0, picture.height, frame_->data,
            frame_->linesize);
  hasPicture_ = true;
  frame_->pts = slot;
  return Send(frame_.get(), sink, error);
}

bool VideoEncoder::Repeat(std::int64_t slot, const PacketSink& sink, std::string* error) {
  if (!hasPicture_) return true;
  frame_->pts = slot;
  return Send(frame_.get(), sink, error);
}

bool VideoEncoder::Flush(const PacketSink& sink, std::string* error) { return Send(nullptr, sink, error); }

bool VideoEncoder::Send(const AVFrame* frame, const PacketSink& sink, std::string* error) {
  int result = avcodec_send_frame(context_.get(), frame);
  if (result < 0 && result != AVERROR_EOF) {
    *error = "Video encoding failed: " + ff::ErrorText(result);
    return false;
  }
  while ((result = avcodec_receive_packet(context_.get(), packet_.get())) >= 0) {
    const bool written = sink(packet_.get());
    av_packet_unref(packet_.get());
    if (!written) return false;
  }
  if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
    *error = "Video encoding failed: " + ff::ErrorText(result);
    return false;
  }
  return true;
}

}  // namespace orvel
