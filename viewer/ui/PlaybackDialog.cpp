/*
 * Builds the fixed-size Playback dialog around a TPlaybackDialogModel and keeps the widgets a view
 * of it. Each button, double click, tab change and filtered mouse or key event calls one model
 * action and then Refresh. Refresh rebuilds both grids, the play list and the enabled state of the
 * Done buttons from the model. The constructor builds the widgets before it applies captions and
 * connects signals, and only after the model has filled its rows does the first Refresh show them.
 * Renaming uses an inline editor placed over the current cell, and renameRow_ holds that row until
 * the edit ends.
 */
#include "viewer/ui/PlaybackDialog.h"

#include "shared/MultiLangInfo.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

namespace orvel::viewer {

namespace {

// The dialog never resizes, so every widget below has an absolute place inside 576 x 439; for
// example, Cancel ends at x 484 + 84 = 568, which leaves the same 8-pixel margin as the left edge.
constexpr int kClientWidth = 576;
constexpr int kClientHeight = 439;
// Design widths of the Done columns, in the order of kDoneHeaderKeys; FitColumns uses them as
// minimums, and together they are wider than the 396-pixel grid, so the grid scrolls sideways.
const int kDoneWidths[kDoneColumns] = {170, 113, 75, 56, 262, 142};
// Language keys of the Done headers; with a language set, each header becomes whatever LookupText
// returns for its key.
const char* const kDoneHeaderKeys[kDoneColumns] = {"CaptureFilename", "StartingTime", "Duration",
                                                   "Channel",         "StoredPath",   "Description"};

// Default Import chooser: several existing files may be picked, and a cancelled dialog gives an
// empty list that Import still hands to the model.
QStringList ChooseFilesWithDialog(QWidget* owner, const QStringList& nameFilters) {
  QFileDialog dialog(owner);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setNameFilters(nameFilters);
  dialog.setSizeGripEnabled(true);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

// Starts with one row, which FillGrid replaces with the model's count; selection is one whole row
// and cells are read-only, so renaming must go through EditItem.
QTableWidget* MakeGrid(QWidget* parent, int columns) {
  auto* grid = new QTableWidget(1, columns, parent);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->setWordWrap(false);
  // Interactive sections let the user widen a column past the width FitColumns set.
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { color: blue; }"));
  // Fits inside the 404 x 340 tab control that holds each grid.
  grid->setGeometry(0, 0, 396, 300);
  return grid;
}

// The object name keeps each button findable by name; the Latin-1 text is the built-in caption
// that ApplyCaptions may replace.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, QRect where) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  QFont font = button->font();
  font.setBold(true);
  button->setFont(font);
  button->setGeometry(where);
  return button;
}

}  // namespace

TFormPlayback::TFormPlayback(TPlaybackInfo& lists, Options options, QWidget* parent)
    : QDialog(parent), model_(lists, options.ports, options.language), options_(std::move(options)) {
  setObjectName(QStringLiteral("TFormPlayback"));
  setWindowTitle(QStringLiteral("Playback"));
  setFixedSize(kClientWidth, kClientHeight);
  // Options without a chooser get the real file dialog; a supplied one replaces it for every
  // Import.
  if (!options_.chooseFiles) options_.chooseFiles = ChooseFilesWithDialog;
  BuildGrids();
  BuildButtons();
  ApplyCaptions();
  Connect();
  // The model's rows must exist before the first Refresh below reads them.
  model_.Fill();
  // The editor stays hidden until StartRename places it over a cell.
  EditItem->hide();
  PageControlPlayList->setCurrentIndex(0);
  Refresh();
}

void TFormPlayback::BuildGrids() {
  PageControlPlayList = new QTabWidget(this);
  PageControlPlayList->setObjectName(QStringLiteral("PageControlPlayList"));
  PageControlPlayList->setGeometry(8, 8, 404, 340);
  TabSheetDone = new QWidget;
  TabSheetRecent = new QWidget;
  PageControlPlayList->addTab(TabSheetDone, QStringLiteral("Done"));
  PageControlPlayList->addTab(TabSheetRecent, QStringLiteral("Recent "));
  StringGridDoneList = MakeGrid(TabSheetDone, kDoneColumns);
  StringGridDoneList->setObjectName(QStringLiteral("StringGridDoneList"));
  for (int c = 0; c < kDoneColumns; ++c) StringGridDoneList->setColumnWidth(c, kDoneWidths[c]);
  // Filtering the viewport, not the grid, is what catches the Ctrl+release on cells.
  StringGridDoneList->viewport()->installEventFilter(this);
  StringGridRecentPlayList = MakeGrid(TabSheetRecent, 1);
  StringGridRecentPlayList->setObjectName(QStringLiteral("StringGridRecentPlayList"));
  StringGridRecentPlayList->horizontalHeader()->setStretchLastSection(false);
  // A child of the viewport, so the viewport-relative rectangle from visualRect puts it exactly
  // over the cell.
  EditItem = new QLineEdit(StringGridDoneList->viewport());
  EditItem->setObjectName(QStringLiteral("EditItem"));
  EditItem->setStyleSheet(QStringLiteral("color: maroon;"));
  // Filtered so that losing the focus ends the rename.
  EditItem->installEventFilter(this);

  LabelPlayList = new QLabel(QStringLiteral("Play List:  "), this);
  LabelPlayList->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
  LabelPlayList->setGeometry(420, 8, 148, 18);
  ListBoxPlayback = new QListWidget(this);
  ListBoxPlayback->setObjectName(QStringLiteral("ListBoxPlayback"));
  ListBoxPlayback->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBoxPlayback->setGeometry(420, 30, 148, 280);
  // Filtered so the Delete key can remove play-list entries.
  ListBoxPlayback->installEventFilter(this);
}

void TFormPlayback::BuildButtons() {
  BitBtnImport = MakeButton(this, "BitBtnImport", "Import", QRect(420, 318, 72, 28));
  BitBtnClear = MakeButton(this, "BitBtnClear", "Clear", QRect(496, 318, 72, 28));
  BitBtnAdd = MakeButton(this, "BitBtnAdd", "Add", QRect(8, 356, 96, 28));
  BitBtnDelete = MakeButton(this, "BitBtnDelete", "Delete", QRect(110, 356, 96, 28));
  BitBtnDeleteAll = MakeButton(this, "BitBtnDeleteAll", "Delete All", QRect(212, 356, 96, 28));
  BitBtnRename = MakeButton(this, "BitBtnRename", "Rename", QRect(314, 356, 96, 28));
  BitBtnOK = MakeButton(this, "BitBtnOK", "OK", QRect(392, 400, 84, 30));
  BitBtnCancel = MakeButton(this, "BitBtnCancel", "Cancel", QRect(484, 400, 84, 30));
}

// The built-in texts stay where the language has no caption.
void TFormPlayback::ApplyCaptions() {
  const TMultiLangInfo* language = options_.language;
  if (!language) return;
  // The "Play" key names the window; without it the title stays "Playback".
  if (const LanguageCaption c = language->LookupCaption(QStringLiteral("Play")); c.found()) setWindowTitle(c.caption);
  // A found caption replaces both a button's text and its tooltip; a missing key leaves that
  // button unchanged.
  const std::pair<const char*, QPushButton*> buttons[] = {
      {"OK", BitBtnOK},         {"Cancel", BitBtnCancel}, {"Add", BitBtnAdd},     {"Delete", BitBtnDelete},
      {"DeleteAll", BitBtnDeleteAll}, {"Rename", BitBtnRename}, {"Import", BitBtnImport}, {"Clear", BitBtnClear}};
  for (const auto& [key, button] : buttons) {
    const LanguageCaption c = language->LookupCaption(QString::fromLatin1(key));
    if (!c.found()) continue;
    button->setText(c.caption);
    button->setToolTip(c.hint);
  }
  QStringList headers;
  // Unlike the buttons, headers take LookupText's result without a found check.
  for (const char* key : kDoneHeaderKeys) headers << language->LookupText(QString::fromLatin1(key));
  StringGridDoneList->setHorizontalHeaderLabels(headers);
  if (const LanguageCaption c = language->LookupCaption(QStringLiteral("Done")); c.found())
    PageControlPlayList->setTabText(0, c.caption);
  // One "Recent" caption names both the tab and the single column header.
  if (const LanguageCaption c = language->LookupCaption(QStringLiteral("Recent")); c.found()) {
    PageControlPlayList->setTabText(1, c.caption);
    StringGridRecentPlayList->setHorizontalHeaderLabels({c.caption});
  }
  if (const LanguageCaption c = language->LookupCaption(QStringLiteral("PlayList")); c.found())
    LabelPlayList->setText(c.caption);
}

void TFormPlayback::Connect() {
  connect(PageControlPlayList, &QTabWidget::currentChanged, this, [this](int index) {
    // Index 0 is Done; any other index counts as Recent.
    model_.SetTab(index == 0 ? PlaybackTab::Done : PlaybackTab::Recent);
    Refresh();
  });
  for (QTableWidget* grid : {StringGridDoneList, StringGridRecentPlayList}) {
    connect(grid, &QTableWidget::currentCellChanged, this, [this, grid](int row, int, int, int) {
      // While Refresh fills the grids, setRowCount and setCurrentCell emit this signal with
      // passing rows that must not overwrite the model's current row; -1 comes when no cell is
      // current.
      if (!refreshing_ && row >= 0) model_.SetCurrentRow(TabOf(grid), row);
    });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this, grid](int row, int) {
      model_.DoubleClick(TabOf(grid), row);
      Refresh();
    });
  }
  connect(BitBtnAdd, &QPushButton::clicked, this, [this] { model_.Add(); Refresh(); });
  connect(BitBtnDelete, &QPushButton::clicked, this, [this] { model_.Delete(); Refresh(); });
  connect(BitBtnDeleteAll, &QPushButton::clicked, this, [this] { model_.DeleteAll(); Refresh(); });
  // No Refresh here; FinishRename refreshes once the edit ends.
  connect(BitBtnRename, &QPushButton::clicked, this, [this] { StartRename(); });
  connect(BitBtnImport, &QPushButton::clicked, this, [this] { Import(); });
  connect(BitBtnClear, &QPushButton::clicked, this, [this] { model_.Clear(); Refresh(); });
  connect(BitBtnOK, &QPushButton::clicked, this, [this] { Accept(); });
  // Cancel closes without asking the model.
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Return and focus loss both end the edit; renameRow_ makes the second of two calls a no-op.
  connect(EditItem, &QLineEdit::editingFinished, this, [this] { FinishRename(); });
}

