#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "viewer/engine/graph/EncoderInterfaces.h"
#include "viewer/engine/graph/Filter.h"

namespace orvel {

// The caps of a multiplexed file stream between a multiplexer and a file
// writer: each buffer carries its byte position in the file as its offset,
// so a multiplexer may go back and complete a header at the end.
inline constexpr const char* kMuxedStreamCaps = "application/x-orvel-muxed";

// A file writer: takes a multiplexed stream on "Input" and writes each
// buffer at its position in the file named through its file sink.
class FileWriterFilter : public Filter, public FileSinkControl {
 public:
  explicit FileWriterFilter(const QString& friendlyName);
  ~FileWriterFilter() override;

  ControlInterface* Interface(InterfaceKind kind, PinCategory category) override;
  bool SetFileName(const QString& path) override;
  QString FileName() const override { return path_; }

  // Waits until the stream has ended and everything is in the file; false
  // when it did not end within the time or a write failed.
  bool WaitUntilWritten(int timeoutMs);
  std::int64_t BytesWritten() const;

 private:
  static GstFlowReturn OnSample(GstElement* sink, gpointer self);
  static void OnEnd(GstElement* sink, gpointer self);
  void CloseFile();

  ElementPtr appsink_;
  QString path_;
  int fd_ = -1;
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  bool end_ = false;
  bool failed_ = false;
  std::int64_t bytes_ = 0;
};

}  // namespace orvel
