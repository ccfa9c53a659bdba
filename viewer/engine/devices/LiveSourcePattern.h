#pragma once

// The pattern and colours of a live test source (GStreamer's videotestsrc),
// changed without racing its streaming thread. The source draws a still
// pattern once and copies it into every picture; setting one of its
// properties throws that drawing away, and GStreamer 1.22 does so without a
// lock: set from another thread while the source copies, it frees the
// drawing under the copy (criticals, a stream error, or a crash). So while
// the source plays, a change waits for the end of its current picture and is
// made on its own thread, from a probe on its pad; otherwise it is made at
// once (a paused live source waits before its next picture and draws none).

#include "viewer/engine/graph/GstHandles.h"

#include <QString>

#include <mutex>
#include <optional>

namespace orvel {

class LiveSourcePattern {
 public:
  explicit LiveSourcePattern(const ElementPtr& source);
  ~LiveSourcePattern();
  LiveSourcePattern(const LiveSourcePattern&) = delete;
  LiveSourcePattern& operator=(const LiveSourcePattern&) = delete;

  static constexpr guint kWhite = 0xffffffffu;  // ARGB

  // A pattern by its nick ("smpte", "solid-color", ...) and ARGB colours.
  void Set(const QString& pattern, guint background, guint foreground);

 private:
  struct Look {
    QByteArray pattern;
    guint background = 0;
    guint foreground = 0;
  };
  bool Playing() const;
  void Apply(const Look& look);
  static GstPadProbeReturn ApplyPending(GstPad* pad, GstPadProbeInfo* info, gpointer self);

  ElementPtr source_;
  PadPtr pad_;
  gulong probe_ = 0;
  std::mutex mutex_;
  std::optional<Look> pending_;  // under mutex_
};

}  // namespace orvel
