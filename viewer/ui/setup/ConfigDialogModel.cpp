/*
 * Holds the setup dialog's editable values and works out what the dialog shows, from the channel
 * store, main settings, capture settings, mixer, engine and language source it is given. Open runs
 * first. It seeds the grids with the current channel and copies the channel tables and preview
 * cells as backups. It then loads the FM or the TV values, by mode, and keeps them as atOpen_.
 * Drop-down lists are built on demand from the engine and the recording formats. Enabling derives
 * which controls are live from the current values, and picture, preview cell and language changes
 * go straight to their owners.
 */
#include "viewer/ui/setup/ConfigDialogModel.h"

#include "shared/MultiLangInfo.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/channels/VideoStandards.h"
#include "viewer/core/MainInfo.h"
#include "viewer/engine/graph/ControlInterfaces.h"
#include "shared/recording/RecordingFormats.h"

#include <QRegularExpression>

#include <algorithm>

namespace orvel::viewer {

namespace {

// The prefix of the engine's sound format names that the lists leave out.
const QString kAudioFormatPrefix = QStringLiteral("Major Type: Audio - Sub Type: PCM Format: ");
// Preview buttons are numbered row by row in a grid this wide; button 7 is column 2, row 2.
constexpr int kPreviewColumns = 5;
// The sound of a card's own audio pin, which has no format list.
constexpr int kChipSoundRate = 48000;
constexpr int kChipSoundChannels = 2;

// Reads by explicit length, so the view needs no terminating zero.
QString Text(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

}  // namespace

ConfigDialogModel::ConfigDialogModel(Dependencies d, bool fmMode)
    : d_(std::move(d)), fmMode_(fmMode), grids_(*d_.channels, *d_.engine, d_.hooks) {}

bool ConfigDialogModel::PageVisible(ConfigPage page) const {
  // FM mode shows only the FM page. Otherwise the tuner and preview pages need both a tuner in the
  // engine and the tuner as input source.
  if (fmMode_) return page == ConfigPage::FM;
  const bool tuner = d_.engine->HasTuner() && d_.channels->InputSource == kInputTuner;
  switch (page) {
    case ConfigPage::TVTuner:
    case ConfigPage::Preview: return tuner;
    case ConfigPage::FM: return false;
    default: return true;
  }
}

ConfigPage ConfigDialogModel::FirstPage() const {
  if (fmMode_) return ConfigPage::FM;
  return PageVisible(ConfigPage::TVTuner) ? ConfigPage::TVTuner : ConfigPage::Capture;
}

void ConfigDialogModel::Open() {
  grids_.Start(d_.channels->CurrentChannel());
  if (fmMode_) {
    // These copies are taken before any grid edit changes the store in place; FM mode backs up
    // only the FM table and its frequency.
    fm_ = d_.channels->FM;
    fmFrequencyAtOpen_ = d_.engine->FMFrequency();
  } else {
    antenna_ = d_.channels->Antenna;
    cable_ = d_.channels->Cable;
    memory_ = d_.channels->Memory;
    cells_ = d_.preview->CustomCells;
  }
  if (fmMode_)
    LoadFM();
  else
    LoadTV();
  // This has to follow loading, because the cable option comes from the loaded group.
  grids_.SetCableOption(values_.cableOption);
  // Keeps the values as loaded, before any edit.
  atOpen_ = values_;
}

// The sound choices are shared by both modes: the FM page shows the same
// stored source, format and file format.
void ConfigDialogModel::LoadFM() {
  const StoredCaptureSettings s = d_.capture->CaptureSettings();
  values_.waveFolder = d_.main->AudioFolder;
  values_.audioSource = NonNegative(s.AudioInputIndex);
  values_.audioFormat = NonNegative(s.AudioFormatIndex);
  values_.audioFileFormat = s.AudioFileFormat;
  values_.audioOption = s.AudioOption;
  values_.audioDevice = NonNegative(s.AudioDeviceIndex);
  values_.recordingLevel = d_.mixer->RecordLevel();
}

void ConfigDialogModel::LoadTV() {
  const TChannelInfo& c = *d_.channels;
  const TMainInfo& m = *d_.main;
  const StoredCaptureSettings s = d_.capture->CaptureSettings();
  ConfigValues& v = values_;
  v.memoryGroup = c.Group == kGroupMemory;
  v.cableOption = c.Group == kGroupCable;
  v.customize = d_.preview->Customize != 0;
  // The stored dimension carries an offset and becomes a position from 0 to 3; an out-of-range
  // value goes to the nearest end.
  v.dimensionPosition = std::clamp(d_.preview->Dimension - kDimensionOffset, 0, 3);
  v.interval = std::clamp(d_.preview->Interval, 2, 20);
  v.videoDevice = NonNegative(s.VideoDeviceIndex);
  // Clamped to the list for the card family, so a stored RGB24 (index 2) on a card that lacks it
  // becomes YUY2.
  v.inputFormat = std::clamp(s.ColorFormat, 0, int(InputFormats().size()) - 1);
  v.profile = s.CaptureFormat;
  v.audioFileFormat = s.AudioFileFormat;
  v.sizeText = QString::fromStdString(FrameSizeText({s.CaptureWidth, s.CaptureHeight}));
  v.bitRate = std::clamp(s.BitRate, kMinBitRateKbps, kMaxBitRateKbps);
  v.quality = s.CaptureQuality;
  // Frame rate codes start at 1 and positions at 0, so code 1 is position 0.
  v.frameRatePosition = std::clamp(s.FrameRate - 1, 0, kFrameRateCodeCount - 1);
  v.dateTimeFileName = s.DateTimeFileName;
  v.baseFileName = s.BaseFileName;
  v.captureFolder = m.VideoFolder;
  v.timeLimitEnabled = s.TimeLimitEnabled;
  v.timeLimit = std::clamp(s.TimeLimit, kMinTimeLimitSeconds, kMaxTimeLimitSeconds);
  // Without engine audio the option becomes NoAudio, whatever is stored.
  v.audioOption = d_.engine->HasAudio() ? s.AudioOption : int(AudioOption::NoAudio);
  v.audioDevice = NonNegative(s.AudioDeviceIndex);
  v.audioSource = NonNegative(s.AudioInputIndex);
  v.audioFormat = NonNegative(s.AudioFormatIndex);
  v.recordingLevel = d_.mixer->RecordLevel();
  v.compositeStandard = c.CompositeStandard;
  v.svideoStandard = c.SVideoStandard;
  v.alwaysOnTop = m.AlwaysOnTop;
  v.highQualityPreview = s.HighQualityPreview;
  v.noOverlay = m.NoOverlay;
  // Without the hook the aspect mode is 0.
  v.aspectMode = d_.hooks.aspectMode ? d_.hooks.aspectMode() : 0;
  v.mpeg4Codec = m.MPEG4Codec;
  v.pictureInPicture = m.PictureInPicture;
  v.saveTimeShift = s.SaveTimeShift;
  v.waveFolder = m.AudioFolder;
}

ConfigEnabling ConfigDialogModel::Enabling() const {
  ConfigEnabling e;
  const CaptureFormatInfo& f = CaptureFormatInfoOf(values_.profile);
  e.size = f.sizeEditable;
  e.bitRate = f.bitRateEditable;
  e.quality = f.qualityEditable;
  e.frameRate = f.frameRateEditable;
  e.audioFormatList = !d_.engine->AudioFromChip();
  e.audioOptionList = d_.engine->HasAudio();
  const auto sharpness = d_.engine->PictureRange(int(PictureProperty::Sharpness));
  // Sharpness is live only when the engine reports a non-empty range.
  e.sharpness = sharpness && !sharpness->Empty();
  e.cableOption = !values_.memoryGroup;
  const int dimension = values_.dimensionPosition + kDimensionOffset;
  for (int n = 1; n <= kPreviewButtonCount; ++n) {
    const int column = (n - 1) % kPreviewColumns + 1;
    const int row = (n - 1) / kPreviewColumns + 1;
    // A button is live only with customize on and its cell inside the dimension square. With
    // dimension 3, button 8 (column 3, row 2) is live and button 9 (column 4) is not.
    e.previewButtons[std::size_t(n - 1)] = values_.customize && column <= dimension && row <= dimension;
  }
  return e;
}

QStringList ConfigDialogModel::InputFormats() const {
  QStringList formats{QStringLiteral("UYVY"), QStringLiteral("YUY2")};
  const auto family = d_.main->CardFamily;
  // The two named card families get no RGB24.
  if (family != CardFamilyCode::Empia2800 && family != CardFamilyCode::Empia28xx) formats << QStringLiteral("RGB24");
  return formats;
}

QStringList ConfigDialogModel::Profiles() {
  QStringList names;
  for (int i = 0; i < kCaptureFormatCount; ++i) names << Text(CaptureFormatInfoOf(i).name);
  return names;
}

QStringList ConfigDialogModel::Sizes() const {
  QStringList sizes;
  // Only Empia2800 has its own size list; every other family, Empia28xx included, uses the
  // standard one.
  const CardSizes card = d_.main->CardFamily == CardFamilyCode::Empia2800 ? CardSizes::Empia2800 : CardSizes::Standard;
  for (const FrameSize& s : OfferedSizes(values_.profile, card))
    sizes << QString::fromStdString(FrameSizeText(s));
  return sizes;
}

QStringList ConfigDialogModel::AudioFormats() const {
  QStringList names;
  // name is a copy, so remove() strips the prefix without touching the engine's list.
  for (QString name : d_.engine->AudioFormats()) names << name.remove(kAudioFormatPrefix);
  return names;
}

QStringList ConfigDialogModel::AudioOptions() const {
  // Without audio only the NoAudio name is offered; otherwise the first three option names are.
  if (!d_.engine->HasAudio()) return {Text(AudioOptionName(int(AudioOption::NoAudio)))};
  QStringList names;
  for (int i = 0; i < 3; ++i) names << Text(AudioOptionName(i));
  return names;
}

QStringList ConfigDialogModel::Languages() const { return d_.language ? d_.language->LanguageNames() : QStringList(); }

QString ConfigDialogModel::CurrentLanguage() const { return d_.language ? d_.language->CurrentName() : QString(); }

QString ConfigDialogModel::RecordedSound(int profile, int audioOption, int audioFileFormat, int audioFormat) const {
  if (audioOption == int(AudioOption::NoAudio)) return QStringLiteral("No sound");
  // The engine names its sound formats "Audio PCM 48000 Hz 2 ch".
  static const QRegularExpression kRate(QStringLiteral("(\\d+) Hz"));
  static const QRegularExpression kChannels(QStringLiteral("(\\d+) ch"));
  // The chip's own sound is assumed unless a listed format is chosen; a name lacking either figure
  // keeps that default. For example, "PCM 44100 Hz 1 ch" gives 44100 and 1.
  int rate = kChipSoundRate;
  int channels = kChipSoundChannels;
  const QStringList formats = AudioFormats();
  if (!d_.engine->AudioFromChip() && audioFormat >= 0 && audioFormat < formats.size()) {
    if (const auto match = kRate.match(formats[audioFormat]); match.hasMatch()) rate = match.captured(1).toInt();
    if (const auto match = kChannels.match(formats[audioFormat]); match.hasMatch())
      channels = match.captured(1).toInt();
  }
  const RecordingKind kind = RecordingKindOf(false, false, audioOption, audioFileFormat, profile);
  return Text(RecordedSoundText(RecordedSoundOf(kind, profile, rate, channels)));
}

void ConfigDialogModel::ChooseProfile(int profile) {
  if (profile < 0 || profile >= kCaptureFormatCount) return;
  const CaptureFormatInfo& f = CaptureFormatInfoOf(profile);
  values_.profile = profile;
  values_.sizeText = QString::fromStdString(FrameSizeText(f.presetSize));
  // A profile with no bit-rate preset keeps the current bit rate; size, quality and frame rate
  // always take the preset.
  values_.bitRate = f.bitRatePreset > 0 ? f.bitRatePreset : values_.bitRate;
  values_.quality = int(f.qualityPreset);
  values_.frameRatePosition = f.frameRateCodePreset - 1;
}

void ConfigDialogModel::PreviewButtonClicked(int button) {
  // Enabling is checked again here, so a disabled button does nothing.
  if (button < 1 || button > kPreviewButtonCount || !Enabling().previewButtons[std::size_t(button - 1)]) return;
  if (!d_.hooks.chooseCellSource) return;
  const int column = (button - 1) % kPreviewColumns + 1;
  const int row = (button - 1) / kPreviewColumns + 1;
  // CustomCells is indexed [column][row] from 1. The hook edits a copy, which is written back only
  // when the hook reports a choice.
  TPreviewCell cell = d_.preview->CustomCells[std::size_t(column)][std::size_t(row)];
  if (d_.hooks.chooseCellSource(cell)) d_.preview->CustomCells[std::size_t(column)][std::size_t(row)] = cell;
}

std::optional<PictureBarRange> ConfigDialogModel::PictureRange(int property) const {
  return d_.engine->PictureRange(property);
}

int ConfigDialogModel::PictureValue(int property) const { return d_.engine->PictureValue(property); }

void ConfigDialogModel::SetPictureValue(int property, int value) { d_.engine->SetPictureValue(property, value); }

void ConfigDialogModel::DefaultPicture() {
  // Properties 0 to 4; any without a range is skipped.
  for (int p = 0; p < 5; ++p)
    if (const auto range = d_.engine->PictureRange(p)) d_.engine->SetPictureValue(p, range->defaultValue);
}

void ConfigDialogModel::ChooseLanguage(const QString& name) {
  // Empty names and the current name do nothing, so languageChanged fires only on a real switch.
  if (!d_.language || name.isEmpty() || name == d_.language->CurrentName()) return;
  d_.language->SelectLanguage(name);
  if (d_.hooks.languageChanged) d_.hooks.languageChanged();
}

void ConfigDialogModel::Help() {
  if (d_.hooks.help) d_.hooks.help();
}

}  // namespace orvel::viewer
