/*
 * Turns raw pictures into encoded packets. Create configures a libavcodec encoder from the plan
 * and opens it. Encode converts each picture into the encoder's frame, either whole, field by
 * field, or through a deinterlacer once one is needed. Every new picture passes through
 * SendPicture, which measures its detail and applies the smoothing factor before Send drains the
 * packets into the caller's sink. Repeat sends the last frame again at a new slot; Flush drains
 * the deinterlacer and then the encoder. A slot becomes the frame's pts directly, since the time
 * base is one picture.
 */
#include "viewer/engine/recording/VideoEncoder.h"

extern "C" {
#include <libavutil/intreadwrite.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <climits>
#include <thread>

namespace orvel {
namespace {

// A value outside the enum gives AV_PIX_FMT_NONE.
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

// The planar layout the deinterlacer works in: the source's own sampling, so
// the unpacking before it loses nothing.
AVPixelFormat DeinterlacerFormatOf(RawVideoFormat format) {
  // Packed 4:2:2 unpacks to planar 4:2:2. The RGB layouts go to 4:4:4, where no colour resolution
  // is lost.
  switch (format) {
    case RawVideoFormat::I420: return AV_PIX_FMT_YUV420P;
    case RawVideoFormat::YUY2:
    case RawVideoFormat::UYVY: return AV_PIX_FMT_YUV422P;
    default: return AV_PIX_FMT_YUV444P;
  }
}

AVFieldOrder StreamFieldOrder(const VideoPlan& plan) {
  switch (plan.fieldOrder) {
    case FieldOrder::TopFirst: return AV_FIELD_TT;
    case FieldOrder::BottomFirst: return AV_FIELD_BB;
    case FieldOrder::Progressive: break;
  }
  return AV_FIELD_PROGRESSIVE;
}

// Bottom-first is interlaced with top_field_first set to 0.
void MarkFields(AVFrame* frame, FieldOrder order) {
  frame->interlaced_frame = order != FieldOrder::Progressive;
  frame->top_field_first = order == FieldOrder::TopFirst;
}

// A tag that is not exactly four characters gives 0, which leaves the tag to libavcodec.
std::uint32_t FourCc(const std::string& tag) {
  if (tag.size() != 4) return 0;
  return MKTAG(tag[0], tag[1], tag[2], tag[3]);
}

// Slice threads: the MPEG encoders split each picture across the cores.
int EncoderThreads() { return static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency()))); }

// A converter from `width` x `height` in `from` to the frame's size and layout
// (to a field of it: half its height).
bool Convert(ff::SwsPtr& scaler, int width, int height, AVPixelFormat from, const AVFrame* to, std::string* error,
             bool toField = false) {
  // release hands the old context to sws_getCachedContext, which reuses it when the parameters
  // match and otherwise frees it. A field target is half the frame's height, for example 576 lines
  // to 288.
  scaler.reset(sws_getCachedContext(scaler.release(), width, height, from, to->width,
                                    toField ? to->height / 2 : to->height, static_cast<AVPixelFormat>(to->format),
                                    SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!scaler) *error = "Cannot convert pictures of this size or layout";
  return scaler != nullptr;
}

}  // namespace

VideoEncoder::VideoEncoder(Parts parts)
    : plan_(std::move(parts.plan)), context_(std::move(parts.context)), frame_(std::move(parts.frame)),
      packet_(std::move(parts.packet)) {}

