// The Playback dialog, the queue window and the snapshot windows, offscreen:
// the widgets show their models and their controls reach the models.
#include "viewer/ui/PlaybackDialog.h"
#include "viewer/ui/ClearPlace.h"
#include "viewer/ui/QueueWindow.h"
#include "viewer/ui/SnapshotWindows.h"

#include "shared/MultiLangInfo.h"
#include "tests/support/TestSupport.h"
#include "viewer/engine/snapshot/SnapshotInfo.h"
#include "viewer/playback/PlaybackInfo.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QToolButton>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace orvel::viewer {
namespace {

// Every test starts with two real media files, each added once to the done list.
class PlaybackDialogWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // first.mpg is added before second.mpg, and the grid shows second.mpg on row 0.
    for (const char* name : {"first.mpg", "second.mpg"}) {
      media_.write(QString::fromLatin1(name), "media");
      lists_.AddItem({46027.5, 46027.6, 3, false, false, media_.file(QString::fromLatin1(name)), QString()});
    }
  }
  TFormPlayback::Options Options() {
    TFormPlayback::Options o;
    // Warnings are collected for checking, every yes/no question is answered no, and the file
    // chooser records its filters and returns b.avi before a.avi.
    o.ports.warning = [this](WarningCode c) { warnings_ << c; };
    o.ports.askYesNo = [](const QString&) { return false; };
    o.chooseFiles = [this](QWidget*, const QStringList& filters) {
      filters_ = filters;
      return QStringList{"/films/b.avi", "/films/a.avi"};
    };
    return o;
  }
  // Clicks the centre of the row's first cell with Ctrl held, so a second click adds to the marked
  // rows.
  void CtrlClick(QTableWidget* grid, int row) {
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
  }

  test::TempProgramFolder program_;
  test::TempProgramFolder media_;
  // program_ is declared before lists_, so its folder exists when the lists are built.
  TPlaybackInfo lists_{program_.path()};
  QList<WarningCode> warnings_;
  QStringList filters_;
};

TEST_F(PlaybackDialogWidgetTest, GridsButtonsAndOkReachTheQueue) {
  TFormPlayback dialog(lists_, Options());
  EXPECT_EQ(dialog.size(), QSize(576, 439));
  EXPECT_EQ(dialog.windowTitle(), "Playback");
  QTableWidget* done = dialog.StringGridDoneList;
  ASSERT_EQ(done->rowCount(), 2);
  EXPECT_EQ(done->columnCount(), 6);
  EXPECT_EQ(done->columnWidth(4), 262);
  // Row 0 holds the file added last. Column 3 shows the item's third field, 3.
  EXPECT_EQ(done->item(0, 0)->text(), "second.mpg");
  EXPECT_EQ(done->item(1, 3)->text(), "3");
  // The Recent tab's caption keeps its trailing space.
  EXPECT_EQ(dialog.PageControlPlayList->tabText(1), "Recent ");

  // Marking both rows draws their text in white.
  CtrlClick(done, 0);
  CtrlClick(done, 1);
  EXPECT_TRUE(dialog.Model().Marked(0));
  EXPECT_EQ(done->item(0, 0)->foreground().color(), QColor(Qt::white));
  // Add copies the marked files in the order they were added, first.mpg first, then unmarks them,
  // so their text turns black again.
  dialog.BitBtnAdd->click();
  ASSERT_EQ(dialog.ListBoxPlayback->count(), 2);
  EXPECT_EQ(dialog.ListBoxPlayback->item(0)->text(), media_.file("first.mpg"));
  EXPECT_EQ(done->item(0, 0)->foreground().color(), QColor(Qt::black));

  // Import passes the MPEG and AVI filters and appends both chosen files: 2 + 2 = 4 entries.
  dialog.BitBtnImport->click();
  EXPECT_EQ(filters_, (QStringList{"Mpeg files (*.mpg *.mpeg)", "AVI files (*.avi)"}));
  EXPECT_EQ(dialog.ListBoxPlayback->count(), 4);
  dialog.ListBoxPlayback->item(3)->setSelected(true);
  // The Delete key's release, not its press, removes the selected entry, here the fourth.
  QTest::keyRelease(dialog.ListBoxPlayback, Qt::Key_Delete);
  EXPECT_EQ(dialog.ListBoxPlayback->count(), 3);

  // On the Recent tab, Delete and Rename are disabled; back on the Done tab, Delete All is
  // enabled.
  dialog.PageControlPlayList->setCurrentIndex(1);
  EXPECT_FALSE(dialog.BitBtnDelete->isEnabled());
  EXPECT_FALSE(dialog.BitBtnRename->isEnabled());
  dialog.PageControlPlayList->setCurrentIndex(0);
  EXPECT_TRUE(dialog.BitBtnDeleteAll->isEnabled());

  // OK accepts the dialog and moves the three remaining play list entries into the queue without a
  // warning.
  dialog.BitBtnOK->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(lists_.Queue().size(), 3);
  EXPECT_TRUE(warnings_.isEmpty());
}

