#pragma once

#include "viewer/ui/setup/ConfigPorts.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace orvel {
class TChannelInfo;
struct TChannelRecord;
}  // namespace orvel

namespace orvel::viewer {

enum class ConfigGrid { TV, Memory, FM };

// Columns of the three grids.
enum TVColumn { kTVStatus = 0, kTVChannel, kTVStandard, kTVAudioMode, kTVName, kTVFrequency };
enum MemoryColumn { kMemStatus = 0, kMemChannel, kMemSource, kMemMapChannel, kMemName };
enum FMColumn { kFMChannel = 0, kFMFrequency, kFMName };

// The channel grids of the setup dialog over the channel store: what each
// cell shows, the single-click tuning rules, the cell editors, Add, Delete,
// Delete All and the table scan with its highlighted row. Edits go straight
// into the store; the dialog's Cancel puts its backup back.
class ConfigChannelGrids {
 public:
  ConfigChannelGrids(TChannelInfo& channels, ConfigEngine& engine, const ConfigHooks& hooks)
      : channels_(channels), engine_(engine), hooks_(hooks) {}

  // The dialog opened: the tuned row is the current channel.
  void Start(int32_t currentChannel);
  // The shown TV table: the cable one when the cable option is chosen.
  void SetCableOption(bool cable) { cable_ = cable; }
  bool CableOption() const { return cable_; }

  static int RowCount(ConfigGrid grid);
  static int ColumnCount(ConfigGrid grid);
  // Header language keys of each column (empty when the header is blank).
  static QStringList HeaderKeys(ConfigGrid grid);
  // The ten standards of the standard drop-down.
  static QStringList Standards();
  // The sound modes of the drop-down, by the store's default standard.
  QStringList AudioModes() const;

  // The text of a cell (rows from 1).
  QString Cell(ConfigGrid grid, int row, int column) const;
  // The two status icons of column 0: valid, found (found: TV grid only).
  bool ValidIcon(ConfigGrid grid, int row) const;
  bool FoundIcon(ConfigGrid grid, int row) const;

  // A single click: tunes the row unless it is the tuned row (see .cpp).
  void Click(ConfigGrid grid, int row, int column);
  int TunedRow() const { return tunedRow_; }
  int SelectedRow() const { return clickRow_; }

  // Cell editors (double click), written back when they close.
  void SetStandard(int row, int standard);
  // Picking a sound mode asks the tuner at once; leaving the drop-down
  // writes it only when the tuner accepted it.
  void PickAudioMode(int mode);
  void LeaveAudioMode(int row);
  void SetName(ConfigGrid grid, int row, const QString& name);
  // Opens the fine-tuning dialog for a TV row; true when it changed.
  bool FineTune(int row);
  // "Antenna" 0, "Cable" 1; any other choice empties the slot's channel.
  void SetMemorySource(int row, int source);
  void SetMemoryChannel(int row, int channel);
  // The FM editor's text; unreadable text gives the tuner's minimum.
  void SetFMFrequencyText(int row, const QString& text);

  void Add(ConfigGrid grid);
  void Delete(ConfigGrid grid);
  void DeleteAll();

  // The table scan of the shown table. The store reports each step and the
  // end through ScanStep and ScanDone (bound by the dialog's owner).
  void AutoScan();
  void ScanStep(int channel);
  void ScanDone(int32_t currentChannel);
  void Abort();
  bool ScanRunning() const { return scanRunning_; }
  int HighlightedRow() const { return highlighted_; }
  // The row to scroll into view so the scanned row keeps five rows of
  // margin.
  static int ScrollRowFor(int row);

  // The widget redraws on these; unset in tests.
  std::function<void()> OnRowsChanged;
  std::function<void()> OnScanStateChanged;

 private:
  TChannelRecord& TVRecord(int row);
  const TChannelRecord& TVRecord(int row) const;
  TChannelRecord* RecordOfMemoryRow(int row);
  void TuneRow(ConfigGrid grid, int row);
  void RowsChanged() const;

  TChannelInfo& channels_;
  ConfigEngine& engine_;
  const ConfigHooks& hooks_;
  bool cable_ = false;
  int tunedRow_ = 0;
  int clickRow_ = 1;
  int clickColumn_ = 0;
  bool scanRunning_ = false;
  int highlighted_ = -1;
  int pickedAudioMode_ = -1;
  bool audioModeAccepted_ = false;
};

}  // namespace orvel::viewer
