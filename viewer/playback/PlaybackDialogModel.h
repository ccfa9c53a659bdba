#pragma once

// What the Playback dialog does, without a screen: the Done grid (recorded
// items) with its row marks, the Recent grid (files played before), the
// play list being built, and the buttons' actions on the play lists. The
// dialog's widgets show this model's rows and call its actions.
//
// Rows are data rows counted from 0 (the grids' header row is not one):
// Done row r shows recorded item r, Recent row r recent file r. Like the
// grids, each shows one empty row when its list is empty.

#include "shared/WarningCode.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orvel {
class TMultiLangInfo;
}

namespace orvel::viewer {

class TPlaybackInfo;
struct TPlaybackItem;

enum class PlaybackTab { Done, Recent };

// Cells of a Done row: file name, start, duration, channel, folder (ending
// in "/"), title. The full path is the folder followed by the file name.
inline constexpr int kDoneColumns = 6;
QStringList DoneRowCells(const TPlaybackItem& item);

class TPlaybackDialogModel {
 public:
  // What the actions ask of the user.
  struct Ports {
    std::function<void(const QString& text)> warningText;
    std::function<void(WarningCode code)> warning;
    // A question with the buttons Yes and No: true for Yes.
    std::function<bool(const QString& question)> askYesNo;
  };

  // `language` may be null (English).
  TPlaybackDialogModel(TPlaybackInfo& lists, Ports ports, const TMultiLangInfo* language = nullptr);

  // Fills both grids from the lists: no marks, the Done tab active, an
  // empty play list.
  void Fill();

  // The grids.
  int DoneRowCount() const { return int(done_.size()); }
  const QStringList& DoneRow(int row) const { return done_.at(std::size_t(row)).cells; }
  bool Marked(int row) const { return done_.at(std::size_t(row)).marked; }
  bool NoMarks() const { return noMarks_; }
  int RecentRowCount() const { return int(recent_.size()); }
  const QString& RecentRow(int row) const { return recent_.at(std::size_t(row)); }
  int CurrentRow(PlaybackTab tab) const { return tab == PlaybackTab::Done ? currentDone_ : currentRecent_; }
  void SetCurrentRow(PlaybackTab tab, int row);

  PlaybackTab Tab() const { return tab_; }
  void SetTab(PlaybackTab tab) { tab_ = tab; }
  // Delete, Delete All and Rename act on the Done tab only.
  bool DoneButtonsEnabled() const { return tab_ == PlaybackTab::Done; }

  const QStringList& PlayList() const { return playList_; }

  // Add: on the Done tab the marked rows and the current row, bottom rows
  // first, then the marks go; on the Recent tab the current row.
  void Add();
  // A double-click on a data row of a grid adds that row.
  void DoubleClick(PlaybackTab tab, int row);
  // The mouse released over the Done grid with Ctrl held: the row's mark
  // toggles (row -1, the header, does nothing).
  void ToggleMark(int row);
  void ClearMarks();

  // Delete asks whether the files go too; either answer removes the rows.
  void Delete();
  void DeleteAll();

  // Rename: the text to edit (the current row's file name); nothing when
  // there are no recorded items.
  std::optional<QString> BeginRename() const;
  // The editor closed on `row` with `name`: the file is renamed on disk and
  // the row and item follow. A name that is empty, holds a folder separator
  // or names a folder, and a failed rename, are refused with the warning
  // and the old name stays.
  void FinishRename(int row, const QString& name);

  // The file dialog's filters: sound files while the FM panel shows, video
  // files otherwise; as the dialog lists them ("description|patterns|...")
  // and as Qt name filters.
  static QString ImportFilter(bool fmMode);
  static QStringList ImportNameFilters(bool fmMode);
  // The files chosen in the file dialog, taken from the last to the first.
  void Import(const QStringList& chosen);
  void Clear() { playList_.clear(); }
  // The Delete key in the play list: its selected entries go.
  void RemoveFromPlayList(std::vector<int> entries);

  // OK: the play list becomes the play queue. An empty one is warning 1105
  // and the dialog closes as cancelled (false).
  bool Accept();

  static QString MissingFileText(const QString& path);
  static QString RenameFailedText();

 private:
  struct DoneRowState {
    QStringList cells;
    bool marked = false;
  };
  bool HasItems() const;
  QString DonePath(int row) const;
  void AddToPlayList(PlaybackTab tab, int row);
  void AppendOnce(const QString& path);
  void DeleteDoneRow(int row);
  void DeleteRecentRow(int row);
  QString Text(const char* key, const char* english) const;

  TPlaybackInfo& lists_;
  Ports ports_;
  const TMultiLangInfo* language_;
  std::vector<DoneRowState> done_;
  QStringList recent_;
  int currentDone_ = 0;
  int currentRecent_ = 0;
  bool noMarks_ = true;
  PlaybackTab tab_ = PlaybackTab::Done;
  QStringList playList_;
};

}  // namespace orvel::viewer