TEST_F(PlaybackDialogWidgetTest, RenameEditsTheFileNameCell) {
  TFormPlayback dialog(lists_, Options());
  // The dialog is shown so that the edit box's visibility means something.
  dialog.show();
  // Row 1 is first.mpg, because the grid lists the newest item first.
  dialog.StringGridDoneList->setCurrentCell(1, 0);
  dialog.BitBtnRename->click();
  ASSERT_TRUE(dialog.EditItem->isVisible());
  EXPECT_EQ(dialog.EditItem->text(), "first.mpg");
  dialog.EditItem->setText("renamed.mpg");
  // Emitting the signal ends the edit without keyboard focus.
  emit dialog.EditItem->editingFinished();
  EXPECT_FALSE(dialog.EditItem->isVisible());
  EXPECT_EQ(dialog.StringGridDoneList->item(1, 0)->text(), "renamed.mpg");
  // The rename reaches the file on disk, not only the cell.
  EXPECT_TRUE(QFile::exists(media_.file("renamed.mpg")));
}

TEST_F(PlaybackDialogWidgetTest, OkWithAnEmptyPlayListIsCancelled) {
  TFormPlayback dialog(lists_, Options());
  // With nothing in the play list, OK rejects the dialog and raises exactly one NoItemsToPlay
  // warning.
  dialog.BitBtnOK->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(warnings_, QList<WarningCode>{WarningCode::NoItemsToPlay});
}

TEST_F(PlaybackDialogWidgetTest, QueueWindowListsTheQueueAndMovesThroughIt) {
  QStringList played;
  lists_.PlayFile = [&](const QString& file) {
    played << file;
    return true;
  };
  lists_.SetQueue({"/q/one.mpg", "/q/two.mpg", "/q/three.mpg"});
  // Playing item 0 makes it current, and played gets its first entry.
  lists_.PlayQueueItem(0);
  TFormPlayListMenu window(lists_, nullptr);
  EXPECT_EQ(window.size(), QSize(172, 333));
  ASSERT_EQ(window.ListBoxPlaybak->count(), 3);
  EXPECT_EQ(window.ListBoxPlaybak->item(1)->text(), "two.mpg");
  EXPECT_EQ(window.ListBoxPlaybak->currentRow(), 0);
  // Previous from the first item wraps to the last, three.mpg.
  window.SpeedButtonPrevious->click();
  EXPECT_EQ(played.last(), "/q/three.mpg");
  // The next step is only posted, so played stays at two until the event loop runs. Then the step
  // wraps from three.mpg back to one.mpg.
  window.PostQueueNext();
  EXPECT_EQ(played.size(), 2);  // posted, not called
  QCoreApplication::processEvents();
  EXPECT_EQ(played.last(), "/q/one.mpg");
  // Deleting row 2 removes three.mpg from both the list box and the queue.
  window.ListBoxPlaybak->setCurrentRow(2);
  window.SpeedButtonDelete->click();
  EXPECT_EQ(window.ListBoxPlaybak->count(), 2);
  EXPECT_EQ(lists_.Queue(), (QStringList{"/q/one.mpg", "/q/two.mpg"}));
  // The window is shown so that Exit's hiding can be seen.
  window.show();
  window.SpeedButtonExit->click();
  EXPECT_FALSE(window.isVisible());
}