std::unique_ptr<VideoEncoder> VideoEncoder::Create(const VideoPlan& plan, bool globalHeader, std::string* error) {
  const AVCodec* codec = avcodec_find_encoder_by_name(plan.encoder.c_str());
  if (!codec) {
    *error = "No " + plan.encoder + " encoder in this libavcodec";
    return nullptr;
  }
  // Each handle is owned from the start, so every early return frees what was allocated.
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
  // The time base is the inverse of the rate, so one tick is one slot: 25/1 gives 1/25, and
  // 30000/1001 gives 1001/30000.
  context->time_base = AVRational{plan.rate.denominator, plan.rate.numerator};
  context->framerate = AVRational{plan.rate.numerator, plan.rate.denominator};
  // MPEG-1 writes the nearest of its pel aspect codes, MPEG-2 the display
  // aspect it makes, MPEG-4 and FFV1 the ratio itself; the multiplexer takes
  // it from the stream for containers that hold one.
  context->sample_aspect_ratio = AVRational{plan.sampleAspect.width, plan.sampleAspect.height};
  context->codec_tag = FourCc(plan.codecTag);
  context->field_order = StreamFieldOrder(plan);
  // Interlaced DCT and motion estimation are set only for MPEG-2, whatever the plan asks for the
  // other codecs.
  if (plan.interlacedCoding && context->codec_id == AV_CODEC_ID_MPEG2VIDEO)
    context->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
  if (plan.bitRate > 0) context->bit_rate = plan.bitRate;
  if (plan.maxRate > 0) context->rc_max_rate = plan.maxRate;
  if (plan.minRate > 0) context->rc_min_rate = plan.minRate;
  if (plan.bufferSize > 0) context->rc_buffer_size = plan.bufferSize;
  if (plan.gopSize > 0) context->gop_size = plan.gopSize;
  if (globalHeader) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // Threads are requested only from encoders that declare slice threading.
  if (codec->capabilities & AV_CODEC_CAP_SLICE_THREADS) {
    context->thread_count = EncoderThreads();
    context->thread_type = FF_THREAD_SLICE;
  }

  // avcodec_open2 removes from the dictionary the options the encoder took and leaves the rest,
  // which the check below turns into an error.
  AVDictionary* rawOptions = nullptr;
  for (const auto& [key, value] : plan.options) av_dict_set(&rawOptions, key.c_str(), value.c_str(), 0);
  const int opened = avcodec_open2(context.get(), codec, &rawOptions);
  // Wrapped once open returns, so the leftover dictionary is freed on every path.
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

  // The frame is allocated once at the encoder's size and layout; every conversion writes into it.
  frame->format = context->pix_fmt;
  frame->width = context->width;
  frame->height = context->height;
  if (av_frame_get_buffer(frame.get(), 0) < 0) {
    *error = "Out of memory";
    return nullptr;
  }
  return std::make_unique<VideoEncoder>(Parts{plan, std::move(context), std::move(frame), std::move(packet)});
}

// For example, qmax 31 gives 31 × FF_QP2LAMBDA (118) = 3658, unless lmax is lower.
int VideoEncoder::CoarsestQuality() const {
  // The rate control's lambda stops at the encoder's lmax as well as at qmax.
  std::int64_t lambdaMax = INT_MAX;
  // If lmax cannot be read, only qmax bounds the result.
  if (context_->priv_data && av_opt_get_int(context_->priv_data, "lmax", 0, &lambdaMax) < 0) lambdaMax = INT_MAX;
  return static_cast<int>(std::min<std::int64_t>(std::int64_t{context_->qmax} * FF_QP2LAMBDA, lambdaMax));
}

// A packet without quality side data reports 0.
int VideoEncoder::QualityOf(const AVPacket* packet) {
  std::size_t size = 0;
  const std::uint8_t* stats = av_packet_get_side_data(packet, AV_PKT_DATA_QUALITY_STATS, &size);
  // The first field: the picture's quality as a little-endian 32-bit lambda.
  return stats && size >= sizeof(std::uint32_t) ? static_cast<int>(AV_RL32(stats)) : 0;
}

