#pragma once

// The viewer's play lists: the recorded items, the recent files and the play
// queue. The first two are kept in the program folder; every write goes
// through a temporary file, so a failed write keeps the previous list.
//
// Main thread only. Playing a queue entry goes through the PlayFile port the
// viewer binds (the file player); the list itself never touches media.

#include "viewer/playback/PlaybackItem.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orvel::viewer {

class TPlaybackInfo {
 public:
  // Loads both lists from `folder` (the program folder).
  explicit TPlaybackInfo(QString folder);
  // Saves both lists.
  ~TPlaybackInfo();
  TPlaybackInfo(const TPlaybackInfo&) = delete;
  TPlaybackInfo& operator=(const TPlaybackInfo&) = delete;

  // Recorded items, newest first.
  const std::vector<TPlaybackItem>& Items() const { return items_; }
  // False for an item without a file name and for a second item of the same
  // file (exact comparison); otherwise the item goes to the front.
  bool AddItem(TPlaybackItem item);
  // False for an index outside the list. With deleteFile the media file goes
  // too (for a time-shift video also its sound file).
  bool DeleteItem(int index, bool deleteFile);
  void DeleteAllItems(bool deleteFile);
  // The item's file was renamed on disk; false for an index outside the list.
  bool RenameItem(int index, const QString& fileName);

  // An empty list removes its file, so items deleted in this run do not come
  // back at the next start. A failed write keeps the previous file.
  bool LoadItems();
  bool SaveItems() const;
  void LoadRecent();
  bool SaveRecent() const;

  const QStringList& RecentFiles() const { return recent_; }
  void SetRecentFiles(QStringList files) { recent_ = std::move(files); }

  // The play queue: full paths, played one after another.
  const QStringList& Queue() const { return queue_; }
  void SetQueue(QStringList files) { queue_ = std::move(files); }
  int CurrentQueueIndex() const { return currentIndex_; }
  const QString& CurrentQueueFile() const { return currentFile_; }
  bool PlayQueueItem(int index);
  bool NextQueueItem();
  bool PreviousQueueItem();
  // Removes an entry; the current entry keeps its index's meaning (an
  // entry removed before it moves the index down with it).
  bool RemoveQueueItem(int index);

  // Plays one file; bound by the viewer to the file player.
  std::function<bool(const QString& file)> PlayFile;
  // A queue entry started playing.
  std::function<void(TPlaybackInfo& info, int index)> OnQueueChanged;

 private:
  QString FilePath(const char* name) const;
  bool IsListed(const QString& fileName) const;

  const QString folder_;
  int currentIndex_ = -1;
  QString currentFile_;
  std::vector<TPlaybackItem> items_;
  QStringList recent_;
  QStringList queue_;
};

// The sound file of a time-shift video: the name with its last character
// replaced by "a" ("ts0.mpv" -> "ts0.mpa").
QString CompanionAudioFile(const QString& videoFile);

}  // namespace orvel::viewer