PlaybackTab TFormPlayback::TabOf(const QTableWidget* grid) const {
  // Any grid other than the Done grid counts as Recent.
  return grid == StringGridDoneList ? PlaybackTab::Done : PlaybackTab::Recent;
}

// The model keeps one empty row for an empty list; the grid shows none, so
// that no blank row stands highlighted as if it were a file.
int TFormPlayback::ShownRows(PlaybackTab tab) const {
  if (tab == PlaybackTab::Done) {
    // value(0) gives an empty string even for an empty row, so a row with no cells also counts as
    // the placeholder.
    const bool placeholder = model_.DoneRowCount() == 1 && model_.DoneRow(0).value(0).isEmpty();
    return placeholder ? 0 : model_.DoneRowCount();
  }
  const bool placeholder = model_.RecentRowCount() == 1 && model_.RecentRow(0).isEmpty();
  return placeholder ? 0 : model_.RecentRowCount();
}

// Each column at least as wide as its header and its longest text, so that
// no date, channel or path is cut off; the design widths are the least.
void TFormPlayback::FitColumns(QTableWidget* grid, const int* designWidths) {
  QHeaderView* header = grid->horizontalHeader();
  for (int c = 0; c < grid->columnCount(); ++c) {
    // The Recent grid has no design widths; its one column is at least as wide as the viewport, so
    // it fills the grid.
    const int least = designWidths ? designWidths[c] : grid->viewport()->width();
    grid->resizeColumnToContents(c);
    // For example, Channel with design 56, text 40 and header hint 70 becomes 70 wide.
    grid->setColumnWidth(c, std::max({least, grid->columnWidth(c), header->sectionSizeHint(c)}));
  }
}

