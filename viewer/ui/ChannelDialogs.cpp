/*
 * Builds the fine tuning, memory channel, FM preset and video source dialogs on top of their
 * models. Each free function creates a model, returns early when the model says there is nothing
 * to show, and runs the dialog modally. The model is written to only on OK, through Accept, Store
 * or Result; fine tuning also calls Cancel on any other close. A null language leaves the dialog
 * font as it is and gives buttons no hint; all text passes through LanguageText with its key and
 * English text.
 */
#include "viewer/ui/ChannelDialogs.h"

#include "shared/MultiLangInfo.h"
#include "viewer/channels/ChannelInfo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel::viewer {

namespace {

// A floor on the language font size: a language size of 4 gives 6 points, while 9 stays 9.
constexpr int kSmallestFontPoints = 6;

// The language's font size for every control of a dialog.
void ApplyLanguageFont(QDialog& dialog, const TMultiLangInfo* language) {
  // With no language the dialog keeps its inherited font.
  if (!language) return;
  QFont font = dialog.font();
  font.setPointSize(std::max(language->LanguageFontSize(), kSmallestFontPoints));
  dialog.setFont(font);
}

// A button with the language's caption and hint.
QPushButton* Button(QWidget* parent, const TMultiLangInfo* language, const char* key, const char* english) {
  auto* button = new QPushButton(LanguageText(language, key, english), parent);
  // The hint comes from the caption lookup for the same key as the button text.
  if (language) button->setToolTip(language->LookupCaption(QString::fromLatin1(key)).hint);
  return button;
}

// OK and Cancel at the bottom right.
QHBoxLayout* OkCancel(QDialog& dialog, const TMultiLangInfo* language, QPushButton*& ok, QPushButton*& cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  ok = Button(&dialog, language, "OK", "OK");
  cancel = Button(&dialog, language, "Cancel", "Cancel");
  // As the default button, OK takes Enter anywhere in the dialog.
  ok->setDefault(true);
  row->addWidget(ok);
  row->addWidget(cancel);
  // accept and reject end exec with Accepted or Rejected, and the callers branch on that result.
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  return row;
}

QSpinBox* SlotSpin(QWidget* parent, int maximum, int value) {
  auto* spin = new QSpinBox(parent);
  // QSpinBox clamps into the range, so a start value of 0 shows 1 and a value above maximum shows
  // maximum.
  spin->setRange(1, maximum);
  spin->setValue(value);
  return spin;
}

}  // namespace

// ---------------------------------------------------------------- fine tuning

TDialogFineTune::TDialogFineTune(FineTuneModel& model, const TMultiLangInfo* language, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(LanguageText(language, "Tuning", "Tuning"));
  ApplyLanguageFont(*this, language);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addStretch();
  LabelFrequency = new QLabel(model_.Text(), this);
  LabelFrequency->setObjectName(QStringLiteral("LabelFrequency"));
  top->addWidget(LabelFrequency);
  top->addWidget(new QLabel(QStringLiteral("MHz"), this));
  top->addStretch();
  layout->addLayout(top);
  TrackBarTuning = new QSlider(Qt::Horizontal, this);
  TrackBarTuning->setObjectName(QStringLiteral("TrackBarTuning"));
  // The slider runs symmetrically around 0, the table frequency position.
  TrackBarTuning->setRange(-FineTuneModel::kSliderLimit, FineTuneModel::kSliderLimit);
  TrackBarTuning->setMinimumWidth(300);
  TrackBarTuning->setValue(model_.SliderStart());
  layout->addWidget(TrackBarTuning);
  auto* buttons = OkCancel(*this, language, BitBtnOK, BitBtnCancel);
  BitBtnDefault = Button(this, language, "Default", "Default");
  // Inserted before the stretch, so Default sits at the left while OK and Cancel stay at the
  // right.
  buttons->insertWidget(0, BitBtnDefault);
  layout->addLayout(buttons);
  // Connected after the start position is set: opening tunes nothing.
  connect(TrackBarTuning, &QSlider::valueChanged, this, [this](int position) {
    model_.MoveSlider(position);
    LabelFrequency->setText(model_.Text());
    // repaint draws at once, so the label keeps up while the slider is being dragged.
    LabelFrequency->repaint();
  });
  connect(BitBtnDefault, &QPushButton::clicked, this, [this] {
    // Position 0 tunes the table frequency, even when the slider is there already.
    if (TrackBarTuning->value() == 0) model_.MoveSlider(0);
    // From any other position this emits valueChanged, and the handler above tunes. QSlider emits
    // nothing when the value does not change.
    TrackBarTuning->setValue(0);
    // Needed for the case where no signal fired and the handler did not refresh the label.
    LabelFrequency->setText(model_.Text());
  });
}

bool FineTune(QWidget* owner, int32_t& frequency, int32_t defaultFrequency, TunerControl* tuner,
              const TMultiLangInfo* language) {
  FineTuneModel model(frequency, defaultFrequency, tuner);
  // No dialog is shown, and frequency is left untouched.
  if (!model.CanShow()) return false;
  TDialogFineTune dialog(model, language, owner);
  // Any close other than OK, including the window's close button, counts as cancel.
  if (dialog.exec() != QDialog::Accepted) {
    model.Cancel();
    return false;
  }
  // frequency is overwritten only on this path.
  frequency = model.Accept();
  return true;
}

