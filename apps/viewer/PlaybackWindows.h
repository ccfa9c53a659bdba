#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace orvel {
class TMultiLangInfo;
class TSnapshotInfo;
}  // namespace orvel

namespace orvel::viewer {

class TFormMainWindow;
class TFormPlayListMenu;
class TFormSnapshotList;
class TPlaybackInfo;

// The windows that choose and move through what plays, and the snapshot
// windows: the Playback dialog (made for each use), the one queue window
// reference the viewer keeps, and the one snapshot strip. All belong to the
// main window.
class PlaybackWindows {
 public:
  struct Dependencies {
    TPlaybackInfo* lists = nullptr;
    TSnapshotInfo* snapshots = nullptr;
    const TMultiLangInfo* language = nullptr;  // may be null
    TFormMainWindow* window = nullptr;
  };
  explicit PlaybackWindows(Dependencies deps);
  ~PlaybackWindows();

  // The Playback dialog, modal: true when it closed with OK and the play
  // queue holds its play list. The lists are saved either way, since the
  // dialog may have deleted or renamed recordings.
  bool ShowPlaybackDialog();

  // A new queue window in place of the old one, shown.
  void OpenQueueWindow();
  // Hides the queue window; the reference stays.
  void CloseQueueWindow();
  bool QueueWindowExists() const;
  void SelectQueueEntry(int index);
  // A file of the queue ended: the queue window moves on to the next entry
  // once the player has returned. False without a queue window.
  bool PostQueueNext();

  // Shows the snapshot strip, made at its first use.
  void ShowSnapshotList();
  bool SnapshotListVisible() const;

  // Lines for the viewer's trace.
  std::function<void(const QString& line)> OnTrace;

 private:
  void Trace(const QString& line) const;

  Dependencies d_;
  QPointer<TFormPlayListMenu> queue_;
  QPointer<TFormSnapshotList> strip_;
};

}  // namespace orvel::viewer
