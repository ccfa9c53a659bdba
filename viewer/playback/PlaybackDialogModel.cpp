/*
 * Models the playback dialog without widgets. It has two grids, Done (the recorded items of
 * lists_) and Recent (the recent files), and a play list of paths built from their rows and from
 * imports. Rows of done_ line up one for one with lists_.Items(), so every removal is applied to
 * both at the same index. Each grid always holds at least one row: a blank placeholder stands in
 * for an empty list, which keeps the current-row clamps valid. Accept hands the play list to
 * lists_ as its queue.
 */
#include "viewer/playback/PlaybackDialogModel.h"

#include "shared/MultiLangInfo.h"
#include "shared/ScheduledUtility.h"
#include "viewer/playback/PlaybackInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace orvel::viewer {

namespace {

// The Import dialog's filters, as "description|patterns" pairs.
const char* const kVideoFilter = "Mpeg files (*.mpg;*.mpeg)|*.mpg;*.mpeg|AVI files (*.avi)|*.avi";
const char* const kSoundFilter = "Wave files (*.wav;*.wave)|*.wav;*.wave|MP3 files (*.mp3)|*.mp3";

bool ContainsIgnoringCase(const QStringList& list, const QString& path) {
  return list.contains(path, Qt::CaseInsensitive);
}

}  // namespace

// The cells are file name, short-format start time, duration, channel, folder with a trailing
// slash, and title. DonePath rebuilds the path from cells 4 and 0.
QStringList DoneRowCells(const TPlaybackItem& item) {
  const QFileInfo file(item.FileName);
  QString folder = file.path();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return {file.fileName(),
          QLocale::system().toString(FromTimeStamp(item.StartTime), QLocale::ShortFormat),
          FormatSeconds(SecondsBetween(item.StartTime, item.EndTime)),
          QString::number(item.Channel),
          folder,
          item.Title};
}

TPlaybackDialogModel::TPlaybackDialogModel(TPlaybackInfo& lists, Ports ports, const TMultiLangInfo* language)
    : lists_(lists), ports_(std::move(ports)), language_(language) {}

QString TPlaybackDialogModel::Text(const char* key, const char* english) const {
  return LanguageText(language_, key, english);
}

QString TPlaybackDialogModel::MissingFileText(const QString& path) { return path + QStringLiteral(" is no more existing, delete it..."); }

QString TPlaybackDialogModel::RenameFailedText() { return QStringLiteral("File cannot be renamed..."); }

void TPlaybackDialogModel::Fill() {
  done_.clear();
  for (const TPlaybackItem& item : lists_.Items()) done_.push_back({DoneRowCells(item), false});
  // The placeholder keeps DoneRowCount at least 1, so the clamp in SetCurrentRow always has a
  // valid range.
  if (done_.empty()) done_.push_back({QStringList(kDoneColumns, QString()), false});
  recent_ = lists_.RecentFiles();
  if (recent_.isEmpty()) recent_ << QString();
  currentDone_ = currentRecent_ = 0;
  noMarks_ = true;
  tab_ = PlaybackTab::Done;
  playList_.clear();
}

void TPlaybackDialogModel::SetCurrentRow(PlaybackTab tab, int row) {
  if (tab == PlaybackTab::Done)
    currentDone_ = std::clamp(row, 0, DoneRowCount() - 1);
  else
    currentRecent_ = std::clamp(row, 0, RecentRowCount() - 1);
}

bool TPlaybackDialogModel::HasItems() const { return !lists_.Items().empty(); }

QString TPlaybackDialogModel::DonePath(int row) const {
  const QStringList& cells = DoneRow(row);
  // A placeholder row has an empty name, so it yields no path and adds nothing.
  if (cells.value(0).isEmpty()) return {};
  return cells.value(4) + cells.value(0);
}

void TPlaybackDialogModel::AppendOnce(const QString& path) {
  // Paths differing only in letter case count as one entry.
  if (!ContainsIgnoringCase(playList_, path)) playList_ << path;
}

