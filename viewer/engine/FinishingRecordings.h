#pragma once

// Recordings that were stopped while their worker still encodes what was
// captured before the stop. The stop hands the recorder over and returns at
// once, so the window never waits for an encoder that fell behind; when a
// worker is through, its result comes back on the owner's thread through the
// event loop. Each recorder owns its file, so a new recording may start
// beside one that is finishing. Owner thread only.

#include "viewer/engine/recording/MediaRecorder.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace orvel {

class FinishingRecordings {
 public:
  struct Finished {
    QString file;
    bool discard = false;  // the caller did not want the file: it is removed
    RecordingPlan plan;
    RecordingResult result;
  };
  using Report = std::function<void(const Finished& finished)>;

  explicit FinishingRecordings(Report report);
  // At exit the backlog is still written: it is never more than the
  // recorder's queue, about a second of pictures.
  ~FinishingRecordings();
  FinishingRecordings(const FinishingRecordings&) = delete;
  FinishingRecordings& operator=(const FinishingRecordings&) = delete;

  // Ends the recording and keeps the recorder until its worker is through;
  // a discarded one leaves its backlog out.
  void Add(std::unique_ptr<MediaRecorder> recorder, const QString& file, bool discard);
  int Count() const { return static_cast<int>(entries_.size()); }
  // Over every recording still finishing.
  RecordingBacklog Backlog() const;
  // Counters of the recording stopped last, while it finishes.
  const MediaRecorder* Newest() const { return entries_.empty() ? nullptr : entries_.back().recorder.get(); }
  // The user does not want to wait: each ends at the pictures written so far.
  void CutAll();

 private:
  struct Entry {
    std::unique_ptr<MediaRecorder> recorder;
    QString file;
    bool discard = false;
  };
  void Complete(const MediaRecorder* recorder, const RecordingResult& result);

  Report report_;
  std::vector<Entry> entries_;
  // The completions are queued to this object's thread; pending ones go
  // with it.
  QObject context_;
};

}  // namespace orvel
