#pragma once

#include "viewer/channels/PreviewInfo.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace orvel {

class TChannelInfo;
class TunerControl;

// "55.25" for 55 250 000 Hz: the whole megahertz, a point, and the digits
// after them without trailing zeros (at least one digit is kept).
QString FrequencyText(int32_t hz);

// What the fine-tuning dialog does: a slider of ±125 steps of 50 kHz around
// the channel's table frequency, tuning the tuner live while it moves, so the
// user hears where the picture is best. The tuner always ends on the
// frequency that ends up in the record.
class FineTuneModel {
 public:
  static constexpr int kSliderLimit = 125;
  static constexpr int32_t kStepHz = 50000;

  // tuner may be null (nothing is tuned then).
  FineTuneModel(int32_t frequency, int32_t defaultFrequency, TunerControl* tuner);

  // An empty table record (no default frequency) has nothing to tune.
  bool CanShow() const { return Default > 0; }
  // The slider's first position: the record's offset from the table
  // frequency, held inside the slider's range.
  int SliderStart() const;
  // The slider moved: that frequency is tuned at once.
  void MoveSlider(int position);
  // The frequency the label shows.
  QString Text() const;
  // OK: the frequency the record gets (the old one when the slider never moved).
  int32_t Accept();
  // Cancel: the tuner goes back to the frequency before the dialog.
  void Cancel();

  int32_t Current = 0;
  int32_t Default = 0;
  int32_t Chosen = 0;  // 0 until the slider moves

 private:
  TunerControl* tuner_;
};

// The memory-channel dialog: stores the current antenna or cable channel in
// one of the 50 memory slots.
class MemoryChannelModel {
 public:
  explicit MemoryChannelModel(TChannelInfo& channels) : channels_(channels) {}

  int32_t Channel() const;
  // The first slot not in use, or 1 when every slot is.
  int FirstFreeSlot() const;
  // OK: false (and nothing stored) outside the antenna and cable groups or
  // for a slot outside 1..50.
  bool Store(int slot, const QString& name);

 private:
  TChannelInfo& channels_;
};

// The FM-preset dialog: stores an FM frequency in one of the 50 presets.
class FMPresetModel {
 public:
  FMPresetModel(TChannelInfo& channels, int32_t frequency) : channels_(channels), frequency_(frequency) {}

  // A frequency of 0 (no station) has nothing to store.
  bool CanShow() const { return frequency_ > 0; }
  QString Text() const { return FrequencyText(frequency_); }
  // The first empty preset (frequency 0), or 1 when none is empty.
  int FirstFreePreset() const;
  bool Store(int preset, const QString& name);

 private:
  TChannelInfo& channels_;
  int32_t frequency_;
};

// The video source dialog: assigns a source to one cell of the customised
// mosaic. List positions: 0 antenna, 1 cable, 2 composite, 3 S-Video, 4
// camera (listed only when the device has the auxiliary input).
class VideoSourceModel {
 public:
  static constexpr int kAntennaRow = 0;
  static constexpr int kCableRow = 1;

  VideoSourceModel(const TPreviewCell& cell, int32_t currentChannel, bool hasCamera);

  // The list items' language keys and English texts, in list order.
  struct Item {
    const char* key;
    const char* english;
  };
  QList<Item> Items() const;
  int Selected() const { return selected_; }
  void Select(int row);
  int32_t ChannelNumber() const { return channel_; }
  void SetChannelNumber(int32_t n);
  // The channel counts only for an antenna or cable channel.
  bool ChannelEnabled() const { return selected_ == kAntennaRow || selected_ == kCableRow; }
  // OK: the cell the caller writes back.
  TPreviewCell Result() const;

 private:
  bool hasCamera_;
  int selected_ = kAntennaRow;
  int32_t channel_ = 1;
};

}  // namespace orvel