void TFormPlayback::FillGrid(QTableWidget* grid, PlaybackTab tab) {
  const bool done = tab == PlaybackTab::Done;
  const int rows = ShownRows(tab);
  // Surplus rows are dropped; the remaining cells get new items below on every refresh.
  grid->setRowCount(rows);
  const QPalette palette = grid->palette();
  for (int r = 0; r < rows; ++r) {
    // A Recent row is one string, wrapped so both grids fill their cells through one loop.
    const QStringList cells = done ? model_.DoneRow(r) : QStringList{model_.RecentRow(r)};
    // Only Done rows can be marked.
    const bool marked = done && model_.Marked(r);
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      // A marked row shows as chosen: highlight behind white text.
      item->setBackground(marked ? palette.highlight() : palette.base());
      item->setForeground(marked ? QBrush(Qt::white) : QBrush(Qt::black));
      grid->setItem(r, c, item);
    }
  }
  // The model's current row becomes the grid's; with no rows the grid gets no current cell.
  if (rows > 0)
    grid->setCurrentCell(model_.CurrentRow(tab), 0);
  else
    grid->setCurrentItem(nullptr);
  FitColumns(grid, done ? kDoneWidths : nullptr);
}

void TFormPlayback::Refresh() {
  // Read by the currentCellChanged handlers, which ignore the grids' signals while this is set.
  refreshing_ = true;
  FillGrid(StringGridDoneList, PlaybackTab::Done);
  FillGrid(StringGridRecentPlayList, PlaybackTab::Recent);
  refreshing_ = false;
  // Rebuilt from scratch, so any selection in the play list is lost.
  ListBoxPlayback->clear();
  ListBoxPlayback->addItems(model_.PlayList());
  // Delete, Delete All and Rename are enabled together by one model flag.
  const bool done = model_.DoneButtonsEnabled();
  BitBtnDelete->setEnabled(done);
  BitBtnDeleteAll->setEnabled(done);
  BitBtnRename->setEnabled(done);
}

