// The Playback dialog's and the queue window's behaviour on real files in a
// temporary folder: rows and marks, adding, deleting with and without the
// files, renaming, importing, OK, and moving through the queue.
#include "viewer/playback/PlaybackDialogModel.h"
#include "viewer/playback/QueueWindowModel.h"

#include "tests/support/TestSupport.h"
#include "viewer/playback/PlaybackInfo.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvel::viewer {
namespace {

constexpr double kRecordingStart = 46027.5;                  // 2026-01-05 12:00
// Times are counted in days, so 3725 s is 3725/86400 of a day; 3725 s = 3600 + 2·60 + 5, which the
// Done row's duration column shows as "1:02:05".
constexpr double kRecordingEnd = kRecordingStart + 3725.0 / 86400.0;  // 1:02:05 later

// Two separate temporary folders: program_ holds the list files that lists_ reads and writes, and
// media_ holds the recordings, so every Done row's folder column is media_'s path.
class PlaybackDialogTest : public ::testing::Test {
 protected:
  // Recorded items a.mpg, b.mpg, c.mpg on disk; the list shows the newest
  // (the last added) first: c, b, a.
  void SetUp() override {
    // Added in the order a, b, c; the list is newest first, so Done row 0 is c.mpg and row 2 is
    // a.mpg, and every row index in these tests relies on that.
    for (const char* name : {"a.mpg", "b.mpg", "c.mpg"}) AddRecorded(QString::fromLatin1(name));
    // The model's rows come from Fill, so tests that change lists_ afterwards call Fill again
    // before looking at rows.
    model_.Fill();
  }
  void AddRecorded(const QString& name, int channel = 7) {
    // Five bytes, so the file exists; RenameFailuresKeepTheOldName checks that a.mpg keeps this
    // size of 5 to show it was not overwritten.
    media_.write(name, "media");
    // Every item gets the same times and the title "Scheduled", which the Done row's last column
    // shows; channel 7 by default is what the channel column shows.
    lists_.AddItem({kRecordingStart, kRecordingEnd, channel, false, false, media_.file(name), QStringLiteral("Scheduled")});
  }
  // Full path in the media folder whether or not the file exists, so it also names files a test
  // removes.
  QString Media(const char* name) const { return media_.file(QString::fromLatin1(name)); }
  // The item file names in the order lists_ keeps them (newest first), to check the lists object
  // apart from the model's rows.
  QStringList ItemFiles() const {
    QStringList files;
    for (const TPlaybackItem& item : lists_.Items()) files << QFileInfo(item.FileName).fileName();
    return files;
  }
  // Strips folders, so play lists can be compared by file name.
  QStringList Names(const QStringList& paths) const {
    QStringList names;
    for (const QString& p : paths) names << QFileInfo(p).fileName();
    return names;
  }

