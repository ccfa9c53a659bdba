/*
 * Keeps stopped recorders alive until their workers report, then reports each one on the owner's
 * thread. Add starts the finish and queues Complete through context_. Complete finds the entry by
 * its recorder pointer, joins the worker and passes the file, the discard flag, the plan and the
 * result to the report callback.
 */
#include "viewer/engine/FinishingRecordings.h"

#include <QMetaObject>

#include <algorithm>

namespace orvel {

FinishingRecordings::FinishingRecordings(Report report) : report_(std::move(report)) {}

FinishingRecordings::~FinishingRecordings() {
  // Each recorder still finishing is stopped here.
  for (Entry& entry : entries_) entry.recorder->Stop();
}

void FinishingRecordings::Add(std::unique_ptr<MediaRecorder> recorder, const QString& file, bool discard) {
  if (!recorder) return;
  if (discard) recorder->Cut();
  MediaRecorder* key = recorder.get();
  entries_.push_back({std::move(recorder), file, discard});
  // Finish is called only after the entry is stored, so even a result delivered at once finds the
  // entry when the queued call runs.
  key->Finish([this, key](const RecordingResult& result) {
    // From the worker thread (or from here, when it was already through).
    QMetaObject::invokeMethod(
        &context_, [this, key, result] { Complete(key, result); }, Qt::QueuedConnection);
  });
}

void FinishingRecordings::Complete(const MediaRecorder* recorder, const RecordingResult& result) {
  const auto found =
      std::find_if(entries_.begin(), entries_.end(), [recorder](const Entry& e) { return e.recorder.get() == recorder; });
  // A completion for a recorder that is no longer listed is dropped.
  if (found == entries_.end()) return;
  Entry entry = std::move(*found);
  entries_.erase(found);
  // The worker has handed over its result: the join is only its return.
  entry.recorder->Stop();
  Finished finished{entry.file, entry.discard, entry.recorder->Plan(), result};
  entry.recorder.reset();
  if (report_) report_(finished);
}

RecordingBacklog FinishingRecordings::Backlog() const {
  RecordingBacklog total;
  for (const Entry& entry : entries_) {
    const RecordingBacklog backlog = entry.recorder->Backlog();
    total.pictures += backlog.pictures;
    total.secondsLeft += backlog.secondsLeft;
  }
  return total;
}

void FinishingRecordings::CutAll() {
  for (Entry& entry : entries_) entry.recorder->Cut();
}

}  // namespace orvel