// A file that went missing since it was listed is said and its row goes;
// for the Done grid the item leaves the list, nothing on disk is touched.
void TPlaybackDialogModel::AddToPlayList(PlaybackTab tab, int row) {
  const QString path = tab == PlaybackTab::Done ? DonePath(row) : RecentRow(row);
  if (path.isEmpty()) return;
  if (QFileInfo::exists(path)) {
    AppendOnce(path);
    return;
  }
  if (ports_.warningText) ports_.warningText(MissingFileText(path));
  if (tab == PlaybackTab::Done) {
    // false keeps the file on disk, which is already gone, and only drops the item.
    lists_.DeleteItem(row, false);
    DeleteDoneRow(row);
  } else {
    QStringList files = lists_.RecentFiles();
    // The guard covers a list that changed size since the grid was filled.
    if (row < files.size()) files.removeAt(row);
    lists_.SetRecentFiles(files);
    DeleteRecentRow(row);
  }
}

// A grid keeps one data row: its last row is emptied instead of removed.
void TPlaybackDialogModel::DeleteDoneRow(int row) {
  // Removing the sole row would leave the grid without the row the clamps rely on.
  if (done_.size() <= 1)
    done_.front() = {QStringList(kDoneColumns, QString()), false};
  else
    done_.erase(done_.begin() + row);
  // The current row is clamped again because the deletion may have left it past the end.
  SetCurrentRow(PlaybackTab::Done, currentDone_);
}

void TPlaybackDialogModel::DeleteRecentRow(int row) {
  if (recent_.size() <= 1)
    recent_.front().clear();
  else
    recent_.removeAt(row);
  SetCurrentRow(PlaybackTab::Recent, currentRecent_);
}

void TPlaybackDialogModel::Add() {
  if (tab_ == PlaybackTab::Recent) {
    if (!lists_.RecentFiles().isEmpty()) AddToPlayList(PlaybackTab::Recent, currentRecent_);
    return;
  }
  if (!HasItems()) return;
  const int current = currentDone_;
  // Rows are walked bottom up so removing a missing file's row does not shift rows still to be
  // visited. The bound is checked again because each removal shrinks the grid.
  for (int row = DoneRowCount() - 1; row >= 0; --row)
    if (row < DoneRowCount() && (Marked(row) || row == current)) AddToPlayList(PlaybackTab::Done, row);
  ClearMarks();
}

void TPlaybackDialogModel::DoubleClick(PlaybackTab tab, int row) {
  if (tab == PlaybackTab::Done) {
    ClearMarks();
    if (HasItems() && row >= 0 && row < DoneRowCount()) AddToPlayList(tab, row);
  } else if (!lists_.RecentFiles().isEmpty() && row >= 0 && row < RecentRowCount()) {
    AddToPlayList(tab, row);
  }
}

void TPlaybackDialogModel::ToggleMark(int row) {
  if (row < 0 || row >= DoneRowCount()) return;
  DoneRowState& r = done_[std::size_t(row)];
  r.marked = !r.marked;
  // noMarks_ is cleared only when a mark is set, so it may stay false after unmarking. ClearMarks
  // then just clears every row.
  if (r.marked) noMarks_ = false;
}

void TPlaybackDialogModel::ClearMarks() {
  if (noMarks_) return;
  for (DoneRowState& r : done_) r.marked = false;
  noMarks_ = true;
}

void TPlaybackDialogModel::Delete() {
  if (!HasItems()) return;
  // The question is asked once for all rows. Without a yes/no port the files stay on disk and only
  // the items go.
  const bool deleteFiles = ports_.askYesNo && ports_.askYesNo(Text("DeletePrompt", "Delete file(s)?"));
  const int current = currentDone_;
  for (int row = DoneRowCount() - 1; row >= 0; --row) {
    if (row >= DoneRowCount() || !(Marked(row) || row == current)) continue;
    lists_.DeleteItem(row, deleteFiles);
    DeleteDoneRow(row);
  }
  ClearMarks();
  // The play list is emptied because it may name files that were just deleted.
  playList_.clear();
}