// The shipped language files caption the windows; the queue window takes a
// language chosen later at Qt's language event.
TEST_F(PlaybackDialogWidgetTest, LanguagesCaptionTheDialogAndTheQueueWindow) {
  TMultiLangInfo language;
  // Reads the language files from the built program folder, so this test needs them to be built.
  language.LoadLanguages(test::BuiltProgramFolder() + QStringLiteral("/Language/Lang.cfg"));
  ASSERT_TRUE(language.LanguageNames().contains(QStringLiteral("German"), Qt::CaseInsensitive));
  language.SelectLanguage(QStringLiteral("German"));
  TFormPlayback::Options options = Options();
  options.language = &language;
  TFormPlayback dialog(lists_, options);
  EXPECT_EQ(dialog.windowTitle(), "Wiedergabe");
  EXPECT_EQ(dialog.StringGridDoneList->horizontalHeaderItem(0)->text(), "Dateiname");
  EXPECT_EQ(dialog.PageControlPlayList->tabText(0), "Erledigt");
  EXPECT_EQ(dialog.LabelPlayList->text(), "Wiedergabeliste");

  language.SelectLanguage(QStringLiteral("English"));
  // The window is built while English is selected and only re-captions when the LanguageChange
  // event arrives.
  TFormPlayListMenu window(lists_, &language);
  EXPECT_EQ(window.windowTitle(), "Play List");
  language.SelectLanguage(QStringLiteral("German"));
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(&window, &change);
  EXPECT_EQ(window.windowTitle(), "Wiedergabeliste");
  EXPECT_EQ(window.SpeedButtonPrevious->toolTip(), "Vorheriger Titel");
}

// Builds a 16 by 12 (4:3) picture in one colour.
TBitmap Flat(QRgb colour) {
  TBitmap picture(16, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) picture.SetPixel(x, y, colour);
  return picture;
}

TEST(SnapshotWindowsTest, TheStripShowsPagesOfFiveAndItsButtonsFollow) {
  TSnapshotInfo list;
  TFormSnapshotList empty(list, nullptr, nullptr);
  // An empty list shows 0/0 and disables every action except Exit.
  EXPECT_EQ(empty.LabelPageIndicator->text(), "0/0");
  for (QAction* a : {empty.ActionPrevious, empty.ActionNext, empty.ActionView, empty.ActionSave, empty.ActionSaveAll,
                     empty.ActionDelete, empty.ActionDeleteAll})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  EXPECT_TRUE(empty.ActionExit->isEnabled());

  // Inserts seven pictures whose red levels run from 0 to 180.
  for (int n = 0; n < 7; ++n) list.Insert(Flat(qRgb(n * 30, 0, 0)));
  TFormSnapshotList strip(list, nullptr, nullptr);
  // Seven pictures in pages of five give two pages, and page 1 fills its fifth slot.
  strip.ShowList();
  EXPECT_EQ(strip.LabelPageIndicator->text(), "1/2");
  EXPECT_FALSE(strip.Images[4]->pixmap().isNull());
  // Page 2 holds the remaining two pictures, so slots 0 and 1 are filled and slot 2 is empty. Next
  // is disabled on the last page.
  strip.ActionNext->trigger();
  EXPECT_EQ(strip.LabelPageIndicator->text(), "2/2");
  EXPECT_FALSE(strip.Images[1]->pixmap().isNull());
  EXPECT_TRUE(strip.Images[2]->pixmap().isNull());
  EXPECT_FALSE(strip.ActionNext->isEnabled());
  EXPECT_TRUE(strip.ActionPrevious->isEnabled());
  // Slot 1 on page 2 is picture 5 + 1 = 6.
  QTest::mouseClick(strip.Images[1], Qt::LeftButton);
  EXPECT_EQ(strip.Model().Index(), 6);
  // Key_Right moves the index from 6 to 5.
  QTest::keyClick(&strip, Qt::Key_Right);
  EXPECT_EQ(strip.Model().Index(), 5);
  // Delete removes the current picture: 7 becomes 6.
  QTest::keyClick(&strip, Qt::Key_Delete);
  EXPECT_EQ(list.Count(), 6);
  strip.ActionExit->trigger();
  EXPECT_FALSE(strip.isVisible());
}

