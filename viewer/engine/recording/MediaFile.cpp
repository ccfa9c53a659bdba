/*
 * Wraps one libavformat output context around a FileOutput. Calls go in order: Open, AddStream
 * once per encoder, Begin for the header, Write per packet, then Finish for the trailer. Each step
 * turns a negative result into text through Failed. Failed prefers the errno recorded by
 * FileOutput over the libav code, so a full disk reads as the system's own message. begun_ ties
 * Finish to a successful Begin.
 */
#include "viewer/engine/recording/MediaFile.h"

#include <cstring>

namespace orvel {

MediaFile::MediaFile(std::unique_ptr<FileOutput> output, ff::OutputFormatPtr format)
    : output_(std::move(output)), format_(std::move(format)) {}

// The multiplexer is chosen by its name alone; the path plays no part in it. Unlike
// FileOutput::Open, this function writes to error without checking it, so error must point to a
// string.
std::unique_ptr<MediaFile> MediaFile::Open(const std::string& path, const std::string& muxer, std::string* error) {
  AVFormatContext* raw = nullptr;
  const int allocated = avformat_alloc_output_context2(&raw, nullptr, muxer.c_str(), nullptr);
  ff::OutputFormatPtr format(raw);
  if (allocated < 0 || !format) {
    *error = "No " + muxer + " multiplexer in this libavformat";
    return nullptr;
  }
  auto output = FileOutput::Open(path, error);
  if (!output) return nullptr;
  format->pb = output->Io();
  // The I/O context belongs to the FileOutput, not to libavformat.
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  return std::make_unique<MediaFile>(std::move(output), std::move(format));
}

bool MediaFile::WantsGlobalHeaders() const { return format_->oformat->flags & AVFMT_GLOBALHEADER; }

int MediaFile::AddStream(const AVCodecContext* encoder) {
  AVStream* stream = avformat_new_stream(format_.get(), nullptr);
  // -1 when the stream cannot be created or the encoder's parameters cannot be copied into it.
  if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder) < 0) return -1;
  // The encoder's buffer model (peak rate, buffer size) travels as side data;
  // the program-stream multiplexer schedules its packs by it.
  for (int i = 0; i < encoder->nb_coded_side_data; ++i) {
    const AVPacketSideData& data = encoder->coded_side_data[i];
    std::uint8_t* copy = av_stream_new_side_data(stream, data.type, data.size);
    if (!copy) return -1;
    std::memcpy(copy, data.data, data.size);
  }
  // avformat_write_header may change the stream's time base. Write therefore rescales each packet
  // to the stream's own time base, not to this one.
  stream->time_base = encoder->time_base;
  if (encoder->codec_type == AVMEDIA_TYPE_VIDEO) {
    stream->avg_frame_rate = encoder->framerate;
    // AVI (its video properties chunk) and Matroska (display size) write the
    // picture's shape from the stream, not from the codec parameters.
    stream->sample_aspect_ratio = encoder->sample_aspect_ratio;
  }
  return stream->index;
}

// A negative result is a failure. If FileOutput saw a failed write, its errno text wins: an ENOSPC
// shows strerror(ENOSPC) rather than the generic libav text for the same result.
bool MediaFile::Failed(int result, const char* what, std::string* error) const {
  if (result >= 0) return false;
  const int failed = output_->FailedErrno();
  *error = std::string(what) + ": " + (failed != 0 ? std::strerror(failed) : ff::ErrorText(result));
  return true;
}

bool MediaFile::Begin(const OptionList& muxerOptions, bool flushEveryPacket, std::string* error) {
  AVDictionary* rawOptions = nullptr;
  for (const auto& [key, value] : muxerOptions) av_dict_set(&rawOptions, key.c_str(), value.c_str(), 0);
  const int result = avformat_write_header(format_.get(), &rawOptions);
  // avformat_write_header leaves in rawOptions the entries the multiplexer did not use; left frees
  // them on every return path.
  std::unique_ptr<AVDictionary, ff::DictionaryDeleter> left(rawOptions);
  if (Failed(result, "Cannot write the file header", error)) return false;
  // An empty key with AV_DICT_IGNORE_SUFFIX matches any entry. Any unused option therefore fails
  // Begin, even though the header was already written.
  if (const AVDictionaryEntry* entry = av_dict_get(left.get(), "", nullptr, AV_DICT_IGNORE_SUFFIX)) {
    *error = std::string("The multiplexer does not take the option ") + entry->key;
    return false;
  }
  // begun_ is set only after every check passed, so Finish does nothing for a file whose Begin
  // failed.
  begun_ = true;
  flushEveryPacket_ = flushEveryPacket;
  interleave_ = format_->nb_streams > 1;
  if (flushEveryPacket_) avio_flush(format_->pb);
  // A write error can surface only at the flush, so pb->error is checked after it.
  return !Failed(format_->pb->error, "Cannot write the file header", error);
}

bool MediaFile::Write(AVPacket* packet, int stream, AVRational timeBase, std::string* error) {
  packet->stream_index = stream;
  av_packet_rescale_ts(packet, timeBase, format_->streams[stream]->time_base);
  // Interleaving waits for the other stream's packets; a single stream goes out as it comes.
  const int result = interleave_ ? av_interleaved_write_frame(format_.get(), packet)
                                 : av_write_frame(format_.get(), packet);
  if (Failed(result, "Cannot write the recording", error)) return false;
  if (flushEveryPacket_) {
    avio_flush(format_->pb);
    if (Failed(format_->pb->error, "Cannot write the recording", error)) return false;
  }
  return true;
}

bool MediaFile::Finish(std::string* error) {
  if (!begun_) return true;
  // Cleared before the trailer is written, so a second Finish returns true without writing it
  // again, even when the first failed.
  begun_ = false;
  const int result = av_write_trailer(format_.get());
  if (Failed(result, "Cannot finish the file", error)) return false;
  // The trailer may still sit in the I/O buffer; the flush pushes it to the file, where a full
  // disk shows in pb->error.
  avio_flush(format_->pb);
  return !Failed(format_->pb->error, "Cannot finish the file", error);
}

}  // namespace orvel