void TPlaybackDialogModel::DeleteAll() {
  if (!HasItems()) return;
  const bool deleteFiles = ports_.askYesNo && ports_.askYesNo(QStringLiteral("Delete all file?"));
  lists_.DeleteAllItems(deleteFiles);
  done_.assign(1, {QStringList(kDoneColumns, QString()), false});
  currentDone_ = 0;
  noMarks_ = true;
  playList_.clear();
}

std::optional<QString> TPlaybackDialogModel::BeginRename() const {
  if (!HasItems()) return std::nullopt;
  return DoneRow(currentDone_).value(0);
}

// The name comes from the user: it may only name a file in the item's own
// folder. When the rename fails the item keeps its old name, so the list
// never points at a file that is not there.
void TPlaybackDialogModel::FinishRename(int row, const QString& name) {
  // Both bounds are checked so a placeholder row, which has no item, is never renamed.
  if (row < 0 || row >= DoneRowCount() || row >= int(lists_.Items().size())) return;
  const QString oldPath = DonePath(row);
  const QString folder = DoneRow(row).value(4);
  if (name == DoneRow(row).value(0)) return;
  // A slash, "." or ".." would step out of the item's folder, and an empty name has no file.
  const bool validName = !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
                         name != QLatin1String("..");
  const QString newPath = folder + name;
  // An existing target is refused rather than overwritten.
  if (!validName || QFileInfo::exists(newPath) || !QFile::rename(oldPath, newPath)) {
    if (ports_.warningText) ports_.warningText(RenameFailedText());
    return;
  }
  // A kept time-shift recording has its sound beside it under the same name.
  const QString oldSound = CompanionAudioFile(oldPath);
  if (oldPath.endsWith(QLatin1String(".mpv"), Qt::CaseInsensitive) && QFileInfo::exists(oldSound))
    QFile::rename(oldSound, CompanionAudioFile(newPath));
  // The item and the name cell change only after the file itself has moved, and the folder cell
  // keeps its value.
  lists_.RenameItem(row, newPath);
  done_[std::size_t(row)].cells[0] = name;
}

QString TPlaybackDialogModel::ImportFilter(bool fmMode) {
  return QString::fromLatin1(fmMode ? kSoundFilter : kVideoFilter);
}

// "Mpeg files (*.mpg;*.mpeg)|*.mpg;*.mpeg" -> "Mpeg files (*.mpg *.mpeg)".
QStringList TPlaybackDialogModel::ImportNameFilters(bool fmMode) {
  const QStringList parts = ImportFilter(fmMode).split(QLatin1Char('|'));
  QStringList filters;
  // Parts are taken in pairs, so a trailing description without patterns is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].section(QLatin1Char('('), 0, 0).trimmed();
    filters << QStringLiteral("%1 (%2)").arg(description, parts[i + 1].split(QLatin1Char(';')).join(QLatin1Char(' ')));
  }
  return filters;
}

void TPlaybackDialogModel::Import(const QStringList& chosen) {
  // The chosen files are appended last first, and names already on the list are skipped.
  for (qsizetype i = chosen.size() - 1; i >= 0; --i) AppendOnce(chosen[i]);
}

void TPlaybackDialogModel::RemoveFromPlayList(std::vector<int> entries) {
  // Removing from the highest index down keeps the lower indices valid; duplicates end up adjacent
  // and unique drops them. For example, {1, 3, 1} removes entries 3 and then 1.
  std::sort(entries.begin(), entries.end(), std::greater<>());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  for (const int e : entries)
    if (e >= 0 && e < playList_.size()) playList_.removeAt(e);
}

bool TPlaybackDialogModel::Accept() {
  // The queue is set even when empty, so an empty choice also clears any earlier queue.
  lists_.SetQueue(playList_);
  if (!playList_.isEmpty()) return true;
  if (ports_.warning) ports_.warning(WarningCode::NoItemsToPlay);
  return false;
}

}  // namespace orvel::viewer