TEST(SnapshotWindowsTest, TheFullSizeWindowIsCaptionedWithThePictureSize) {
  const TBitmap picture = Flat(qRgb(0, 200, 0));
  TFormShowImage full(picture, nullptr, nullptr);
  // The caption is width X height of the picture.
  EXPECT_EQ(full.windowTitle(), "16 X 12");
  full.ActionCopy->trigger();
  // Copy puts the picture on the system clipboard unchanged.
  EXPECT_EQ(QGuiApplication::clipboard()->image().pixel(3, 3), qRgb(0, 200, 0));
}

// An empty Recent list shows no row (no blank row stands highlighted as if
// it were a file); played files show one row each.
TEST_F(PlaybackDialogWidgetTest, AnEmptyRecentListShowsNoRow) {
  {
    TFormPlayback dialog(lists_, Options());
    EXPECT_EQ(dialog.StringGridRecentPlayList->rowCount(), 0);
    EXPECT_EQ(dialog.StringGridRecentPlayList->currentRow(), -1);
    EXPECT_TRUE(dialog.StringGridRecentPlayList->selectedItems().isEmpty());
  }
  // The recent grid keeps the given order, so row 1 shows first.mpg.
  lists_.SetRecentFiles({media_.file("second.mpg"), media_.file("first.mpg")});
  TFormPlayback dialog(lists_, Options());
  ASSERT_EQ(dialog.StringGridRecentPlayList->rowCount(), 2);
  EXPECT_EQ(dialog.StringGridRecentPlayList->item(1, 0)->text(), media_.file("first.mpg"));
}

// No column cuts its text: the start time, the channel heading and a long
// folder fit their columns.
TEST_F(PlaybackDialogWidgetTest, TheColumnsFitTheirTexts) {
  media_.write(QStringLiteral("a-recording-with-a-rather-long-file-name-0001.mpg"), "media");
  // A three-digit third field and a seventh text field give the channel and last columns wider
  // texts.
  lists_.AddItem({46372.43, 46372.5, 123, false, false,
                  media_.file(QStringLiteral("a-recording-with-a-rather-long-file-name-0001.mpg")),
                  QStringLiteral("Scheduled")});
  lists_.SetRecentFiles({media_.file(QStringLiteral("a-recording-with-a-rather-long-file-name-0001.mpg"))});
  TMultiLangInfo language;  // the shipped English headings
  language.LoadLanguages(test::BuiltProgramFolder() + QStringLiteral("/Language/Lang.cfg"));
  TFormPlayback::Options options = Options();
  options.language = &language;
  TFormPlayback dialog(lists_, options);
  ASSERT_EQ(dialog.StringGridDoneList->horizontalHeaderItem(3)->text(), "Channel");
  for (QTableWidget* grid : {dialog.StringGridDoneList, dialog.StringGridRecentPlayList}) {
    const QFontMetrics metrics(grid->font());
    for (int c = 0; c < grid->columnCount(); ++c) {
      SCOPED_TRACE(c);
      const QString heading = grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString();
      // Headings are measured with the header's own font and may exactly fill their column. Cell
      // texts must be strictly narrower than their column.
      const QFontMetrics headingMetrics(grid->horizontalHeader()->font());
      EXPECT_GE(grid->columnWidth(c), headingMetrics.horizontalAdvance(heading));
      for (int r = 0; r < grid->rowCount(); ++r)
        EXPECT_GT(grid->columnWidth(c), metrics.horizontalAdvance(grid->item(r, c)->text())) << r;
    }
  }
}