bool VideoEncoder::Encode(const VideoFrameView& picture, std::int64_t slot, const PacketSink& sink,
                          std::string* error) {
  // A picture's own field order takes precedence over the plan's.
  const FieldOrder order = picture.fieldOrder.value_or(plan_.fieldOrder);
  const FieldHandling handling = FieldHandlingOf(plan_, picture.height, order);
  // Once deinterlacing, every picture goes through the deinterlacer (it passes
  // progressive ones), so none overtakes the one it holds back.
  if (handling == FieldHandling::Deinterlace || deinterlacer_)
    return EncodeDeinterlaced(picture, order, slot, sink, error);

  // The converters below build their input layout from this value.
  const AVPixelFormat source = PixelFormatOf(picture.format);
  // The encoder may still hold a reference to the previous picture.
  if (av_frame_make_writable(frame_.get()) < 0) {
    *error = "Out of memory";
    return false;
  }
  // The multiple of 4 gives each field an even height (576 becomes 288); other heights take the
  // whole-frame path below, though they are still marked with fields.
  if (handling == FieldHandling::KeepFields && picture.height % 4 == 0) {
    // Each field on its own: scaling or chroma subsampling across the two
    // fields would blend pictures half a picture time apart.
    if (!Convert(fieldScaler_, picture.width, picture.height / 2, source, frame_.get(), error, true)) return false;
    // Field 0 starts at row 0 and field 1 at row 1. Doubling the stride skips the other field's
    // rows: with a stride of 1440, a field steps 2880 bytes, and field 1 starts 1440 bytes in.
    for (int field = 0; field < 2; ++field) {
      const std::uint8_t* planes[3] = {};
      int strides[3] = {};
      for (int p = 0; p < 3; ++p) {
        // Planes the source lacks, as in packed layouts, stay null.
        planes[p] = picture.planes[p] ? picture.planes[p] + static_cast<std::ptrdiff_t>(field) * picture.strides[p]
                                      : nullptr;
        strides[p] = picture.strides[p] * 2;
      }
      std::uint8_t* out[4] = {};
      int outStrides[4] = {};
      // Only the frame's planes up to its first empty one are set.
      for (int p = 0; p < 4 && frame_->data[p]; ++p) {
        out[p] = frame_->data[p] + static_cast<std::ptrdiff_t>(field) * frame_->linesize[p];
        outStrides[p] = frame_->linesize[p] * 2;
      }
      sws_scale(fieldScaler_.get(), planes, strides, 0, picture.height / 2, out, outStrides);
    }
    MarkFields(frame_.get(), order);
  } else {
    if (!Convert(scaler_, picture.width, picture.height, source, frame_.get(), error)) return false;
    sws_scale(scaler_.get(), picture.planes.data(), picture.strides.data(), 0, picture.height, frame_->data,
              frame_->linesize);
    MarkFields(frame_.get(), handling == FieldHandling::KeepFields ? order : FieldOrder::Progressive);
  }
  hasPicture_ = true;
  frame_->pts = slot;
  return SendPicture(sink, error);
}

bool VideoEncoder::EncodeDeinterlaced(const VideoFrameView& picture, FieldOrder order, std::int64_t slot,
                                      const PacketSink& sink, std::string* error) {
  const AVPixelFormat source = PixelFormatOf(picture.format);
  const Deinterlacer::Input input{picture.width, picture.height, DeinterlacerFormatOf(picture.format),
                                  context_->time_base};
  // Only size and layout are compared; the time base is the encoder's and does not change.
  const bool sameInput = deinterlacer_ && deinterlacer_->Format().width == input.width &&
                         deinterlacer_->Format().height == input.height &&
                         deinterlacer_->Format().format == input.format;
  if (!sameInput) {
    // A new source size: what the old deinterlacer holds goes out first.
    if (!FinishDeinterlacing(sink, error)) return false;
    deinterlacer_ = Deinterlacer::Create(input, error);
    if (!deinterlacer_) return false;
    // The input frame is allocated again at the new size along with the deinterlacer.
    interlaced_.reset(av_frame_alloc());
    if (!interlaced_) {
      *error = "Out of memory";
      return false;
    }
    interlaced_->format = input.format;
    interlaced_->width = input.width;
    interlaced_->height = input.height;
    if (av_frame_get_buffer(interlaced_.get(), 0) < 0) {
      *error = "Out of memory";
      return false;
    }
  }
  // The deinterlacer keeps references to the pictures around the one it works on.
  if (av_frame_make_writable(interlaced_.get()) < 0) {
    *error = "Out of memory";
    return false;
  }
  // Unpacks the source into the deinterlacer's planar layout.
  if (!Convert(unpacker_, picture.width, picture.height, source, interlaced_.get(), error)) return false;
  sws_scale(unpacker_.get(), picture.planes.data(), picture.strides.data(), 0, picture.height, interlaced_->data,
            interlaced_->linesize);
  MarkFields(interlaced_.get(), order);
  // This pts travels through the deinterlacer and becomes the output frame's pts in
  // EncodeProgressive.
  interlaced_->pts = slot;
  hasPicture_ = true;
  return deinterlacer_->Push(interlaced_.get(), [&](AVFrame* out) { return EncodeProgressive(out, sink, error); },
                             error);
}