  test::TempProgramFolder program_;
  test::TempProgramFolder media_;
  // Members are built in declaration order, so program_ exists before lists_ is built on its path;
  // model_ likewise follows lists_ and the recorders its callbacks use.
  TPlaybackInfo lists_{program_.path()};
  QStringList warnings_;
  QList<WarningCode> numbered_;
  QStringList questions_;
  // The reply to every yes/no question; No unless a test sets it before the call that asks.
  bool answer_ = false;
  // The three callbacks are, in order, a text warning, a numbered warning and a question; each
  // only records what it gets.
  TPlaybackDialogModel model_{lists_,
                              {[this](const QString& t) { warnings_ << t; },
                               [this](WarningCode c) { numbered_ << c; },
                               [this](const QString& q) {
                                 questions_ << q;
                                 return answer_;
                               }}};
};

TEST_F(PlaybackDialogTest, DoneRowsShowTheItemsNewestFirst) {
  ASSERT_EQ(model_.DoneRowCount(), 3);
  const QStringList row = model_.DoneRow(0);
  ASSERT_EQ(row.size(), kDoneColumns);
  EXPECT_EQ(row[0], "c.mpg");
  // The second column is only checked to be non-empty; its text is not pinned.
  EXPECT_FALSE(row[1].isEmpty());
  EXPECT_EQ(row[2], "1:02:05");
  EXPECT_EQ(row[3], "7");
  // The folder column ends with a slash: media_'s path plus "/".
  EXPECT_EQ(row[4], media_.path() + "/");
  EXPECT_EQ(row[5], "Scheduled");
  EXPECT_EQ(model_.DoneRow(2)[0], "a.mpg");
  // A fresh Fill leaves no marks, the Done tab chosen and an empty play list.
  EXPECT_TRUE(model_.NoMarks());
  EXPECT_EQ(model_.Tab(), PlaybackTab::Done);
  EXPECT_TRUE(model_.PlayList().isEmpty());
}

TEST_F(PlaybackDialogTest, EmptyListsShowOneEmptyRow) {
  // Removes the entries only; the media files stay, as DeletingTheOnlyRowLeavesOneEmptyRow shows
  // with answer No.
  lists_.DeleteAllItems(false);
  model_.Fill();
  // An empty list still shows one row: kDoneColumns empty strings on Done, one empty string on
  // Recent.
  ASSERT_EQ(model_.DoneRowCount(), 1);
  EXPECT_EQ(model_.DoneRow(0), QStringList(kDoneColumns, QString()));
  ASSERT_EQ(model_.RecentRowCount(), 1);
  EXPECT_TRUE(model_.RecentRow(0).isEmpty());
  // Every action on the placeholder row must do nothing: nothing is added, rename is refused and
  // no question is asked.
  model_.Add();
  model_.DoubleClick(PlaybackTab::Done, 0);
  model_.Delete();
  model_.DeleteAll();
  EXPECT_FALSE(model_.BeginRename());
  EXPECT_TRUE(model_.PlayList().isEmpty());
  EXPECT_TRUE(questions_.isEmpty());
}

// Ctrl-click marks and unmarks whole rows; Add takes the marked rows and the
// current one, bottom rows first, and clears the marks.
TEST_F(PlaybackDialogTest, MarksChooseRowsAndAddTakesBottomRowsFirst) {
  // Row -1 is the header and is ignored.
  model_.ToggleMark(-1);  // the header row
  EXPECT_TRUE(model_.NoMarks());
  model_.ToggleMark(0);
  model_.ToggleMark(2);
  model_.ToggleMark(1);
  // A second toggle unmarks row 1.
  model_.ToggleMark(1);  // unmarked again
  EXPECT_TRUE(model_.Marked(0));
  EXPECT_FALSE(model_.Marked(1));
  EXPECT_TRUE(model_.Marked(2));
  EXPECT_FALSE(model_.NoMarks());
  // Row 0 (c.mpg) is both current and marked, and is added once.
  model_.SetCurrentRow(PlaybackTab::Done, 0);
  model_.Add();
  // Bottom rows first: row 2 (a.mpg), then row 0 (c.mpg).
  EXPECT_EQ(Names(model_.PlayList()), (QStringList{"a.mpg", "c.mpg"}));
  // The play list holds full paths, not names.
  EXPECT_EQ(model_.PlayList()[0], Media("a.mpg"));
  EXPECT_TRUE(model_.NoMarks());
  EXPECT_FALSE(model_.Marked(0));
  // With the marks cleared, Add takes only the current row 0, c.mpg, which is already listed and
  // is not added twice.
  model_.Add();  // the current row again: already listed
  EXPECT_EQ(model_.PlayList().size(), 2);
}

TEST_F(PlaybackDialogTest, AddWithoutMarksAddsTheCurrentRowOnly) {
  // Row 1 is b.mpg.
  model_.SetCurrentRow(PlaybackTab::Done, 1);
  model_.Add();
  EXPECT_EQ(Names(model_.PlayList()), QStringList{"b.mpg"});
  // Double-click adds its row, here row 2 (a.mpg), appended after b.mpg.
  model_.DoubleClick(PlaybackTab::Done, 2);
  EXPECT_EQ(Names(model_.PlayList()), (QStringList{"b.mpg", "a.mpg"}));
}

TEST_F(PlaybackDialogTest, RecentTabAddsItsCurrentRow) {
  const QString film = media_.file("film.avi");
  // The file must exist, or Add would drop it as missing.
  media_.write("film.avi", "x");
  lists_.SetRecentFiles({film, Media("a.mpg")});
  model_.Fill();
  model_.SetTab(PlaybackTab::Recent);
  // Buttons for the Done tab are off while the Recent tab is chosen.
  EXPECT_FALSE(model_.DoneButtonsEnabled());
  model_.SetCurrentRow(PlaybackTab::Recent, 0);
  model_.Add();
  model_.DoubleClick(PlaybackTab::Recent, 1);
  EXPECT_EQ(model_.PlayList(), (QStringList{film, Media("a.mpg")}));
}

// A file deleted behind the list's back: the warning names it, the row and
// the item go, nothing else is touched.
TEST_F(PlaybackDialogTest, MissingFilesAreSaidAndTheirRowsRemoved) {
  // Removed from disk only; the item still names it.
  QFile::remove(Media("b.mpg"));
  model_.ToggleMark(1);
  // Rows 1 (b) and 2 (a) are marked; the current row is row 0 (c). Bottom first: a is added, b is
  // missing and warned about, c is added.
  model_.ToggleMark(2);
  model_.Add();
  EXPECT_EQ(warnings_, QStringList{Media("b.mpg") + " is no more existing, delete it..."});
  EXPECT_EQ(Names(model_.PlayList()), (QStringList{"a.mpg", "c.mpg"}));
  // The entry for b.mpg is gone from lists_; the others keep newest-first order.
  EXPECT_EQ(ItemFiles(), (QStringList{"c.mpg", "a.mpg"}));
  ASSERT_EQ(model_.DoneRowCount(), 2);
  // The grid is rebuilt with two rows, so a.mpg moves up to row 1.
  EXPECT_EQ(model_.DoneRow(1)[0], "a.mpg");
  EXPECT_TRUE(QFileInfo::exists(Media("a.mpg")));

  // The first recent file never existed.
  lists_.SetRecentFiles({Media("gone.mpg"), Media("c.mpg")});
  model_.Fill();
  model_.SetTab(PlaybackTab::Recent);
  // Double-clicking the missing entry warns a second time and drops it from the recent files and
  // the Recent grid.
  model_.DoubleClick(PlaybackTab::Recent, 0);
  EXPECT_EQ(warnings_.size(), 2);
  EXPECT_EQ(lists_.RecentFiles(), QStringList{Media("c.mpg")});
  ASSERT_EQ(model_.RecentRowCount(), 1);
  EXPECT_EQ(model_.RecentRow(0), Media("c.mpg"));
}

// The answer given to "Delete file(s)?" and whether the chosen files are then still on disk.
struct DeleteCase {
  const char* name;
  bool answer;
  bool filesRemain;
};

TEST_F(PlaybackDialogTest, DeleteRemovesTheRowsAndTheFilesOnlyOnYes) {
  // Each round rebuilds the three items and files, so the "yes" round does not start from the "no"
  // round's result.
  for (const DeleteCase c : {DeleteCase{"no", false, true}, DeleteCase{"yes", true, false}}) {
    SCOPED_TRACE(c.name);
    lists_.DeleteAllItems(false);
    for (const char* name : {"a.mpg", "b.mpg", "c.mpg"}) AddRecorded(QString::fromLatin1(name));
    model_.Fill();
    // c.mpg goes on the play list first, so the test can see that deleting its row removes it from
    // the play list too.
    model_.DoubleClick(PlaybackTab::Done, 0);
    answer_ = c.answer;
    // Row 2 (a.mpg) is marked and row 0 (c.mpg) is current; both are deleted and b.mpg stays.
    model_.ToggleMark(2);
    model_.SetCurrentRow(PlaybackTab::Done, 0);
    model_.Delete();
    EXPECT_EQ(questions_.last(), "Delete file(s)?");
    EXPECT_EQ(ItemFiles(), QStringList{"b.mpg"});
    ASSERT_EQ(model_.DoneRowCount(), 1);
    EXPECT_EQ(model_.DoneRow(0)[0], "b.mpg");
    EXPECT_TRUE(model_.PlayList().isEmpty());
    EXPECT_TRUE(model_.NoMarks());
    EXPECT_EQ(QFileInfo::exists(Media("a.mpg")), c.filesRemain);
    EXPECT_EQ(QFileInfo::exists(Media("c.mpg")), c.filesRemain);
    EXPECT_TRUE(QFileInfo::exists(Media("b.mpg")));
  }
}

TEST_F(PlaybackDialogTest, DeletingTheOnlyRowLeavesOneEmptyRow) {
  lists_.DeleteAllItems(false);
  AddRecorded("only.mpg");
  model_.Fill();
  // With no mark, Delete takes the current row, here the only row.
  model_.Delete();
  EXPECT_TRUE(lists_.Items().empty());
  ASSERT_EQ(model_.DoneRowCount(), 1);
  EXPECT_EQ(model_.DoneRow(0), QStringList(kDoneColumns, QString()));
  EXPECT_TRUE(QFileInfo::exists(Media("only.mpg")));  // answered No
}

TEST_F(PlaybackDialogTest, DeleteAllAsksAndEmptiesTheGrid) {
  // Adds the current row 0 (c.mpg), so the test can see DeleteAll also empties the play list.
  model_.Add();
  answer_ = true;
  model_.DeleteAll();
  EXPECT_EQ(questions_, QStringList{"Delete all file?"});
  EXPECT_TRUE(lists_.Items().empty());
  // One placeholder row is left, as for empty lists.
  EXPECT_EQ(model_.DoneRowCount(), 1);
  EXPECT_TRUE(model_.PlayList().isEmpty());
  // Answered Yes, so the files go too.
  EXPECT_FALSE(QFileInfo::exists(Media("a.mpg")));
}

TEST_F(PlaybackDialogTest, RenameMovesTheFileAndTheItem) {
  model_.SetCurrentRow(PlaybackTab::Done, 1);
  // BeginRename offers the current row's file name for editing.
  EXPECT_EQ(model_.BeginRename(), std::optional<QString>("b.mpg"));
  // The new name is a bare name; the file stays in its folder.
  model_.FinishRename(1, "evening news.mpg");
  EXPECT_TRUE(warnings_.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Media("b.mpg")));
  EXPECT_TRUE(QFileInfo::exists(Media("evening news.mpg")));
  EXPECT_EQ(model_.DoneRow(1)[0], "evening news.mpg");
  // Items()[1] is row 1: the grid and the items share one order.
  EXPECT_EQ(lists_.Items()[1].FileName, Media("evening news.mpg"));
}

