/*
 * Writes a muxed stream to a file through an appsink whose new-sample and eos signals run on the
 * streaming thread. SetFileName opens the file, OnSample writes each buffer at its offset, OnEnd
 * records the end of the stream, and WaitUntilWritten blocks until that happens. One mutex guards
 * the descriptor, byte count and flags they share.
 */
#include "viewer/engine/graph/FileWriterFilter.h"

#include <fcntl.h>
#include <unistd.h>

#include <gst/app/gstappsink.h>

#include <chrono>

namespace orvel {

FileWriterFilter::FileWriterFilter(const QString& friendlyName) : Filter(friendlyName) {
  SetBin(AdoptElement(gst_bin_new(nullptr)));
  appsink_ = MakeElement("appsink");
  if (!appsink_) return;
  CapsPtr caps = MakeCaps(kMuxedStreamCaps);
  // Bytes are written as they come: no clock, no preroll.
  g_object_set(appsink_.get(), "caps", caps.get(), "sync", FALSE, "async", FALSE, "emit-signals", TRUE,
               "max-buffers", 0u, "drop", FALSE, nullptr);
  AddToBin(appsink_);
  g_signal_connect(appsink_.get(), "new-sample", G_CALLBACK(&FileWriterFilter::OnSample), this);
  g_signal_connect(appsink_.get(), "eos", G_CALLBACK(&FileWriterFilter::OnEnd), this);
  PadPtr in(gst_element_get_static_pad(appsink_.get(), "sink"));
  AddStreamPin(QStringLiteral("Input"), PinDirection::Input, PinCategory::None, MediaMajor::Mpeg, in.get());
}

FileWriterFilter::~FileWriterFilter() {
  // Stopping the bin first ends streaming, so no callback runs while the handlers are disconnected
  // and the file is closed.
  if (Bin()) gst_element_set_state(Bin(), GST_STATE_NULL);
  if (appsink_) g_signal_handlers_disconnect_by_data(appsink_.get(), this);
  CloseFile();
}

ControlInterface* FileWriterFilter::Interface(InterfaceKind kind, PinCategory) {
  return kind == InterfaceKind::FileSink ? static_cast<FileSinkControl*>(this) : nullptr;
}

void FileWriterFilter::CloseFile() {
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool FileWriterFilter::SetFileName(const QString& path) {
  // Samples that arrive between the close and the new descriptor find no file and are skipped.
  CloseFile();
  const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::lock_guard lock(mutex_);
  fd_ = fd;
  path_ = path;
  end_ = failed_ = false;
  bytes_ = 0;
  return true;
}

GstFlowReturn FileWriterFilter::OnSample(GstElement* sink, gpointer self) {
  auto* writer = static_cast<FileWriterFilter*>(self);
  SamplePtr sample(gst_app_sink_pull_sample(GST_APP_SINK(sink)));
  GstBuffer* buffer = sample ? gst_sample_get_buffer(sample.get()) : nullptr;
  if (!buffer) return GST_FLOW_OK;
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_FLOW_OK;
  std::lock_guard lock(writer->mutex_);
  // A valid offset lets a muxer rewrite earlier bytes, such as a header; otherwise the buffer goes
  // at the current end.
  const off_t at = GST_BUFFER_OFFSET_IS_VALID(buffer) ? off_t(GST_BUFFER_OFFSET(buffer)) : off_t(writer->bytes_);
  std::size_t done = 0;
  // pwrite may write less than asked, so the loop goes on from where it stopped; zero or an error
  // marks the writer as failed.
  while (writer->fd_ >= 0 && done < map.size) {
    const ssize_t n = ::pwrite(writer->fd_, map.data + done, map.size - done, at + off_t(done));
    if (n <= 0) {
      writer->failed_ = true;
      break;
    }
    done += std::size_t(n);
  }
  // The count only grows: after 1000 bytes, a 16-byte rewrite at offset 0 leaves it at 1000.
  writer->bytes_ = std::max<std::int64_t>(writer->bytes_, std::int64_t(at) + std::int64_t(done));
  gst_buffer_unmap(buffer, &map);
  return writer->failed_ ? GST_FLOW_ERROR : GST_FLOW_OK;
}

void FileWriterFilter::OnEnd(GstElement*, gpointer self) {
  auto* writer = static_cast<FileWriterFilter*>(self);
  std::lock_guard lock(writer->mutex_);
  writer->end_ = true;
  writer->ended_.notify_all();
}

bool FileWriterFilter::WaitUntilWritten(int timeoutMs) {
  std::unique_lock lock(mutex_);
  const bool ended = ended_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return end_; });
  if (fd_ >= 0) ::fsync(fd_);
  // True only when end of stream arrived within the timeout and no write failed; the data is
  // synced either way.
  return ended && !failed_;
}

std::int64_t FileWriterFilter::BytesWritten() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

}  // namespace orvel