// Shares scaler_ with the direct path; the cached context is rebuilt whenever the input size or
// layout differs from the last use.
bool VideoEncoder::EncodeProgressive(const AVFrame* picture, const PacketSink& sink, std::string* error) {
  if (av_frame_make_writable(frame_.get()) < 0) {
    *error = "Out of memory";
    return false;
  }
  if (!Convert(scaler_, picture->width, picture->height, static_cast<AVPixelFormat>(picture->format), frame_.get(),
               error))
    return false;
  sws_scale(scaler_.get(), picture->data, picture->linesize, 0, picture->height, frame_->data, frame_->linesize);
  MarkFields(frame_.get(), FieldOrder::Progressive);
  frame_->pts = picture->pts;
  return SendPicture(sink, error);
}

bool VideoEncoder::SendPicture(const PacketSink& sink, std::string* error) {
  // Detail is measured before smoothing, so it reflects the picture as it came.
  detail_ = PictureDetail(frame_.get());
  if (!smoother_.Smooth(frame_.get(), smoothing_, error)) return false;
  return Send(frame_.get(), sink, error);
}

bool VideoEncoder::Repeat(std::int64_t slot, const PacketSink& sink, std::string* error) {
  // With no picture yet there is nothing to repeat, and the call succeeds.
  if (!hasPicture_) return true;
  if (deinterlacer_) {
    // Through the deinterlacer, behind the picture it holds back.
    interlaced_->pts = slot;
    return deinterlacer_->Push(interlaced_.get(),
                               [&](AVFrame* out) { return EncodeProgressive(out, sink, error); }, error);
  }
  // The frame already converted and smoothed is sent again as is; detail_ keeps the original
  // picture's value.
  frame_->pts = slot;
  return Send(frame_.get(), sink, error);
}

bool VideoEncoder::FinishDeinterlacing(const PacketSink& sink, std::string* error) {
  if (!deinterlacer_) return true;
  const bool drained = deinterlacer_->Finish([&](AVFrame* out) { return EncodeProgressive(out, sink, error); }, error);
  // The deinterlacer is dropped even when draining failed, so the next Encode builds a new one.
  deinterlacer_.reset();
  return drained;
}

bool VideoEncoder::Flush(const PacketSink& sink, std::string* error) {
  // Draining the deinterlacer first lets the pictures it holds reach the encoder before the null
  // frame ends the stream.
  return FinishDeinterlacing(sink, error) && Send(nullptr, sink, error);
}

bool VideoEncoder::Send(const AVFrame* frame, const PacketSink& sink, std::string* error) {
  // A null frame starts the encoder's drain; AVERROR_EOF here means it was already draining.
  int result = avcodec_send_frame(context_.get(), frame);
  if (result < 0 && result != AVERROR_EOF) {
    *error = "Video encoding failed: " + ff::ErrorText(result);
    return false;
  }
  // Every available packet goes to the sink, and it is unreferenced whether or not the write
  // succeeded.
  while ((result = avcodec_receive_packet(context_.get(), packet_.get())) >= 0) {
    const bool written = sink(packet_.get());
    av_packet_unref(packet_.get());
    if (!written) return false;
  }
  // EAGAIN (the encoder wants more input) and EOF (fully drained) both end the loop normally.
  if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
    *error = "Video encoding failed: " + ff::ErrorText(result);
    return false;
  }
  return true;
}

}  // namespace orvel