// A name that is taken, leaves the folder or is no name is refused; the row
// and the item keep the old name, which still names the file.
TEST_F(PlaybackDialogTest, RenameFailuresKeepTheOldName) {
  // Refused: a name another file has, names with a folder part, an empty name and "..".
  for (const char* name : {"a.mpg", "../b.mpg", "sub/b.mpg", "", ".."}) {
    SCOPED_TRACE(name);
    warnings_.clear();
    model_.FinishRename(1, QString::fromLatin1(name));
    EXPECT_EQ(warnings_, QStringList{"File cannot be renamed..."});
    EXPECT_EQ(model_.DoneRow(1)[0], "b.mpg");
    EXPECT_EQ(lists_.Items()[1].FileName, Media("b.mpg"));
    EXPECT_TRUE(QFileInfo::exists(Media("b.mpg")));
    EXPECT_EQ(QFile(Media("a.mpg")).size(), 5);
  }
  // With b.mpg gone from disk the rename fails and row 1 keeps the old name.
  QFile::remove(Media("b.mpg"));  // gone from disk: the rename fails
  model_.FinishRename(1, "new.mpg");
  EXPECT_EQ(model_.DoneRow(1)[0], "b.mpg");
}

TEST_F(PlaybackDialogTest, ImportTakesTheChosenFilesLastFirstOnceIgnoringCase) {
  // Row 0 is c.mpg.
  model_.DoubleClick(PlaybackTab::Done, 0);  // c.mpg
  // Taken last first: one.MPG and two.avi are added; C.MPG matches c.mpg ignoring case and One.mpg
  // matches one.MPG, so both are skipped. The /films files are listed though they never exist.
  model_.Import({"/films/One.mpg", Media("C.MPG"), "/films/two.avi", "/films/one.MPG"});
  EXPECT_EQ(model_.PlayList(), (QStringList{Media("c.mpg"), "/films/one.MPG", "/films/two.avi"}));
  // Indices 2 and 0 go; the repeated 2 and the out-of-range 9 are ignored.
  model_.RemoveFromPlayList({2, 0, 2, 9});
  EXPECT_EQ(model_.PlayList(), QStringList{"/films/one.MPG"});
  model_.Clear();
  EXPECT_TRUE(model_.PlayList().isEmpty());
}

