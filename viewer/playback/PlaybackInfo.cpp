#include "viewer/playback/PlaybackInfo.h"

#include "shared/AtomicFile.h"
#include "viewer/playback/PlayListFiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace orvel::viewer {

QString CompanionAudioFile(const QString& videoFile) {
  if (videoFile.isEmpty()) return videoFile;
  return videoFile.left(videoFile.size() - 1) + QLatin1Char('a');
}

TPlaybackInfo::TPlaybackInfo(QString folder) : folder_(std::move(folder)) {
  LoadItems();
  LoadRecent();
}

TPlaybackInfo::~TPlaybackInfo() {
  SaveItems();
  SaveRecent();
}

QString TPlaybackInfo::FilePath(const char* name) const {
  return folder_ + QLatin1Char('/') + QLatin1String(name);
}

bool TPlaybackInfo::IsListed(const QString& fileName) const {
  return std::any_of(items_.begin(), items_.end(), [&](const TPlaybackItem& i) { return i.FileName == fileName; });
}

bool TPlaybackInfo::AddItem(TPlaybackItem item) {
  if (item.FileName.isEmpty() || IsListed(item.FileName)) return false;
  items_.insert(items_.begin(), std::move(item));
  return true;
}

bool TPlaybackInfo::DeleteItem(int index, bool deleteFile) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return false;
  if (deleteFile) {
    const QString& file = items_[static_cast<size_t>(index)].FileName;
    QFile::remove(file);
    // A kept time-shift recording is two files; the sound must not be left behind.
    if (file.endsWith(QLatin1String(".mpv"), Qt::CaseInsensitive)) QFile::remove(CompanionAudioFile(file));
  }
  items_.erase(items_.begin() + index);
  return true;
}

void TPlaybackInfo::DeleteAllItems(bool deleteFile) {
  for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i) DeleteItem(i, deleteFile);
  items_.clear();
}

bool TPlaybackInfo::RenameItem(int index, const QString& fileName) {
  if (index < 0 || index >= static_cast<int>(items_.size()) || fileName.isEmpty()) return false;
  items_[static_cast<size_t>(index)].FileName = fileName;
  return true;
}

bool TPlaybackInfo::LoadItems() {
  using Status = PlayItemsReadResult::Status;
  const QString path = FilePath(kPlayItemsFileName);
  QFile file(path);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return false;
  const PlayItemsReadResult read =
      ReadPlayItems(file, [](const TPlaybackItem& item) { return QFileInfo::exists(item.FileName); });
  file.close();
  // What was read before any damage stays listed; a damaged or foreign file
  // goes, and the next save writes a good one.
  // A file written elsewhere may list one recording twice; the list keeps
  // one item per file, as AddItem does.
  for (const TPlaybackItem& item : read.items) {
    if (!IsListed(item.FileName)) items_.push_back(item);
  }
  if (read.status == Status::Foreign || read.status == Status::Damaged) QFile::remove(path);
  return read.status == Status::Loaded;
}

bool TPlaybackInfo::SaveItems() const {
  const QString path = FilePath(kPlayItemsFileName);
  if (items_.empty()) return !QFile::exists(path) || QFile::remove(path);
  return WriteFileAtomically(path, [this](QIODevice& out) { WritePlayItems(out, items_); });
}

void TPlaybackInfo::LoadRecent() {
  QFile file(FilePath(kRecentFilesFileName));
  if (!file.open(QIODevice::ReadOnly)) return;
  recent_ = ReadRecentLines(file);
}

bool TPlaybackInfo::SaveRecent() const {
  const QString path = FilePath(kRecentFilesFileName);
  if (recent_.isEmpty()) return !QFile::exists(path) || QFile::remove(path);
  return WriteFileAtomically(path, [this](QIODevice& out) { WriteRecentLines(out, recent_); });
}

bool TPlaybackInfo::PlayQueueItem(int index) {
  if (index < 0 || index >= queue_.size()) return false;
  currentIndex_ = index;
  currentFile_ = queue_[index];
  if (!PlayFile || !PlayFile(currentFile_)) {
    queue_.removeAt(index);
    return false;
  }
  if (!recent_.contains(currentFile_, Qt::CaseInsensitive)) recent_.prepend(currentFile_);
  if (OnQueueChanged) OnQueueChanged(*this, currentIndex_);
  return true;
}

bool TPlaybackInfo::NextQueueItem() {
  return PlayQueueItem(currentIndex_ < queue_.size() - 1 ? currentIndex_ + 1 : 0);
}

bool TPlaybackInfo::PreviousQueueItem() {
  const int n = currentIndex_ <= 0 ? static_cast<int>(queue_.size()) : currentIndex_;
  return PlayQueueItem(n - 1);
}

bool TPlaybackInfo::RemoveQueueItem(int index) {
  if (index < 0 || index >= queue_.size()) return false;
  queue_.removeAt(index);
  // Left as it was, the index would name the entry after the playing one (or
  // none), and that entry could no longer be told from the playing one.
  if (index < currentIndex_) --currentIndex_;
  return true;
}

}  // namespace orvel::viewer
