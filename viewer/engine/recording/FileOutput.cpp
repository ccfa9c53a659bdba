/*
 * Connects a raw file descriptor to libavformat. Open creates or truncates the file, and the
 * constructor wraps it in an AVIOContext whose write and seek callbacks go straight to write(2)
 * and lseek(2). Write and Seek run on the muxer's thread and keep position_ as the current offset,
 * while end_ and failedErrno_ are atomics that other threads read. After the first failure its
 * errno is kept, and every later Write returns it at once.
 */
#include "viewer/engine/recording/FileOutput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orvel {
namespace {
constexpr int kIoBufferSize = 64 * 1024;
}

std::unique_ptr<FileOutput> FileOutput::Open(const std::string& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "Cannot open " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  auto output = std::make_unique<FileOutput>(OpenedFile{fd});
  // When the buffer or the context could not be allocated, io_ stays null; dropping output here
  // closes the descriptor in the destructor.
  if (!output->io_) {
    if (error) *error = "Cannot create an I/O context for " + path;
    return nullptr;
  }
  return output;
}

FileOutput::FileOutput(OpenedFile file) : fd_(file.fd) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
  if (!buffer) return;
  // Pipes and character devices cannot seek; the muxers that need to go back
  // (AVI, WAV headers) then keep their first header, as they do on any stream.
  const bool seekable = ::lseek(fd_, 0, SEEK_CUR) >= 0;
  io_ = avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, &FileOutput::Write,
                           seekable ? &FileOutput::Seek : nullptr);
  // When avio_alloc_context fails it does not take the buffer, so the buffer is freed here.
  if (!io_) av_free(buffer);
}

FileOutput::~FileOutput() {
  if (io_) {
    // The buffer the context holds now is freed, because the context may have replaced the one
    // allocated in the constructor.
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  if (fd_ >= 0) ::close(fd_);
}

int FileOutput::Fail(int error) {
  int expected = 0;
  // Only a 0 is replaced, so the first errno stays: an EIO followed by an ENOSPC keeps EIO.
  failedErrno_.compare_exchange_strong(expected, error);
  return AVERROR(error);
}

int FileOutput::Write(void* opaque, std::uint8_t* data, int size) {
  auto* self = static_cast<FileOutput*>(opaque);
  if (self->FailedErrno() != 0) return AVERROR(self->FailedErrno());
  int done = 0;
  // write(2) may take fewer bytes than asked, so the loop resumes at data + done until all size
  // bytes are out.
  while (done < size) {
    const ssize_t written = ::write(self->fd_, data + done, static_cast<std::size_t>(size - done));
    if (written < 0) {
      if (errno == EINTR) continue;
      return self->Fail(errno);
    }
    // A write that takes nothing for a nonzero request counts as a full disk.
    if (written == 0) return self->Fail(ENOSPC);
    done += static_cast<int>(written);
  }
  // end_ is the furthest offset, not the current one. After 1000 bytes, a seek back to 0 and a
  // 100-byte header patch, position_ is 100 and end_ stays 1000.
  self->position_ += done;
  if (self->position_ > self->end_.load(std::memory_order_relaxed))
    self->end_.store(self->position_, std::memory_order_relaxed);
  return done;
}

std::int64_t FileOutput::Seek(void* opaque, std::int64_t offset, int whence) {
  auto* self = static_cast<FileOutput*>(opaque);
  // AVSEEK_SIZE asks for the file's size; the furthest point written answers it without a system
  // call.
  if (whence & AVSEEK_SIZE) return self->end_.load(std::memory_order_relaxed);
  // AVSEEK_FORCE is a libavformat flag that lseek does not know, so it is masked off.
  const off_t result = ::lseek(self->fd_, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  if (result < 0) return self->Fail(errno);
  self->position_ = result;
  return result;
}

}  // namespace orvel
