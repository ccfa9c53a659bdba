#pragma once

// The file a muxer writes to: a file descriptor behind a libavformat I/O
// context. Writing goes straight to write(2), so a failed write (a full disk:
// ENOSPC) is seen at once with its errno, and what is flushed is visible to a
// reader of the growing file.

#include "viewer/engine/recording/FfmpegHandles.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace orvel {

class FileOutput {
 public:
  // Creates or truncates the file. Nothing and the reason on failure.
  static std::unique_ptr<FileOutput> Open(const std::string& path, std::string* error);
  struct OpenedFile {
    int fd = -1;
  };
  explicit FileOutput(OpenedFile file);  // takes the descriptor; use Open()
  ~FileOutput();
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  AVIOContext* Io() const { return io_; }
  // Bytes in the file so far (the furthest point written). Any thread.
  std::int64_t BytesWritten() const { return end_.load(std::memory_order_relaxed); }
  // The errno of the first failed write or seek, 0 while none failed. Any thread.
  int FailedErrno() const { return failedErrno_.load(std::memory_order_relaxed); }

 private:
  static int Write(void* opaque, std::uint8_t* data, int size);
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);
  int Fail(int error);

  int fd_ = -1;
  AVIOContext* io_ = nullptr;
  std::int64_t position_ = 0;             // the I/O thread's offset in the file
  std::atomic<std::int64_t> end_{0};
  std::atomic<int> failedErrno_{0};
};

}  // namespace orvel
