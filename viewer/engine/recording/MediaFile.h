#pragma once

// One output file: a libavformat multiplexer writing encoded packets through a
// FileOutput.

#include "viewer/engine/recording/FfmpegHandles.h"
#include "viewer/engine/recording/FileOutput.h"
#include "viewer/engine/recording/RecordingPlan.h"

#include <memory>
#include <string>

namespace orvel {

class MediaFile {
 public:
  static std::unique_ptr<MediaFile> Open(const std::string& path, const std::string& muxer, std::string* error);

  // Whether encoders must put their headers out of band (asked before they open).
  bool WantsGlobalHeaders() const;
  // Adds a stream carrying what `encoder` produces; its index.
  int AddStream(const AVCodecContext* encoder);
  // flushEveryPacket: every packet reaches the file at once, for readers that
  // follow it while it grows.
  bool Begin(const OptionList& muxerOptions, bool flushEveryPacket, std::string* error);
  // Writes a packet whose time stamps are in `timeBase`.
  bool Write(AVPacket* packet, int stream, AVRational timeBase, std::string* error);
  // Writes the trailer (index, sizes). Only after Begin succeeded.
  bool Finish(std::string* error);

  std::int64_t BytesWritten() const { return output_->BytesWritten(); }
  int FailedErrno() const { return output_->FailedErrno(); }

  MediaFile(std::unique_ptr<FileOutput> output, ff::OutputFormatPtr format);  // use Open()

 private:
  bool Failed(int result, const char* what, std::string* error) const;

  std::unique_ptr<FileOutput> output_;
  ff::OutputFormatPtr format_;
  bool begun_ = false;
  bool flushEveryPacket_ = false;
  bool interleave_ = false;
};

}  // namespace orvel
