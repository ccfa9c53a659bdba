#pragma once

#include "viewer/playback/PlaybackDialogModel.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace orvel {
class TMultiLangInfo;
}

namespace orvel::viewer {

class TPlaybackInfo;

// The Playback dialog: the recorded items ("Done") and the recent files
// ("Recent") on two tabs, the play list on the right, and the buttons that
// build it. Every action is the model's; the widgets show its rows.
class TFormPlayback : public QDialog {
 public:
  struct Options {
    TPlaybackDialogModel::Ports ports;
    const TMultiLangInfo* language = nullptr;
    // The FM panel shows: Import offers sound files.
    bool fmMode = false;
    // The Import file dialog: the chosen files (empty when cancelled).
    std::function<QStringList(QWidget* owner, const QStringList& nameFilters)> chooseFiles;
  };

  TFormPlayback(TPlaybackInfo& lists, Options options, QWidget* parent = nullptr);

  TPlaybackDialogModel& Model() { return model_; }
  // Shows the model's rows, marks and play list again.
  void Refresh();

  QTabWidget* PageControlPlayList = nullptr;
  QWidget* TabSheetDone = nullptr;
  QWidget* TabSheetRecent = nullptr;
  QTableWidget* StringGridDoneList = nullptr;
  QLineEdit* EditItem = nullptr;
  QTableWidget* StringGridRecentPlayList = nullptr;
  QLabel* LabelPlayList = nullptr;
  QListWidget* ListBoxPlayback = nullptr;
  QPushButton* BitBtnImport = nullptr;
  QPushButton* BitBtnClear = nullptr;
  QPushButton* BitBtnAdd = nullptr;
  QPushButton* BitBtnDelete = nullptr;
  QPushButton* BitBtnDeleteAll = nullptr;
  QPushButton* BitBtnRename = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildGrids();
  void BuildButtons();
  void Connect();
  void ApplyCaptions();
  void FillGrid(QTableWidget* grid, PlaybackTab tab);
  int ShownRows(PlaybackTab tab) const;
  static void FitColumns(QTableWidget* grid, const int* designWidths);
  PlaybackTab TabOf(const QTableWidget* grid) const;
  void StartRename();
  void FinishRename();
  void Import();
  void Accept();

  TPlaybackDialogModel model_;
  Options options_;
  int renameRow_ = -1;
  bool refreshing_ = false;
};

// The dialog's place: the middle of its owner's screen.
void CentreOnScreen(QWidget& window);

// Creates the dialog, shows it modally and releases it: true when it closed
// with OK (the play list became the play queue).
bool ShowPlaybackDialog(TPlaybackInfo& lists, TFormPlayback::Options options, QWidget* parent);

}  // namespace orvel::viewer
