/*
 * Deleters let std::unique_ptr free FFmpeg objects with their own functions. Most of these take a
 * pointer to the pointer, so each deleter passes the address of its by-value copy, and only that
 * copy is set to null. ErrorText turns a negative FFmpeg code into a message.
 */
#pragma once

// Owning handles for the FFmpeg objects of the recording back-end.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

namespace orvel::ff {

struct CodecContextDeleter {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct SwsDeleter {
  // sws_freeContext takes the pointer itself and does nothing on null.
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct SwrDeleter {
  void operator()(SwrContext* context) const { swr_free(&context); }
};
struct AudioFifoDeleter {
  // av_audio_fifo_free takes the FIFO pointer itself, not its address.
  void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
// An output format context whose I/O context is owned elsewhere (FileOutput).
struct OutputFormatDeleter {
  void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
struct DictionaryDeleter {
  void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;
using SwrPtr = std::unique_ptr<SwrContext, SwrDeleter>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoDeleter>;
using OutputFormatPtr = std::unique_ptr<AVFormatContext, OutputFormatDeleter>;

// FFmpeg's text for an error code.
inline std::string ErrorText(int error) {
  // libavutil sizes AV_ERROR_MAX_STRING_SIZE to hold any of its messages. For an unknown code
  // av_strerror writes a fallback text that includes the number.
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

}  // namespace orvel::ff
