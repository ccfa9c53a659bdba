/*
 * Adapts the channel store to three setup grids (TV, memory and FM), whose rows count from 1 and
 * index the store's arrays directly. The TV grid reads the antenna or the cable array, as the
 * cable option chooses. Clicks tune through the engine and track a tuned row and a selected row.
 * Editors write straight into the store and then call RowsChanged. A scan clears the marks of the
 * shown table and asks the store to scan; ScanStep calls then move the highlight until ScanDone
 * clears the running flag. Start seeds the tuned and selected rows when the dialog opens.
 */
#include "viewer/ui/setup/ConfigChannelGrids.h"

#include "viewer/channels/ChannelInfo.h"
#include "viewer/channels/VideoStandards.h"

#include <algorithm>

namespace orvel::viewer {

namespace {

// Standards lists indexes 0 to 9, and SetStandard rejects any standard at or above this count.
constexpr int kStandardCount = 10;
// The only two source values a memory slot can map; SourceName, RecordOfMemoryRow and
// SetMemorySource all test for exactly these.
constexpr uint8_t kMemorySourceAntenna = 0;
constexpr uint8_t kMemorySourceCable = 1;
// Rows the view keeps between the scanned row and the window's edge.
constexpr int kScrollMargin = 5;

QString SourceName(uint8_t source) {
  if (source == kMemorySourceAntenna) return QStringLiteral("Antenna");
  if (source == kMemorySourceCable) return QStringLiteral("Cable");
  // Any other stored source shows as "0".
  return QStringLiteral("0");
}

}  // namespace

void ConfigChannelGrids::Start(int32_t currentChannel) {
  // Add and Delete need a real row, so the selected row is at least 1 even when the current
  // channel is 0. A tunedRow_ of 0 matches no row, so the first click tunes.
  tunedRow_ = currentChannel;
  clickRow_ = std::max(1, currentChannel);
  scanRunning_ = false;
  highlighted_ = -1;
}

int ConfigChannelGrids::RowCount(ConfigGrid grid) {
  // Rows run from 1 to this count and are used as array indexes, so each array has one entry more
  // than its count.
  return grid == ConfigGrid::TV ? kTVChannelCount : grid == ConfigGrid::Memory ? kMemoryChannelCount : kFMChannelCount;
}

int ConfigChannelGrids::ColumnCount(ConfigGrid grid) {
  // Matches the number of keys HeaderKeys returns and the column enums of each grid.
  return grid == ConfigGrid::TV ? 6 : grid == ConfigGrid::Memory ? 5 : 3;
}

QStringList ConfigChannelGrids::HeaderKeys(ConfigGrid grid) {
  switch (grid) {
    case ConfigGrid::TV:
      return {QStringLiteral("Status"), QStringLiteral("Channel"), QStringLiteral("Standard"), QStringLiteral("MTS"),
              QStringLiteral("Name"), QStringLiteral("Frequency")};
    case ConfigGrid::Memory:
      return {QStringLiteral("Status"), QStringLiteral("Channel"), QStringLiteral("MapSource"),
              QStringLiteral("MapChannel"), QStringLiteral("Name")};
    case ConfigGrid::FM:
      return {QStringLiteral("Channel"), QStringLiteral("Frequency"), QStringLiteral("Name")};
  }
  return {};
}

QStringList ConfigChannelGrids::Standards() {
  QStringList names;
  for (int i = 0; i < kStandardCount; ++i) names << StandardListName(i);
  return names;
}

QStringList ConfigChannelGrids::AudioModes() const {
  const int standard = channels_.DefaultStandard;
  // Standard 0 or no standard gives the SAP set and standard 1 the SUB set; any other standard
  // gives the Dual set. Cell indexes this list by the stored mode, and value() turns an
  // out-of-range mode into empty text.
  if (standard == 0 || standard == kNoStandard)
    return {QStringLiteral("Mono"), QStringLiteral("Stereo"), QStringLiteral("None"), QStringLiteral("SAP"),
            QStringLiteral("SAP 2")};
  if (standard == 1)
    return {QStringLiteral("Main"), QStringLiteral("Stereo"), QStringLiteral("None"), QStringLiteral("SUB"),
            QStringLiteral("Both")};
  return {QStringLiteral("Mono"), QStringLiteral("Stereo"), QStringLiteral("Dual-A"), QStringLiteral("Dual-B"),
          QStringLiteral("Dual-C")};
}

TChannelRecord& ConfigChannelGrids::TVRecord(int row) {
  // No range check is made here; every caller checks the row first.
  return cable_ ? channels_.Cable[std::size_t(row)] : channels_.Antenna[std::size_t(row)];
}

const TChannelRecord& ConfigChannelGrids::TVRecord(int row) const {
  return cable_ ? channels_.Cable[std::size_t(row)] : channels_.Antenna[std::size_t(row)];
}

// A memory row's antenna or cable record; none for a slot whose source or
// channel only a damaged settings file holds, which must tune nothing.
TChannelRecord* ConfigChannelGrids::RecordOfMemoryRow(int row) {
  const TMemoryChannelRecord& m = channels_.Memory[std::size_t(row)];
  // The mapped channel must lie in 1..kTVChannelCount before it can index the antenna or cable
  // array.
  if (m.Channel < 1 || m.Channel > kTVChannelCount) return nullptr;
  if (m.Source == kMemorySourceAntenna) return &channels_.Antenna[std::size_t(m.Channel)];
  if (m.Source == kMemorySourceCable) return &channels_.Cable[std::size_t(m.Channel)];
  return nullptr;
}

QString ConfigChannelGrids::Cell(ConfigGrid grid, int row, int column) const {
  if (row < 1 || row > RowCount(grid)) return {};
  if (grid == ConfigGrid::TV) {
    const TChannelRecord& r = TVRecord(row);
    switch (column) {
      // The status columns fall to the default and give empty text, since icons show there
      // instead.
      case kTVChannel: return QString::number(row);
      case kTVStandard: return StandardListName(r.Standard);
      case kTVAudioMode: return AudioModes().value(r.AudioMode);
      case kTVName: return r.Name;
      case kTVFrequency: return QString::number(r.Frequency);
      default: return {};
    }
  }
  if (grid == ConfigGrid::Memory) {
    const TMemoryChannelRecord& m = channels_.Memory[std::size_t(row)];
    switch (column) {
      case kMemChannel: return QString::number(row);
      case kMemSource: return SourceName(m.Source);
      // A slot's channel shows as stored even when it is out of range, in which case
      // RecordOfMemoryRow finds no record.
      case kMemMapChannel: return QString::number(m.Channel);
      case kMemName: return m.Name;
      default: return {};
    }
  }
  const TFMMemoryChannelRecord& f = channels_.FM[std::size_t(row)];
  switch (column) {
    case kFMChannel: return QString::number(row);
    case kFMFrequency: return QString::number(f.Frequency);
    case kFMName: return f.Name;
    default: return {};
  }
}

bool ConfigChannelGrids::ValidIcon(ConfigGrid grid, int row) const {
  if (row < 1 || row > RowCount(grid)) return false;
  if (grid == ConfigGrid::TV) return TVRecord(row).Valid != 0;
  if (grid == ConfigGrid::Memory) return channels_.Memory[std::size_t(row)].Valid != 0;
  // FM rows have no valid flag.
  return false;
}

bool ConfigChannelGrids::FoundIcon(ConfigGrid grid, int row) const {
  return grid == ConfigGrid::TV && row >= 1 && row <= kTVChannelCount && TVRecord(row).Found != 0;
}

// Nothing for the tuned row. Otherwise the row's frequency is tuned without
// changing the store's selection; a TV or memory row also asks for the
// sound mode stored with the channel of that number, and a click on the
// status column toggles the row's Valid.
void ConfigChannelGrids::Click(ConfigGrid grid, int row, int column) {
  if (row < 1 || row > RowCount(grid)) return;
  // The selection is recorded before the tuned-row check, so clicking the tuned row still selects
  // it.
  clickRow_ = row;
  clickColumn_ = column;
  if (row == tunedRow_) return;
  if (grid == ConfigGrid::FM) {
    engine_.TuneFM(channels_.FM[std::size_t(row)].Frequency);
    tunedRow_ = row;
    return;
  }
  TChannelRecord* record = grid == ConfigGrid::TV ? &TVRecord(row) : RecordOfMemoryRow(row);
  // Only a memory row can give null here, and it then leaves the status unchanged.
  if (record == nullptr) return;
  engine_.TuneTV(record->Frequency);
  tunedRow_ = row;
  // During a scan no sound mode is requested. The bound keeps a memory row number within the TV
  // table it reads.
  if (!scanRunning_ && row <= kTVChannelCount) {
    const uint8_t mode = TVRecord(row).AudioMode;
    // kAudioModeNotSet and above mean that no mode is stored.
    if (mode < kAudioModeNotSet) engine_.RequestAudioMode(mode);
  }
  // The status toggles only after a tune, so a status click on the tuned row or on an unmapped
  // memory slot changes nothing.
  if (column != kTVStatus) return;
  uint8_t& valid = grid == ConfigGrid::TV ? TVRecord(row).Valid : channels_.Memory[std::size_t(row)].Valid;
  valid = valid ? 0 : 1;
  RowsChanged();
}

void ConfigChannelGrids::TuneRow(ConfigGrid grid, int row) {
  tunedRow_ = 0;  // so that the click tunes even the tuned row
  // Column -1 matches no column, so a forced tune never toggles the status.
  Click(grid, row, -1);
}

void ConfigChannelGrids::SetStandard(int row, int standard) {
  // Applies to TV rows only.
  if (row < 1 || row > kTVChannelCount || standard < 0 || standard >= kStandardCount) return;
  TVRecord(row).Standard = uint8_t(standard);
  RowsChanged();
}

void ConfigChannelGrids::PickAudioMode(int mode) {
  pickedAudioMode_ = mode;
  // A mode outside 0..kAudioModeNotSet-1 is never sent to the engine and counts as refused.
  audioModeAccepted_ = mode >= 0 && mode < kAudioModeNotSet && engine_.RequestAudioMode(mode);
}

void ConfigChannelGrids::LeaveAudioMode(int row) {
  if (audioModeAccepted_ && row >= 1 && row <= kTVChannelCount) {
    TVRecord(row).AudioMode = uint8_t(pickedAudioMode_);
    RowsChanged();
  }
  // Both are reset, so a later LeaveAudioMode without a new pick writes nothing.
  audioModeAccepted_ = false;
  pickedAudioMode_ = -1;
}

void ConfigChannelGrids::SetName(ConfigGrid grid, int row, const QString& name) {
  if (row < 1 || row > RowCount(grid)) return;
  if (grid == ConfigGrid::TV) TVRecord(row).Name = name;
  if (grid == ConfigGrid::Memory) channels_.Memory[std::size_t(row)].Name = name;
  if (grid == ConfigGrid::FM) channels_.FM[std::size_t(row)].Name = name;
  RowsChanged();
}

bool ConfigChannelGrids::FineTune(int row) {
  if (row < 1 || row > kTVChannelCount || !hooks_.fineTune) return false;
  // RowsChanged fires even when the hook reports no change.
  const bool changed = hooks_.fineTune(TVRecord(row));
  RowsChanged();
  return changed;
}

void ConfigChannelGrids::SetMemorySource(int row, int source) {
  if (row < 1 || row > kMemoryChannelCount) return;
  TMemoryChannelRecord& m = channels_.Memory[std::size_t(row)];
  if (source == kMemorySourceAntenna || source == kMemorySourceCable) {
    m.Source = uint8_t(source);
  } else {
    // Any other source keeps the stored source but sets channel 0, which RecordOfMemoryRow treats
    // as no record.
    m.Channel = 0;
  }
  RowsChanged();
}

void ConfigChannelGrids::SetMemoryChannel(int row, int channel) {
  if (row < 1 || row > kMemoryChannelCount) return;
  // For example, 0 becomes 1, so the slot always maps a channel that exists.
  channels_.Memory[std::size_t(row)].Channel = std::clamp(channel, 1, kTVChannelCount);
  RowsChanged();
}

void ConfigChannelGrids::SetFMFrequencyText(int row, const QString& text) {
  if (row < 1 || row > kFMChannelCount) return;
  const FMTuningRange range = engine_.FMRange();
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  // With a range of 100..200, "250" stores 200 and "x" stores 100.
  channels_.FM[std::size_t(row)].Frequency = ok ? std::clamp(value, range.minimum, range.maximum) : range.minimum;
  RowsChanged();
}

void ConfigChannelGrids::Add(ConfigGrid grid) {
  // Add and Delete act on the last clicked row, not on the tuned one.
  const int row = clickRow_;
  if (grid == ConfigGrid::TV) {
    // The store's flag is the negation of the cable option.
    if (!channels_.InsertChannel(row, !cable_)) return;
    RowsChanged();
    // The inserted row is tuned even if its number was the tuned row; a TV row then opens fine
    // tuning.
    TuneRow(grid, row);
    FineTune(row);
  } else if (grid == ConfigGrid::Memory) {
    if (!channels_.InsertMemoryChannel(row)) return;
    RowsChanged();
    TuneRow(grid, row);
  }
}

void ConfigChannelGrids::Delete(ConfigGrid grid) {
  const int row = clickRow_;
  const bool deleted = grid == ConfigGrid::TV       ? channels_.DeleteChannel(row, !cable_)
                       : grid == ConfigGrid::Memory ? channels_.DeleteMemoryChannel(row)
                                                    : false;
  if (!deleted) return;
  RowsChanged();
  // The same row number is tuned again after the delete.
  TuneRow(grid, row);
}

void ConfigChannelGrids::DeleteAll() {
  // Only the memory channels are reset; the TV and FM tables are left as they are.
  channels_.ResetMemoryChannels();
  RowsChanged();
}

// Every row of the shown table starts the scan unmarked; the store then
// marks what it finds.
void ConfigChannelGrids::AutoScan() {
  // A second start during a scan is ignored.
  if (scanRunning_) return;
  scanRunning_ = true;
  highlighted_ = -1;
  // Only the shown table is cleared, the same one whose index is passed to TableScan.
  for (int n = 1; n <= kTVChannelCount; ++n) {
    TVRecord(n).Valid = 0;
    TVRecord(n).Found = 0;
  }
  RowsChanged();
  // Listeners are told before TableScan starts, so they already see scanRunning_ as true.
  if (OnScanStateChanged) OnScanStateChanged();
  channels_.TableScan(cable_ ? 1 : 0);
}

void ConfigChannelGrids::ScanStep(int channel) {
  // Steps that come with no scan running are ignored.
  if (!scanRunning_) return;
  highlighted_ = channel;
  RowsChanged();
}

void ConfigChannelGrids::ScanDone(int32_t currentChannel) {
  scanRunning_ = false;
  highlighted_ = -1;
  // The selection follows the channel the store ends on, with 1 as the lowest row.
  clickRow_ = std::max(1, currentChannel);
  RowsChanged();
  if (OnScanStateChanged) OnScanStateChanged();
}

void ConfigChannelGrids::Abort() {
  // This only sets the store's abort flag; scanRunning_ stays true until ScanDone.
  if (scanRunning_) channels_.AbortScan = 1;
}

int ConfigChannelGrids::ScrollRowFor(int row) {
  // With a margin of 5, row 11 gives 16. Rows up to 10, and those within 5 of the end, stay as
  // they are, so the target never passes the last row.
  return row > 2 * kScrollMargin && row <= kTVChannelCount - kScrollMargin ? row + kScrollMargin : row;
}

void ConfigChannelGrids::RowsChanged() const {
  if (OnRowsChanged) OnRowsChanged();
}

}  // namespace orvel::viewer