// ---------------------------------------------------------------- memory channel

TFormAddMemoryChannel::TFormAddMemoryChannel(MemoryChannelModel& model, const TMultiLangInfo* language,
                                             QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(LanguageText(language, "FMAddChannel", "Memory Channel"));
  ApplyLanguageFont(*this, language);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // Read once; the label does not follow later channel changes.
  LabelChannel = new QLabel(QString::number(model.Channel()), this);
  form->addRow(LanguageText(language, "Channel", "Channel"), LabelChannel);
  SpinEditSlot = SlotSpin(this, kMemoryChannelCount, model.FirstFreeSlot());
  form->addRow(LanguageText(language, "FMMemoChannel", "Memo to channel:"), SpinEditSlot);
  EditName = new QLineEdit(this);
  form->addRow(LanguageText(language, "FMChannelName", "Channel Name"), EditName);
  layout->addLayout(form);
  layout->addLayout(OkCancel(*this, language, BitBtnOK, BitBtnCancel));
}

void MemoChannel(TChannelInfo& channels, const TMultiLangInfo* language, QWidget* parent) {
  MemoryChannelModel model(channels);
  TFormAddMemoryChannel dialog(model, language, parent);
  // The dialog is still alive here, so its spin box and line edit are read after exec. The name is
  // passed exactly as typed, even when empty.
  if (dialog.exec() == QDialog::Accepted) model.Store(dialog.SpinEditSlot->value(), dialog.EditName->text());
}

// ---------------------------------------------------------------- FM preset

TFormAddFMFrequency::TFormAddFMFrequency(FMPresetModel& model, const TMultiLangInfo* language, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(LanguageText(language, "FMAddChannel", "FM Channel"));
  ApplyLanguageFont(*this, language);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  LabelFrequency = new QLabel(model.Text(), this);
  top->addWidget(LabelFrequency);
  top->addWidget(new QLabel(QStringLiteral("MHz"), this));
  top->addStretch();
  layout->addLayout(top);
  auto* form = new QFormLayout;
  SpinEditPreset = SlotSpin(this, kFMChannelCount, model.FirstFreePreset());
  form->addRow(LanguageText(language, "FMMemoChannel", "Memo to channel:"), SpinEditPreset);
  EditName = new QLineEdit(this);
  form->addRow(LanguageText(language, "FMChannelName", "Channel Name"), EditName);
  layout->addLayout(form);
  layout->addLayout(OkCancel(*this, language, BitBtnOK, BitBtnCancel));
}

void MemoFM(TChannelInfo& channels, int32_t frequency, const TMultiLangInfo* language, QWidget* parent) {
  FMPresetModel model(channels, frequency);
  // No dialog is shown, and the store is untouched.
  if (!model.CanShow()) return;
  TFormAddFMFrequency dialog(model, language, parent);
  if (dialog.exec() == QDialog::Accepted) model.Store(dialog.SpinEditPreset->value(), dialog.EditName->text());
}

// ---------------------------------------------------------------- video source

TFormVideoSource::TFormVideoSource(VideoSourceModel& model, const TMultiLangInfo* language, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(LanguageText(language, "MapSource", "Video Source"));
  ApplyLanguageFont(*this, language);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  ComboBoxSource = new QComboBox(this);
  // Rows are added in the order of Items, so a combo index is also the model's row for Select and
  // Selected.
  for (const VideoSourceModel::Item& item : model_.Items())
    ComboBoxSource->addItem(LanguageText(language, item.key, item.english));
  // Set before the handler is connected, so building the dialog calls no Select.
  ComboBoxSource->setCurrentIndex(model_.Selected());
  form->addRow(LanguageText(language, "MapSource", "Video Source"), ComboBoxSource);
  LabelChannel = new QLabel(LanguageText(language, "Channel", "Channel:"), this);
  SpinEditChannel = SlotSpin(this, kTVChannelCount, model_.ChannelNumber());
  form->addRow(LabelChannel, SpinEditChannel);
  layout->addLayout(form);
  layout->addLayout(OkCancel(*this, language, BitBtnOK, BitBtnCancel));
  connect(ComboBoxSource, &QComboBox::currentIndexChanged, this, [this](int row) {
    model_.Select(row);
    Follow();
  });
  // Channel changes go straight into the model, but the cell changes only when OK reads Result.
  connect(SpinEditChannel, &QSpinBox::valueChanged, this, [this](int n) { model_.SetChannelNumber(n); });
  // The handler has not run yet, so this call matches the enabled state to the starting selection.
  Follow();
}

void TFormVideoSource::Follow() {
  LabelChannel->setEnabled(model_.ChannelEnabled());
  SpinEditChannel->setEnabled(model_.ChannelEnabled());
}

bool ChooseVideoSource(TPreviewCell& cell, int32_t currentChannel, bool hasCamera, const TMultiLangInfo* language,
                       QWidget* parent) {
  VideoSourceModel model(cell, currentChannel, hasCamera);
  TFormVideoSource dialog(model, language, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The cell is replaced only on OK; on any other close it keeps its old value.
  cell = model.Result();
  return true;
}

}  // namespace orvel::viewer