TEST_F(PlaybackDialogTest, ImportFiltersFollowTheMode) {
  // The first form uses "|" between descriptions and patterns and ";" between patterns; the
  // name-filter form uses spaces inside the parentheses. true chooses the sound-file filters.
  EXPECT_EQ(TPlaybackDialogModel::ImportFilter(false), "Mpeg files (*.mpg;*.mpeg)|*.mpg;*.mpeg|AVI files (*.avi)|*.avi");
  EXPECT_EQ(TPlaybackDialogModel::ImportNameFilters(false),
            (QStringList{"Mpeg files (*.mpg *.mpeg)", "AVI files (*.avi)"}));
  EXPECT_EQ(TPlaybackDialogModel::ImportNameFilters(true),
            (QStringList{"Wave files (*.wav *.wave)", "MP3 files (*.mp3)"}));
}

TEST_F(PlaybackDialogTest, OkMakesThePlayListTheQueue) {
  lists_.SetQueue({"/old.mpg"});
  // An empty play list is refused with NoItemsToPlay, yet the old queue is emptied.
  EXPECT_FALSE(model_.Accept());  // empty play list
  EXPECT_EQ(numbered_, QList<WarningCode>{WarningCode::NoItemsToPlay});
  EXPECT_TRUE(lists_.Queue().isEmpty());
  // Rows 0 (c) and 1 (b) are marked and row 1 is also current; bottom first gives b, then c.
  model_.ToggleMark(0);
  model_.ToggleMark(1);
  model_.SetCurrentRow(PlaybackTab::Done, 1);
  model_.Add();
  EXPECT_TRUE(model_.Accept());
  // The queue takes the play list in its order.
  EXPECT_EQ(Names(lists_.Queue()), (QStringList{"b.mpg", "c.mpg"}));
}

