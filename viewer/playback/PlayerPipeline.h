#pragma once

// One GStreamer pipeline that plays one file: any file GStreamer can decode
// (through playbin), or a time-shift recording's elementary video and sound
// files. It reports the newest picture through a FrameSlot, positions on the
// file's own time line (0 is its first picture), and seeks so that the
// picture shown afterwards is the one asked for.
//
// Why seeks are done here and not left to the demuxer: GStreamer's MPEG
// program-stream demuxer (1.22) lands after the asked time and starts
// decoding at the next key frame, so a seek in our own recordings showed a
// picture up to a whole GOP late; it also counts its time line from the
// first pack rather than the first picture. So every seek asks the demuxer
// for a point early enough to hold a key frame (the margin grows until it
// does and is remembered for the file), and the pictures and sound before
// the asked time are dropped at the sinks, so the pipeline prerolls on the
// asked picture and shows it at once, also after a rate change.
//
// Interlaced pictures (our full-height recordings keep their fields) are
// deinterlaced as the live window's are: one picture per field, in the
// stream's field order. Progressive pictures pass untouched.
//
// Main thread only, but for the pad probes and the sample callback, which
// run on the streaming threads and touch only the atomics and the slot.

#include "viewer/engine/graph/FrameSlot.h"
#include "viewer/engine/graph/GstHandles.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>
#include <optional>

namespace orvel::viewer {

struct PlayerOptions {
  bool video = true;                          // false: sound only, no picture at all
  std::string audioSink = "autoaudiosink";    // factory of the sound output
  int stateTimeoutMs = 5000;                  // longest wait for a picture after open or seek
};

class PlayerPipeline {
 public:
  explicit PlayerPipeline(PlayerOptions options = {});
  ~PlayerPipeline();
  PlayerPipeline(const PlayerPipeline&) = delete;
  PlayerPipeline& operator=(const PlayerPipeline&) = delete;

  // Builds the pipeline for the file and waits for its first picture (or
  // sound). False when GStreamer cannot play it; Error() says why.
  bool OpenFile(const QString& path);
  // The elementary MPEG video of a time-shift recording and, when given, its
  // MPEG sound file. Growing files are read by a source that waits at their
  // written end; while it waits the pipeline holds its clock (it pauses and
  // plays on by itself once the data came), so the pictures after the wait
  // play at their pace instead of racing to catch up.
  bool OpenElementary(const QString& videoPath, const QString& audioPath, bool growing = false);

  bool Play();
  bool Pause();
  bool Stop();
  bool IsPlaying() const { return playing_; }
  // Playing, but held at the written end of a growing file.
  bool IsWaitingForData() const { return starved_; }
  bool HasVideo() const { return options_.video; }

  // Nanoseconds on the file's time line; nothing when unknown.
  std::optional<std::int64_t> Position() const;
  std::optional<std::int64_t> Duration() const;
  // Where the picture shown stands on the file's time line.
  std::optional<std::int64_t> PicturePosition() const;
  // Shows the picture at `targetNs` (clamped to 0). False when the pipeline
  // refused the seek or no picture came.
  bool Seek(std::int64_t targetNs);
  // Changes the play rate at the current picture; false when refused.
  bool SetRate(double rate);
  double Rate() const { return rate_; }

  // The newest picture; the video window paints from it.
  const std::shared_ptr<FrameSlot>& Slot() const { return slot_; }
  QImage LatestPicture() const { return slot_->Latest(); }

  // Reads the bus: completion and errors, raised on the main thread. Called
  // by a 50 ms timer; tests may call it directly.
  void PollBus();
  std::function<void()> OnEnd;
  std::function<void(const QString& error)> OnError;
  bool AtEnd() const { return ended_; }
  const QString& Error() const { return error_; }

 private:
  struct ProbeState;
  bool Build(ElementPtr pipeline);
  bool WaitForPicture();
  bool SeekOnce(std::int64_t fileTargetNs, std::int64_t marginNs);
  // A bin that shows or sounds a decoded stream, and its element whose
  // input the seek probe watches.
  struct Output {
    GstElement* bin = nullptr;
    GstElement* watched = nullptr;
  };
  Output MakeVideoOutput();
  Output MakeAudioOutput();
  void Watch(GstElement* watched, bool video);
  void AttachDecoder(GstElement* decoder, bool wantVideo, bool wantAudio);
  static GstFlowReturn OnSample(GstElement* sink, gpointer self);
  static GstFlowReturn OnPreroll(GstElement* sink, gpointer self);
  void Show(SamplePtr sample);
  void Buffering(const void* source, int percent);
  static GstPadProbeReturn OnBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer state);

  const PlayerOptions options_;
  std::shared_ptr<FrameSlot> slot_ = std::make_shared<FrameSlot>();
  ElementPtr pipeline_;
  std::unique_ptr<ProbeState> videoProbe_;
  std::unique_ptr<ProbeState> audioProbe_;
  QTimer busTimer_;
  std::mutex linkMutex_;
  bool videoLinked_ = false;   // under linkMutex_ while the pipeline starts
  bool audioLinked_ = false;
  std::vector<std::unique_ptr<std::function<void(GstElement*, GstPad*)>>> links_;
  std::atomic<std::int64_t> pictureStreamTime_{-1};
  std::int64_t startOffsetNs_ = 0;   // stream time of the file's first picture
  std::int64_t marginNs_ = 0;        // how far before a target the demuxer must be asked
  double rate_ = 1.0;
  bool playing_ = false;
  bool starved_ = false;
  std::set<const void*> waitingSources_;  // growing-file sources at their written end
  bool ended_ = false;
  QString error_;
};

}  // namespace orvel::viewer