// Ctrl with the mouse released over a data row toggles its mark; the Delete
// key released in the play list removes its chosen entries; the rename
// editor ends when it loses the focus.
bool TFormPlayback::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StringGridDoneList->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->modifiers() & Qt::ControlModifier) {
      // rowAt takes viewport coordinates and gives -1 below the last row.
      const int row = StringGridDoneList->rowAt(int(mouse->position().y()));
      if (row >= 0) {
        // The row becomes current before the toggle, so the model acts on the clicked row.
        model_.SetCurrentRow(PlaybackTab::Done, row);
        model_.ToggleMark(row);
        Refresh();
      }
      // Consumed even off the rows, so a Ctrl-click never reaches the grid's own selection
      // handling.
      return true;
    }
  } else if (watched == ListBoxPlayback && event->type() == QEvent::KeyRelease &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    std::vector<int> chosen;
    // Rows go to the model in selection order, unsorted.
    for (const QListWidgetItem* item : ListBoxPlayback->selectedItems()) chosen.push_back(ListBoxPlayback->row(item));
    model_.RemoveFromPlayList(chosen);
    Refresh();
    return true;
  } else if (watched == EditItem && event->type() == QEvent::FocusOut) {
    // The focus-out event still reaches the base filter below.
    FinishRename();
  }
  return QDialog::eventFilter(watched, event);
}

void TFormPlayback::StartRename() {
  const std::optional<QString> text = model_.BeginRename();
  // The model gives no text when nothing can be renamed; then the editor stays hidden.
  if (!text) return;
  // Kept until the edit ends, so the new name goes to the row that was current at the start.
  renameRow_ = model_.CurrentRow(PlaybackTab::Done);
  const QRect cell = StringGridDoneList->visualRect(StringGridDoneList->model()->index(renameRow_, 0));
  EditItem->setGeometry(cell);
  EditItem->setText(*text);
  EditItem->show();
  EditItem->raise();
  EditItem->setFocus();
}

void TFormPlayback::FinishRename() {
  if (renameRow_ < 0) return;
  // Cleared before hide, because hiding takes the focus and re-enters FinishRename through
  // FocusOut or editingFinished; that call then returns at once.
  const int row = std::exchange(renameRow_, -1);
  EditItem->hide();
  model_.FinishRename(row, EditItem->text());
  Refresh();
}

void TFormPlayback::Import() {
  // The offered file types depend on fmMode.
  const QStringList chosen = options_.chooseFiles(this, TPlaybackDialogModel::ImportNameFilters(options_.fmMode));
  model_.Import(chosen);
  Refresh();
}

void TFormPlayback::Accept() {
  // The model decides; a false result still closes the dialog, but as rejected.
  if (model_.Accept())
    accept();
  else
    reject();
}

void CentreOnScreen(QWidget& window) {
  // Without a parent widget the primary screen is used; with no screen the window keeps its place.
  const QScreen* screen = window.parentWidget() ? window.parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The frame geometry includes the title bar, so the whole window is centred and not only its
  // client area.
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

bool ShowPlaybackDialog(TPlaybackInfo& lists, TFormPlayback::Options options, QWidget* parent) {
  // The dialog lives on the stack and is destroyed when exec returns.
  TFormPlayback dialog(lists, std::move(options), parent);
  CentreOnScreen(dialog);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace orvel::viewer