// ---------------------------------------------------------------- queue window

class QueueWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Records each file asked to play and fails for any path containing "broken", which drives the
    // cases where an entry is dropped.
    lists_.PlayFile = [this](const QString& file) {
      played_ << QFileInfo(file).fileName();
      return !file.contains(QLatin1String("broken"));
    };
    // The paths need not exist: PlayFile never reads the disk.
    lists_.SetQueue({"/q/1.mpg", "/q/2.mpg", "/q/broken.mpg", "/q/4.mpg"});
    model_.Fill();
  }
  test::TempProgramFolder program_;
  TPlaybackInfo lists_{program_.path()};
  QStringList played_;
  QList<WarningCode> warnings_;
  TQueueWindowModel model_{lists_, [this](WarningCode c) { warnings_ << c; }};
};

TEST_F(QueueWindowTest, ShowsTheQueueByFileNameWithTheFirstSelected) {
  EXPECT_EQ(model_.Entries(), (QStringList{"1.mpg", "2.mpg", "broken.mpg", "4.mpg"}));
  // Fill selects the first entry.
  EXPECT_EQ(model_.Selected(), 0);
  model_.Select(9);
  // An index past the end selects nothing.
  EXPECT_EQ(model_.Selected(), -1);
}

TEST_F(QueueWindowTest, PreviousAndNextWrapAroundAndDropWhatCannotPlay) {
  // Nothing has played yet, so Previous plays the last entry, 4.mpg.
  model_.Previous();  // nothing played yet: the last entry
  model_.Next();      // from the last: the first
  model_.Next();
  EXPECT_EQ(played_, (QStringList{"4.mpg", "1.mpg", "2.mpg"}));
  // Plays the entry after 2.mpg; broken.mpg fails and leaves the queue.
  model_.QueueNext();  // the message of an ended file: broken.mpg fails
  EXPECT_EQ(played_.last(), "broken.mpg");
  // The entries follow the queue without another Fill.
  EXPECT_EQ(model_.Entries(), (QStringList{"1.mpg", "2.mpg", "4.mpg"}));  // the list follows the queue
}

TEST_F(QueueWindowTest, TheEntryPlayingCannotBeDeletedOrPlayedAgain) {
  // Plays 2.mpg directly through lists_, which makes it the playing entry.
  lists_.PlayQueueItem(1);
  model_.Select(1);
  model_.Delete();
  EXPECT_EQ(warnings_, QList<WarningCode>{WarningCode::CannotDeletePlaybackItem});
  // Double-clicking the playing entry plays nothing; played_ holds only the play from lists_.
  model_.DoubleClick();
  EXPECT_EQ(played_, QStringList{"2.mpg"});
  model_.Select(0);
  model_.Delete();
  EXPECT_EQ(model_.Entries(), (QStringList{"2.mpg", "broken.mpg", "4.mpg"}));
  // The playing entry moved up with the deletion and is still protected.
  model_.Select(0);
  model_.Delete();
  EXPECT_EQ(warnings_.size(), 2);
  EXPECT_EQ(model_.Entries().size(), 3);
}

TEST_F(QueueWindowTest, DoubleClickPlaysAnotherEntryOrDropsIt) {
  model_.Select(3);
  model_.DoubleClick();
  EXPECT_EQ(played_, QStringList{"4.mpg"});
  // The double-clicked entry becomes the current queue entry.
  EXPECT_EQ(lists_.CurrentQueueIndex(), 3);
  model_.Select(2);
  // broken.mpg fails to play and is removed.
  model_.DoubleClick();
  EXPECT_EQ(model_.Entries(), (QStringList{"1.mpg", "2.mpg", "4.mpg"}));
  // With nothing selected, DoubleClick and Delete do nothing: no play and no warning.
  model_.Select(-1);
  model_.DoubleClick();
  model_.Delete();
  EXPECT_EQ(played_.size(), 2);
  EXPECT_TRUE(warnings_.isEmpty());
}

}  // namespace
}  // namespace orvel::viewer
