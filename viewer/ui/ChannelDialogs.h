#pragma once

#include "viewer/channels/ChannelDialogModels.h"
#include "viewer/channels/PreviewInfo.h"

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;

namespace orvel {
class TChannelInfo;
class TMultiLangInfo;
class TunerControl;
}  // namespace orvel

namespace orvel::viewer {

// "Tuning": moves a TV channel's frequency around its table frequency while
// the tuner follows. The behaviour is FineTuneModel's.
class TDialogFineTune : public QDialog {
 public:
  TDialogFineTune(FineTuneModel& model, const TMultiLangInfo* language, QWidget* parent = nullptr);

  QLabel* LabelFrequency = nullptr;
  QSlider* TrackBarTuning = nullptr;
  QPushButton* BitBtnDefault = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 private:
  FineTuneModel& model_;
};

// Fine tuning of one record: frequency becomes the chosen one after OK and
// stays after Cancel (the tuner returns to it). Nothing is shown for a
// record without a table frequency. True on OK.
bool FineTune(QWidget* owner, int32_t& frequency, int32_t defaultFrequency, TunerControl* tuner,
              const TMultiLangInfo* language);

// "Memory Channel": stores the current antenna or cable channel in a memory slot.
class TFormAddMemoryChannel : public QDialog {
 public:
  TFormAddMemoryChannel(MemoryChannelModel& model, const TMultiLangInfo* language, QWidget* parent = nullptr);

  QLabel* LabelChannel = nullptr;
  QSpinBox* SpinEditSlot = nullptr;
  QLineEdit* EditName = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;
};

void MemoChannel(TChannelInfo& channels, const TMultiLangInfo* language, QWidget* parent);

// "FM Channel": stores an FM frequency in a preset.
class TFormAddFMFrequency : public QDialog {
 public:
  TFormAddFMFrequency(FMPresetModel& model, const TMultiLangInfo* language, QWidget* parent = nullptr);

  QLabel* LabelFrequency = nullptr;
  QSpinBox* SpinEditPreset = nullptr;
  QLineEdit* EditName = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;
};

// Nothing is shown for frequency 0.
void MemoFM(TChannelInfo& channels, int32_t frequency, const TMultiLangInfo* language, QWidget* parent);

// "Video Source": assigns a source to one cell of the customised mosaic.
class TFormVideoSource : public QDialog {
 public:
  TFormVideoSource(VideoSourceModel& model, const TMultiLangInfo* language, QWidget* parent = nullptr);

  QComboBox* ComboBoxSource = nullptr;
  QLabel* LabelChannel = nullptr;
  QSpinBox* SpinEditChannel = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 private:
  void Follow();
  VideoSourceModel& model_;
};

// True on OK, with the cell changed; the caller writes it back.
bool ChooseVideoSource(TPreviewCell& cell, int32_t currentChannel, bool hasCamera, const TMultiLangInfo* language,
                       QWidget* parent);

}  // namespace orvel::viewer
