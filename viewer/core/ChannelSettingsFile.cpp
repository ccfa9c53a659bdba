/*
 * Stores the channel store and the mosaic settings as one flat run of typed fields, framed by a
 * signature and an end marker. ReadChannelSettings and WriteChannelSettings mirror each other
 * field for field, so a change to one needs the same change at the same place in the other.
 * ChannelSettingsFile loads through them: a missing or empty file gives defaults, a damaged one a
 * warning and defaults, and a good one is pushed into TChannelInfo and TPreviewInfo in a fixed
 * order. Saving collects the live state into a record and writes it through WriteFileAtomically.
 */
#include "viewer/core/ChannelSettingsFile.h"

#include "shared/AtomicFile.h"
#include "shared/FieldIO.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/MainSettingsFile.h"

#include <QFile>

#include <utility>

namespace orvel::viewer {

namespace {

// ByteOf keeps only the low eight bits, so 300 becomes 44; NonNegativeByte first passes the value
// through ClampNonNegative.
uint8_t ByteOf(int32_t v) { return static_cast<uint8_t>(v & 0xff); }
uint8_t NonNegativeByte(int32_t v) { return ByteOf(ClampNonNegative(v)); }
uint8_t Flag(bool b) { return b ? 1 : 0; }

// A stored channel number outside its group's range (only a damaged or
// foreign file holds one) becomes the default number 4, so that no later
// lookup by number leaves the tables.
int32_t ChannelNumber(int32_t n, int max) { return n >= 1 && n <= max ? n : 4; }

// Reads the eight fields in the order WriteChannelRecord writes them; the caller tests ok after
// each record.
void ReadChannelRecord(QIODevice& in, bool& ok, TChannelRecord& r) {
  r.Valid = Flag(ReadBoolField(in, ok));
  r.Found = Flag(ReadBoolField(in, ok));
  r.Standard = NonNegativeByte(ReadIntField(in, ok));
  r.AudioMode = NonNegativeByte(ReadIntField(in, ok));
  r.Frequency = ReadIntField(in, ok);
  r.DefaultFrequency = ReadIntField(in, ok);
  r.Name = ReadStringField(in, ok);
  r.Note = ReadStringField(in, ok);
}

void WriteChannelRecord(QIODevice& out, const TChannelRecord& r) {
  WriteBoolField(out, r.Valid != 0);
  WriteBoolField(out, r.Found != 0);
  WriteIntField(out, r.Standard);
  WriteIntField(out, r.AudioMode);
  WriteIntField(out, r.Frequency);
  WriteIntField(out, r.DefaultFrequency);
  WriteStringField(out, r.Name);
  WriteStringField(out, r.Note);
}

}  // namespace

// A wrong signature ends the read before any other field is touched. The loops stop once ok turns
// false, but the scalar reads after them still run; the end check then rejects the record, so a
// file cut inside the cable table yields nothing.
std::optional<ChannelSettingsRecord> ReadChannelSettings(QIODevice& in) {
  bool ok = true;
  if (ReadIntField(in, ok) != kSettingsSignature) return std::nullopt;
  // Built in place with the header's defaults, so every field keeps a defined value until it is
  // read.
  std::optional<ChannelSettingsRecord> r(std::in_place);
  r->TableIndex = ClampNonNegative(ReadIntField(in, ok));
  r->DefaultStandard = ClampNonNegative(ReadIntField(in, ok));
  r->CountryCode = ClampNonNegative(ReadIntField(in, ok));
  r->TVSystem = ClampNonNegative(ReadIntField(in, ok));
  r->ScanCableType = ClampNonNegative(ReadIntField(in, ok));
  r->Group = ClampNonNegative(ReadIntField(in, ok));
  r->CompositeStandard = ClampNonNegative(ReadIntField(in, ok));
  r->SVideoStandard = ClampNonNegative(ReadIntField(in, ok));
  // The arrays are 1-based: entry 0 of every table is neither read nor written.
  for (int i = 1; i <= kTVChannelCount && ok; ++i) ReadChannelRecord(in, ok, r->Antenna[i]);
  for (int i = 1; i <= kTVChannelCount && ok; ++i) ReadChannelRecord(in, ok, r->Cable[i]);
  for (int i = 1; i <= kMemoryChannelCount && ok; ++i) {
    TMemoryChannelRecord& m = r->Memory[i];
    m.Valid = Flag(ReadBoolField(in, ok));
    m.Source = NonNegativeByte(ReadIntField(in, ok));
    m.Channel = ReadIntField(in, ok);
    m.Name = ReadStringField(in, ok);
  }
  for (int i = 1; i <= kFMChannelCount && ok; ++i) {
    r->FM[i].Frequency = ReadIntField(in, ok);
    r->FM[i].Name = ReadStringField(in, ok);
  }
  // A stored TV channel of 0 or of kTVChannelCount + 1 comes back as 4.
  r->TVChannel = ChannelNumber(ReadIntField(in, ok), kTVChannelCount);
  r->PrevTVChannel = ChannelNumber(ReadIntField(in, ok), kTVChannelCount);
  r->MemoryChannel = ChannelNumber(ReadIntField(in, ok), kMemoryChannelCount);
  r->PrevMemoryChannel = ChannelNumber(ReadIntField(in, ok), kMemoryChannelCount);
  r->FMChannel = ChannelNumber(ReadIntField(in, ok), kFMChannelCount);
  r->PrevFMChannel = ChannelNumber(ReadIntField(in, ok), kFMChannelCount);
  r->InputSource = ClampNonNegative(ReadIntField(in, ok));
  r->PreviewCustomize = ReadBoolField(in, ok);
  r->PreviewDimension = ReadIntField(in, ok);
  r->PreviewInterval = ReadIntField(in, ok);
  // A stored interval of 0 or below becomes 2, which keeps Apply from handing the mosaic a
  // non-positive interval.
  if (r->PreviewInterval < 1) r->PreviewInterval = 2;
  // The 5 by 5 cells are stored column by column, rows 1..5 within each; row 0 and column 0 are
  // unused.
  for (int column = 1; column <= 5; ++column) {
    for (int row = 1; row <= 5; ++row) {
      TPreviewCell& cell = r->CustomCells[column][row];
      cell.Source = NonNegativeByte(ReadIntField(in, ok));
      cell.Channel = ReadIntField(in, ok);
    }
  }
  // Read even after a failure, so that the one check below covers both a short read and a wrong
  // marker.
  const int32_t end = ReadIntField(in, ok);
  if (!ok || end != kSettingsEndMarker) return std::nullopt;
  return r;
}

// Values are written as held, with no clamping; the reader's rules repair them on the next load.
void WriteChannelSettings(QIODevice& out, const ChannelSettingsRecord& r) {
  WriteIntField(out, kSettingsSignature);
  WriteIntField(out, r.TableIndex);
  WriteIntField(out, r.DefaultStandard);
  WriteIntField(out, r.CountryCode);
  WriteIntField(out, r.TVSystem);
  WriteIntField(out, r.ScanCableType);
  WriteIntField(out, r.Group);
  WriteIntField(out, r.CompositeStandard);
  WriteIntField(out, r.SVideoStandard);
  for (int i = 1; i <= kTVChannelCount; ++i) WriteChannelRecord(out, r.Antenna[i]);
  for (int i = 1; i <= kTVChannelCount; ++i) WriteChannelRecord(out, r.Cable[i]);
  for (int i = 1; i <= kMemoryChannelCount; ++i) {
    const TMemoryChannelRecord& m = r.Memory[i];
    WriteBoolField(out, m.Valid != 0);
    WriteIntField(out, m.Source);
    WriteIntField(out, m.Channel);
    WriteStringField(out, m.Name);
  }
  for (int i = 1; i <= kFMChannelCount; ++i) {
    WriteIntField(out, r.FM[i].Frequency);
    WriteStringField(out, r.FM[i].Name);
  }
  WriteIntField(out, r.TVChannel);
  WriteIntField(out, r.PrevTVChannel);
  WriteIntField(out, r.MemoryChannel);
  WriteIntField(out, r.PrevMemoryChannel);
  WriteIntField(out, r.FMChannel);
  WriteIntField(out, r.PrevFMChannel);
  WriteIntField(out, r.InputSource);
  WriteBoolField(out, r.PreviewCustomize);
  WriteIntField(out, r.PreviewDimension);
  WriteIntField(out, r.PreviewInterval);
  for (int column = 1; column <= 5; ++column) {
    for (int row = 1; row <= 5; ++row) {
      WriteIntField(out, r.CustomCells[column][row].Source);
      WriteIntField(out, r.CustomCells[column][row].Channel);
    }
  }
  WriteIntField(out, kSettingsEndMarker);
}

// Only references are kept: the channel store and the preview settings must outlive this object.
ChannelSettingsFile::ChannelSettingsFile(QString programFolder, TChannelInfo& channels, TPreviewInfo& preview,
                                         std::function<std::pair<int32_t, int32_t>()> fmRange)
    : programFolder_(std::move(programFolder)),
      channels_(channels),
      preview_(preview),
      fmRange_(std::move(fmRange)) {}

QString ChannelSettingsFile::Path() const {
  return programFolder_ + QLatin1Char('/') + QLatin1String(kChannelSettingsFileName);
}

// Returns true only when Apply ran. When the file exists but cannot be opened, record stays empty,
// so the case is reported as a damaged file.
bool ChannelSettingsFile::LoadChannelSettings() {
  QFile file(Path());
  if (!file.exists() || file.size() == 0) {
    ApplyDefaults();
    return false;
  }
  std::optional<ChannelSettingsRecord> record;
  if (file.open(QIODevice::ReadOnly)) record = ReadChannelSettings(file);
  file.close();
  if (!record) {
    if (OnWarning) OnWarning(WarningCode::ChannelSettingsCorrupt);
    ApplyDefaults();
    return false;
  }
  Apply(*record);
  return true;
}

// Resets both stores and, when an FM range is given, spreads the presets between its limits. It
// then removes the file, so the next load finds it missing and gives defaults without a warning.
void ChannelSettingsFile::ApplyDefaults() {
  channels_.Reset();
  if (fmRange_) {
    const auto [low, high] = fmRange_();
    channels_.SpreadFMChannels(low, high);
  }
  preview_.Reset();
  QFile::remove(Path());
}

void ChannelSettingsFile::Apply(const ChannelSettingsRecord& r) {
  TChannelInfo& c = channels_;
  // TableIndex is narrowed to a byte here: a stored 256 becomes 0.
  c.SetTableIndex(ByteOf(r.TableIndex));
  // Before the records: the setter writes the default standard into every
  // record, and the stored records then bring back their own standards.
  c.SetDefaultStandard(ByteOf(r.DefaultStandard));
  c.SetCountryCode(r.CountryCode);
  c.TVSystem = ByteOf(r.TVSystem);
  c.ScanCableType = ByteOf(r.ScanCableType);
  c.CompositeStandard = ByteOf(r.CompositeStandard);
  c.SVideoStandard = ByteOf(r.SVideoStandard);
  // The tables are copied whole, replacing the records the default-standard setter has just
  // written.
  c.Antenna = r.Antenna;
  c.Cable = r.Cable;
  c.Memory = r.Memory;
  c.FM = r.FM;
  c.TVChannel = r.TVChannel;
  c.PrevTVChannel = r.PrevTVChannel;
  c.MemoryChannel = r.MemoryChannel;
  c.PrevMemoryChannel = r.PrevMemoryChannel;
  c.FMChannel = r.FMChannel;
  c.PrevFMChannel = r.PrevFMChannel;
  // The group is selected once the tables and numbers are in place, so the
  // tune it makes is of the stored channel, not of a stale one.
  c.SetGroup(r.Group);
  // The input source is set last, after the group has made its tune.
  c.SetInputSource(r.InputSource);

  preview_.SetCustomize(r.PreviewCustomize);
  // A stored dimension below 1 means the file never had a valid one: the
  // default 3 (the setter alone would make it 2).
  preview_.SetDimension(r.PreviewDimension < 1 ? 3 : r.PreviewDimension);
  // Assigned directly rather than through a setter; the read has already kept it at 1 or above.
  preview_.Interval = r.PreviewInterval;
  // The 6 by 6 array is copied whole, unused row 0 and column 0 included.
  preview_.CustomCells = r.CustomCells;
}

// Mirrors Apply field for field; the preview's Customize becomes a bool from any nonzero value.
ChannelSettingsRecord ChannelSettingsFile::Collect() const {
  const TChannelInfo& c = channels_;
  ChannelSettingsRecord r;
  r.TableIndex = c.TableIndex;
  r.DefaultStandard = c.DefaultStandard;
  r.CountryCode = c.CountryCode;
  r.TVSystem = c.TVSystem;
  r.ScanCableType = c.ScanCableType;
  r.Group = c.Group;
  r.CompositeStandard = c.CompositeStandard;
  r.SVideoStandard = c.SVideoStandard;
  r.Antenna = c.Antenna;
  r.Cable = c.Cable;
  r.Memory = c.Memory;
  r.FM = c.FM;
  r.TVChannel = c.TVChannel;
  r.PrevTVChannel = c.PrevTVChannel;
  r.MemoryChannel = c.MemoryChannel;
  r.PrevMemoryChannel = c.PrevMemoryChannel;
  r.FMChannel = c.FMChannel;
  r.PrevFMChannel = c.PrevFMChannel;
  r.InputSource = c.InputSource;
  r.PreviewCustomize = preview_.Customize != 0;
  r.PreviewDimension = preview_.Dimension;
  r.PreviewInterval = preview_.Interval;
  r.CustomCells = preview_.CustomCells;
  return r;
}

// The record is collected before the write starts, so the lambda writes a fixed snapshot of the
// state. It returns whether the atomic write succeeded and posts the text only when a handler is
// set.
bool ChannelSettingsFile::SaveChannelSettings() {
  const ChannelSettingsRecord record = Collect();
  const bool written = WriteFileAtomically(Path(), [&](QIODevice& out) { WriteChannelSettings(out, record); });
  if (!written && OnWarningText) OnWarningText(QStringLiteral("Cannot write channel config...."));
  return written;
}

}  // namespace orvel::viewer