// The thumbnails keep the 4:3 picture's shape: black bars above and below
// in the square, the picture between them.
TEST(SnapshotWindowsTest, ThumbnailsKeepThePicturesShape) {
  TSnapshotInfo list;
  list.Insert(Flat(qRgb(0, 200, 0)));
  TFormSnapshotList strip(list, nullptr, nullptr);
  const QImage thumbnail = strip.Images[0]->pixmap().toImage();
  // The thumbnail is a square of side kThumbnailSide.
  ASSERT_EQ(thumbnail.size(), QSize(TFormSnapshotList::kThumbnailSide, TFormSnapshotList::kThumbnailSide));
  // Black rows at y 5 and y 94 show the bars above and below. Green at x 2 shows that the 4:3
  // picture spans the full width.
  EXPECT_EQ(thumbnail.pixel(50, 5), qRgb(0, 0, 0));
  EXPECT_EQ(thumbnail.pixel(50, 94), qRgb(0, 0, 0));
  EXPECT_EQ(thumbnail.pixel(50, 50), qRgb(0, 200, 0));
  EXPECT_EQ(thumbnail.pixel(2, 50), qRgb(0, 200, 0));  // as wide as the square
}

// Opened while the video window stands where the strip usually goes, the
// strip goes beside it, title bar and all.
TEST(SnapshotWindowsTest, TheStripOpensBesideTheVideoWindow) {
  TSnapshotInfo list;
  list.Insert(Flat(qRgb(0, 200, 0)));
  TFormSnapshotList strip(list, nullptr, nullptr);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // The video window is half the screen wide, starts a quarter in from the left, is 380 high and
  // ends 20 above the bottom: bottom - 400 + 380.
  const QRect video(area.left() + area.width() / 4, area.bottom() - 400, area.width() / 2, 380);
  strip.ShowList({video});
  // Adds a title bar height to the strip's rectangle, so its frame must also miss the video
  // window.
  const QRect placed(strip.pos(), strip.size() + QSize(0, strip.style()->pixelMetric(QStyle::PM_TitleBarHeight)));
  EXPECT_FALSE(placed.intersects(video));
  EXPECT_TRUE(area.contains(strip.geometry()));
}

// One placement case: a trace name, the window size, the usable screen area, the rectangles to
// avoid and the usual position.
struct PlaceCase {
  const char* name;
  QSize window;
  QRect available;
  std::vector<QRect> occupied;
  QPoint preferred;
};

// The strip goes where it covers none of the viewer's windows, as near to
// its usual place as the screen allows, and always on the screen.
TEST(ClearPlace, TheStripAvoidsTheViewersWindows) {
  const QRect screen(0, 0, 1024, 768);
  // Every case uses the same 1024 by 768 screen. All but one use the same 572 by 170 window and
  // usual position 226, 573.
  const PlaceCase cases[] = {
      {"nothing in the way", {572, 170}, screen, {}, {226, 573}},
      {"video window and TV panel", {572, 170}, screen, {{272, 204, 480, 360}, {762, 89, 180, 590}}, {226, 573}},
      {"video window only", {572, 170}, screen, {{272, 204, 480, 480}}, {226, 573}},
      {"below the video window, left of the panel", {584, 203}, screen, {{271, 203, 480, 360}, {762, 91, 183, 585}},
       {220, 539}},
      {"a window low on the screen", {572, 170}, screen, {{272, 380, 480, 360}, {762, 200, 180, 560}}, {226, 573}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // PlaceClearOf returns a top-left corner, which is paired here with the window size.
    const QRect placed(PlaceClearOf(c.window, c.available, c.occupied, c.preferred), c.window);
    EXPECT_TRUE(c.available.contains(placed));
    for (const QRect& o : c.occupied) EXPECT_FALSE(placed.intersects(o)) << o.x() << "," << o.y();
    // Only the unobstructed case must land exactly on the usual position.
    if (c.occupied.empty()) {
      EXPECT_EQ(placed.topLeft(), c.preferred);
    }
  }
  // No free place: the least covered one, still on the screen.
  const QRect full(0, 0, 640, 480);
  // Below the covered band only 480 - 300 = 180 rows are free, too few for 200. The window
  // therefore sits at top 280, flush with the bottom, and overlaps the band by 20 rows.
  const QRect placed(PlaceClearOf({400, 200}, full, {{0, 0, 640, 300}}, {120, 260}), QSize(400, 200));
  EXPECT_TRUE(full.contains(placed));
  EXPECT_EQ(placed.top(), 280);
}

}  // namespace
}  // namespace orvel::viewer
