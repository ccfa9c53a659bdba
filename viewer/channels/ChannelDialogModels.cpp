/*
 * Implements the models behind four channel dialogs over the channel tables: fine tuning, memory
 * channel, FM preset and video source. FineTuneModel keeps the frequency from before the dialog,
 * the table default and the slider's choice, and it tunes the tuner on each move and again on
 * Cancel. The memory and FM models write into TChannelInfo's slot arrays, which are indexed from
 * 1. VideoSourceModel maps a preview cell's source number, counted from 1, to a list row counted
 * from 0, and back again.
 */
#include "viewer/channels/ChannelDialogModels.h"

#include "viewer/channels/ChannelInfo.h"
#include "viewer/channels/TunerControl.h"

#include <algorithm>
#include <cstdlib>

namespace orvel {

namespace {

constexpr int32_t kHzPerMHz = 1000000;
constexpr int kChannelMin = 1;

}  // namespace

QString FrequencyText(int32_t hz) {
  // The six digits below the megahertz: for 87 900 000 that is "900000",
  // shown as "9".
  const QString whole = QString::number(hz / kHzPerMHz);
  // For 55 250 000 Hz, whole is "55" and the remainder 250000 is padded to six digits, trimmed to
  // "25", then joined as "55.25". std::abs drops the sign of a negative remainder.
  QString rest = QStringLiteral("%1").arg(std::abs(hz % kHzPerMHz), 6, 10, QLatin1Char('0'));
  while (rest.size() > 1 && rest.endsWith(QLatin1Char('0'))) rest.chop(1);
  return whole + QLatin1Char('.') + rest;
}

// ---------------------------------------------------------------- fine tuning

FineTuneModel::FineTuneModel(int32_t frequency, int32_t defaultFrequency, TunerControl* tuner)
    : Current(frequency), Default(defaultFrequency), tuner_(tuner) {}

int FineTuneModel::SliderStart() const {
  // The offset is counted in whole steps, truncated toward zero, and computed in 64 bits. For
  // example, current 55 300 000 with default 55 250 000 gives 1, and the result is then held
  // within ±125.
  const int64_t steps = (int64_t(Current) - Default) / kStepHz;
  return int(std::clamp<int64_t>(steps, -kSliderLimit, kSliderLimit));
}

void FineTuneModel::MoveSlider(int position) {
  const int p = std::clamp(position, -kSliderLimit, kSliderLimit);
  // For example, position 2 with default 55 250 000 gives 55 350 000 Hz, which the tuner receives
  // at once.
  Chosen = p * kStepHz + Default;
  // The dialog tunes without muting: the user listens while sliding.
  if (tuner_) tuner_->TuneChannelFrequency(Chosen);
}

// Chosen stays 0 until the slider moves, so until then the label shows the record's frequency.
QString FineTuneModel::Text() const { return FrequencyText(Chosen > 0 ? Chosen : Current); }

int32_t FineTuneModel::Accept() {
  // Without a slider move, Current is kept and returned unchanged.
  if (Chosen > 0) Current = Chosen;
  return Current;
}

void FineTuneModel::Cancel() {
  // Re-tunes Current, which still holds the frequency from before the dialog unless Accept changed
  // it.
  if (tuner_) tuner_->TuneChannelFrequency(Current);
}

// ---------------------------------------------------------------- memory channel

int32_t MemoryChannelModel::Channel() const { return channels_.CurrentChannel(); }

int MemoryChannelModel::FirstFreeSlot() const {
  // Slots are numbered from 1. When every slot is valid, 1 is returned, so the first slot gets
  // overwritten.
  for (int i = 1; i <= kMemoryChannelCount; ++i)
    if (channels_.Memory[std::size_t(i)].Valid == 0) return i;
  return 1;
}

bool MemoryChannelModel::Store(int slot, const QString& name) {
  if (slot < 1 || slot > kMemoryChannelCount) return false;
  const uint8_t group = channels_.Group;
  // Source becomes 0 for antenna and 1 for cable, and any other group stores nothing.
  if (group != kGroupAntenna && group != kGroupCable) return false;
  TMemoryChannelRecord& r = channels_.Memory[std::size_t(slot)];
  r.Source = group == kGroupAntenna ? 0 : 1;
  r.Valid = 1;
  r.Channel = channels_.CurrentChannel();
  r.Name = name;
  return true;
}

// ---------------------------------------------------------------- FM preset

int FMPresetModel::FirstFreePreset() const {
  for (int i = 1; i <= kFMChannelCount; ++i)
    if (channels_.FM[std::size_t(i)].Frequency == 0) return i;
  return 1;
}

bool FMPresetModel::Store(int preset, const QString& name) {
  // A frequency of 0 or a preset outside 1..kFMChannelCount stores nothing.
  if (!CanShow() || preset < 1 || preset > kFMChannelCount) return false;
  TFMMemoryChannelRecord& r = channels_.FM[std::size_t(preset)];
  r.Frequency = frequency_;
  r.Name = name;
  return true;
}

// ---------------------------------------------------------------- video source

VideoSourceModel::VideoSourceModel(const TPreviewCell& cell, int32_t currentChannel, bool hasCamera)
    : hasCamera_(hasCamera) {
  // Source 0 marks an unassigned cell, which keeps the antenna row and takes the current channel.
  // A positive source s selects row s - 1; for example, source 2 selects row 1, cable.
  if (cell.Source > 0) {
    Select(cell.Source - 1);
    SetChannelNumber(cell.Channel);
  } else {
    SetChannelNumber(currentChannel);
  }
}

QList<VideoSourceModel::Item> VideoSourceModel::Items() const {
  // The order must match kAntennaRow, kCableRow and the +1 mapping in Result.
  QList<Item> items{{"Antenna", "Antenna"}, {"Cable", "Cable"}, {"Composite", "Composite"}, {"SVideo", "SVideo"}};
  if (hasCamera_) items.append(Item{"Camera", "Camera"});
  return items;
}

void VideoSourceModel::Select(int row) {
  // A camera cell on a device without the auxiliary input has no list entry;
  // it stays on the first one, as an unassigned cell does.
  selected_ = row >= 0 && row < Items().size() ? row : kAntennaRow;
}

// Values below 1 become 1, and values above kTVChannelCount become kTVChannelCount.
void VideoSourceModel::SetChannelNumber(int32_t n) { channel_ = std::clamp(n, kChannelMin, kTVChannelCount); }

// The row plus 1 gives the source number back; for example, cable row 1 yields source 2.
TPreviewCell VideoSourceModel::Result() const { return TPreviewCell{uint8_t(selected_ + 1), channel_}; }

}  // namespace orvel
