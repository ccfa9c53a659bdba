#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include <gst/app/gstappsink.h>

#include "viewer/engine/graph/EncoderInterfaces.h"
#include "viewer/engine/graph/Filter.h"

namespace orvel {

// A multiplexer for compressed streams that are recorded as they are: the
// card's MPEG video on "Video" and the sound on "Audio" (MPEG audio, or raw
// sound into AVI) are put into one file stream on "Output" without being
// decoded, through libavformat. The file starts at the first key picture;
// time stamps start there.
//
// Two kinds: the MPEG multiplexer, whose container follows the output type
// code (MPEG-1 system stream, VCD, MPEG-2 program stream, SVCD, DVD), and
// the AVI multiplexer. Main thread for the settings and Finish; the inputs
// arrive on the streaming threads.
class StreamMuxFilter : public Filter, public MuxSettings {
 public:
  enum class Container { Mpeg, Avi };
  StreamMuxFilter(const QString& friendlyName, Container container);
  ~StreamMuxFilter() override;

  ControlInterface* Interface(InterfaceKind kind, PinCategory category) override;
  bool SetOutputType(int code) override;

  // Completes the file (the container's last words) and ends the output
  // stream. What the card captured before this moment is still taken (a
  // second at most is waited for pictures on their way); nothing after it,
  // so picture and sound end together. The graph must still run so that
  // the writer receives the end.
  void Finish();
  // Packets written to the file so far.
  std::int64_t VideoPackets() const;
  std::int64_t AudioPackets() const;
  bool Failed() const;

 private:
  class Muxer;
  static GstFlowReturn OnVideo(GstAppSink* sink, gpointer self);
  static GstFlowReturn OnAudio(GstAppSink* sink, gpointer self);
  GstFlowReturn Take(GstAppSink* sink, bool video);

  Container container_;
  MuxOutputType type_ = MuxOutputType::Mpeg2Program;
  ElementPtr videoSink_, audioSink_, output_;
  mutable std::mutex mutex_;
  std::unique_ptr<Muxer> muxer_;  // guarded by mutex_
  bool finished_ = false;
  std::optional<std::int64_t> stopAt_;  // running time of the stop, ns
  std::int64_t videoEnd_ = 0;           // running time the pictures reached
  std::condition_variable videoCame_;
};

}  // namespace orvel
