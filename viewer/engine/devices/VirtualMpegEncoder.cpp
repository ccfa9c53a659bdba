/*
 * Encodes raw I420 pictures into MPEG-1, MPEG-2 or MPEG-4 with libavcodec. The constructor opens
 * one codec context from a CardStreamFormat. Encode maps each GStreamer picture into the reused
 * AVFrame, numbers it, and turns every packet the encoder has ready into a GStreamer buffer for
 * the callback. The picture number serves as the libav time stamp and indexes a small ring that
 * gives each packet back its picture's GStreamer stamp and duration.
 */
#include "viewer/engine/devices/VirtualMpegEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <array>
#include <cstring>
#include <string>

namespace orvel {

namespace {

// A key picture every half second or so, as encoder chips do for seeking.
constexpr int kGroupOfPictures = 12;
constexpr int kMpeg1Buffer = 327680;   // bits (40 KiB)
constexpr int kMpeg2Buffer = 1835008;  // bits (224 KiB)
// Time stamps of the pictures inside the encoder, by picture number.
constexpr std::size_t kStampSlots = 16;

// Mpeg2, and any value outside the enum, falls through to MPEG-2 video.
AVCodecID CodecId(CardStreamCodec codec) {
  switch (codec) {
    case CardStreamCodec::Mpeg1: return AV_CODEC_ID_MPEG1VIDEO;
    case CardStreamCodec::Mpeg4: return AV_CODEC_ID_MPEG4;
    case CardStreamCodec::Mpeg2: break;
  }
  return AV_CODEC_ID_MPEG2VIDEO;
}

}  // namespace

// Holds the libav context, frame and packet, which the destructor frees. The stamp arrays are
// rings of kStampSlots entries, so a slot is reused 16 pictures later.
struct VirtualMpegEncoder::Codec {
  AVCodecContext* context = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  std::int64_t number = 0;
  std::array<GstClockTime, kStampSlots> stamps{};
  std::array<GstClockTime, kStampSlots> durations{};
  ~Codec() {
    avcodec_free_context(&context);
    av_frame_free(&frame);
    av_packet_free(&packet);
  }
};

VirtualMpegEncoder::VirtualMpegEncoder(const CardStreamFormat& format) : codec_(std::make_unique<Codec>()) {
  const AVCodec* codec = avcodec_find_encoder(CodecId(format.codec));
  // Without an encoder for this codec the context stays null, and IsOpen reports false.
  if (!codec) return;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  c->width = format.width;
  c->height = format.height;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  // The time base is one picture long, so pts counts pictures: at 25/1 fps it is 1/25 and pictures
  // carry pts 0, 1, 2.
  c->time_base = AVRational{format.fpsDen, format.fpsNum};
  c->framerate = AVRational{format.fpsNum, format.fpsDen};
  c->bit_rate = format.bitRate;
  // The decoder buffer the stream's profile promises (VCD for MPEG-1,
  // main level for MPEG-2), and no B pictures: every picture leaves the
  // chip when it is coded.
  c->rc_buffer_size = format.codec == CardStreamCodec::Mpeg1 ? kMpeg1Buffer : kMpeg2Buffer;
  // The peak rate is twice the nominal rate, e.g. 8000000 for the default 4000000.
  c->rc_max_rate = std::int64_t(format.bitRate) * 2;
  c->gop_size = kGroupOfPictures;
  c->max_b_frames = 0;
  if (format.codec == CardStreamCodec::Mpeg4 && std::strlen(format.fourcc) == 4)
    c->codec_tag = MKTAG(format.fourcc[0], format.fourcc[1], format.fourcc[2], format.fourcc[3]);
  codec_->context = c;
  // On a failed open the context is freed and the frame and packet are never allocated, so the
  // encoder stays closed.
  if (avcodec_open2(c, codec, nullptr) < 0) {
    avcodec_free_context(&codec_->context);
    return;
  }
  codec_->frame = av_frame_alloc();
  codec_->packet = av_packet_alloc();
}

VirtualMpegEncoder::~VirtualMpegEncoder() = default;

bool VirtualMpegEncoder::IsOpen() const { return codec_->context && codec_->frame && codec_->packet; }

bool VirtualMpegEncoder::Encode(GstBuffer* picture, const GstVideoInfo& info,
                                const std::function<void(GstBuffer*)>& deliver) {
  if (!IsOpen()) return false;
  AVCodecContext* c = codec_->context;
  // A picture whose size or format differs from the opened context is refused before anything is
  // mapped or numbered.
  if (GST_VIDEO_INFO_WIDTH(&info) != c->width || GST_VIDEO_INFO_HEIGHT(&info) != c->height ||
      GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_I420)
    return false;
  GstVideoFrame mapped;
  if (!gst_video_frame_map(&mapped, &info, picture, GST_MAP_READ)) return false;
  AVFrame* f = codec_->frame;
  f->format = c->pix_fmt;
  f->width = c->width;
  f->height = c->height;
  for (int plane = 0; plane < 3; ++plane) {
    f->data[plane] = static_cast<std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, plane));
    f->linesize[plane] = GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, plane);
  }
  // Stamps are stored before sending so that packets drained in this same call find them; picture
  // 17 uses slot 1.
  const std::int64_t number = codec_->number++;
  f->pts = number;
  codec_->stamps[std::size_t(number) % kStampSlots] = GST_BUFFER_PTS(picture);
  codec_->durations[std::size_t(number) % kStampSlots] = GST_BUFFER_DURATION(picture);
  const bool sent = avcodec_send_frame(c, f) >= 0;
  gst_video_frame_unmap(&mapped);
  // The frame pointed into the buffer that is now unmapped; clearing the pointers leaves nothing
  // dangling in the reused frame.
  for (int i = 0; i < 3; ++i) f->data[i] = nullptr;
  if (!sent) return false;
  // No packet may be ready yet, and the call still returns true.
  while (avcodec_receive_packet(c, codec_->packet) >= 0) {
    AVPacket* p = codec_->packet;
    GstBuffer* out = gst_buffer_new_memdup(p->data, gsize(p->size));
    const std::size_t slot = std::size_t(p->pts) % kStampSlots;
    // With no B pictures, decode order is display order, so DTS equals PTS.
    GST_BUFFER_PTS(out) = GST_BUFFER_DTS(out) = codec_->stamps[slot];
    GST_BUFFER_DURATION(out) = codec_->durations[slot];
    if (!(p->flags & AV_PKT_FLAG_KEY)) GST_BUFFER_FLAG_SET(out, GST_BUFFER_FLAG_DELTA_UNIT);
    av_packet_unref(p);
    // Encode keeps no reference to the new buffer, so deliver takes it over.
    deliver(out);
  }
  return true;
}

GstCaps* VirtualMpegEncoder::CapsOf(const CardStreamFormat& format) {
  GstCaps* caps = gst_caps_new_simple("video/mpeg", "systemstream", G_TYPE_BOOLEAN, FALSE, "width", G_TYPE_INT,
                                      format.width, "height", G_TYPE_INT, format.height, "framerate",
                                      GST_TYPE_FRACTION, format.fpsNum, format.fpsDen, "bitrate", G_TYPE_INT,
                                      format.bitRate, nullptr);
  const int version = format.codec == CardStreamCodec::Mpeg1 ? 1 : format.codec == CardStreamCodec::Mpeg2 ? 2 : 4;
  gst_caps_set_simple(caps, "mpegversion", G_TYPE_INT, version, nullptr);
  if (format.codec == CardStreamCodec::Mpeg4 && std::strlen(format.fourcc) == 4)
    gst_caps_set_simple(caps, "fourcc", G_TYPE_STRING, format.fourcc, nullptr);
  return caps;
}

}  // namespace orvel
