/*
 * Builds the six-page setup dialog and binds its widgets to a ConfigDialogModel, which holds the
 * values and does the work. The constructor builds the pages, hooks the model's grid callbacks,
 * hides the pages the model rules out, fills every control from the model's values, applies the
 * captions and wires the encoding speed measurement. Controls are read back into the model only by
 * Collect when OK is clicked, just before the model's Ok; Cancel calls the model's Cancel alone.
 * The loading_ flag marks stretches where controls are filled by code, during which no measurement
 * starts. Captions are registered as setters and re-applied from the language tables, falling back
 * to English.
 */
#include "viewer/ui/setup/ConfigForm.h"
#include "viewer/ui/setup/EncodingSpeedLabel.h"

#include "shared/MultiLangInfo.h"
#include "shared/recording/RecordingFormats.h"
#include "viewer/channels/ChannelRecords.h"
#include "viewer/ui/setup/GridCellEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel::viewer {

namespace {

// Tab captions by page; "FM" is never translated.
const char* const kPageKeys[kConfigPageCount] = {"TVTuner", "Preview", "Capture", "Video", nullptr, "Other"};
// The English tab captions, used when a key has no translation and always for the FM tab, whose
// key is null.
const char* const kPageEnglish[kConfigPageCount] = {"TV Tuner", "Preview", "Capture", "Video", "FM", "Other"};

// Clamps into -1..count-1: position 7 in a three-item box selects the last item, and an empty box
// gets -1, nothing selected.
void Select(QComboBox* box, int index) { box->setCurrentIndex(std::clamp(index, -1, box->count() - 1)); }

}  // namespace

// Tab visibility and the grid callbacks are set before LoadControls, since it ends with
// RefreshGrids; the first page is shown last.
TFormConfig::TFormConfig(ConfigDialogModel& model, const TMultiLangInfo* language, QWidget* parent)
    : QDialog(parent), model_(model), language_(language) {
  setObjectName(QStringLiteral("FormConfig"));
  setModal(true);
  pages_ = new QTabWidget;
  pages_->setObjectName(QStringLiteral("PageControl"));
  pageWidgets_ = {BuildTVTunerPage(), BuildPreviewPage(), BuildCapturePage(),
                  BuildVideoPage(),   BuildFMPage(),      BuildOtherPage()};
  for (int p = 0; p < kConfigPageCount; ++p) pages_->addTab(pageWidgets_[std::size_t(p)], QString());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_, 1);
  layout->addWidget(BuildButtonRow());
  resize(640, 620);

  // The model's grids call back here to repaint the tables and the scan buttons whenever their
  // rows or scan state change.
  model_.Grids().OnRowsChanged = [this] { RefreshGrids(); };
  model_.Grids().OnScanStateChanged = [this] { RefreshScanState(); };
  for (int p = 0; p < kConfigPageCount; ++p) pages_->setTabVisible(p, model_.PageVisible(ConfigPage(p)));
  LoadControls();
  ApplyCaptions();
  ConnectEncodingSpeed();
  ShowPage(model_.FirstPage());
}

// Registers a setter that ApplyCaptions calls with the translated caption and hint, or with the
// English text and no hint.
void TFormConfig::Caption(const char* key, QString english, std::function<void(const QString&, const QString&)> set) {
  captions_.push_back({key, std::move(english), std::move(set)});
}

void TFormConfig::CaptionButton(QPushButton* button, const char* key, const QString& english) {
  Caption(key, english, [button](const QString& caption, const QString& hint) {
    button->setText(caption);
    button->setToolTip(hint);
  });
}

void TFormConfig::ApplyCaptions() {
  setWindowTitle(LanguageText(language_, "Setup", "Setup"));
  QFont f = font();
  // The language's font size applies only while a language is current; otherwise 8 points.
  f.setPointSize(language_ && !language_->CurrentName().isEmpty() ? language_->LanguageFontSize() : 8);
  setFont(f);
  for (const CaptionEntry& e : captions_) {
    // An entry whose translated caption is empty gets its English text and an empty hint.
    const LanguageCaption c = language_ ? language_->LookupCaption(QString::fromLatin1(e.key)) : LanguageCaption{};
    const bool has = !c.caption.isEmpty();
    e.set(has ? c.caption : e.english, has ? c.hint : QString());
  }
  for (int p = 0; p < kConfigPageCount; ++p)
    pages_->setTabText(p, kPageKeys[p] ? LanguageText(language_, kPageKeys[p], kPageEnglish[p])
                                       : QString::fromLatin1(kPageEnglish[p]));
  // Grid headers are looked up by key with an empty English fallback.
  for (auto [grid, kind] : {std::pair{tvGrid_, ConfigGrid::TV}, std::pair{memoryGrid_, ConfigGrid::Memory},
                            std::pair{fmGrid_, ConfigGrid::FM}}) {
    QStringList headers;
    for (const QString& key : ConfigChannelGrids::HeaderKeys(kind)) headers << LanguageText(language_, key.toLatin1().constData(), QString());
    grid->setHorizontalHeaderLabels(headers);
  }
  if (language_) {
    // findText gives -1 when the current language is not listed, which leaves the box with nothing
    // selected.
    language_Box_->setCurrentIndex(int(language_Box_->findText(language_->CurrentName())));
  }
}

void TFormConfig::ShowPage(ConfigPage page) { pages_->setCurrentIndex(int(page)); }

// The box is set first, then the model presets its values, then the size list and presets are
// filled from those values.
void TFormConfig::SelectProfile(int profile) {
  profile_->setCurrentIndex(profile);
  model_.ChooseProfile(profile);
  RefreshProfileControls();
}

// A name not in the list is ignored, and neither the box nor the model changes.
void TFormConfig::SelectLanguage(const QString& name) {
  const int index = int(language_Box_->findText(name));
  if (index < 0) return;
  language_Box_->setCurrentIndex(index);
  model_.ChooseLanguage(name);
}

// The lists are appended to, not cleared, so this runs once, from the constructor; loading_ stays
// set while the controls are filled, so their signals start no measurement.
void TFormConfig::LoadControls() {
  loading_ = true;
  const ConfigValues& v = model_.Values();
  normal_->setChecked(!v.memoryGroup);
  memory_->setChecked(v.memoryGroup);
  cableOption_->setCurrentIndex(v.cableOption ? 1 : 0);
  standardLayout_->setChecked(!v.customize);
  customize_->setChecked(v.customize);
  dimension_->setCurrentIndex(v.dimensionPosition);
  interval_->setValue(v.interval);
  LoadCaptureControls();
  // Five picture bars, properties 0..4; a bar keeps its own range when the model gives none for
  // its property.
  for (int p = 0; p < 5; ++p) {
    QSlider* bar = picture_[std::size_t(p)];
    if (const auto range = model_.PictureRange(p)) bar->setRange(range->minimum, range->maximum);
    bar->setValue(model_.PictureValue(p));
  }
  Select(compositeStandard_, v.compositeStandard);
  Select(svideoStandard_, v.svideoStandard);
  alwaysOnTop_->setChecked(v.alwaysOnTop);
  highQuality_->setChecked(v.highQualityPreview);
  noOverlay_->setChecked(v.noOverlay);
  Select(aspect_, v.aspectMode);
  // The aspect choice belongs to the window mode.
  const bool full = parentWidget() && parentWidget()->isFullScreen();
  aspect_->setVisible(!full);
  aspectLabel_->setVisible(!full);
  waveFolder_->setText(v.waveFolder);
  Select(fmOutput_, v.audioFileFormat);
  fmLevel_->setValue(v.recordingLevel);
  language_Box_->addItems(model_.Languages());
  language_Box_->setCurrentIndex(int(language_Box_->findText(model_.CurrentLanguage())));
  Select(codec_, v.mpeg4Codec);
  pip_->setChecked(v.pictureInPicture);
  saveTimeShift_->setChecked(v.saveTimeShift);
  loading_ = false;
  RefreshGrids();
  RefreshEnabling();
}

void TFormConfig::LoadCaptureControls() {
  const ConfigValues& v = model_.Values();
  videoDevice_->addItems(model_.VideoDevicesList());
  Select(videoDevice_, v.videoDevice);
  inputFormat_->addItems(model_.InputFormats());
  Select(inputFormat_, v.inputFormat);
  profile_->addItems(ConfigDialogModel::Profiles());
  Select(profile_, v.profile);
  Select(audioFileFormat_, v.audioFileFormat);
  RefreshProfileControls();
  dateTimeName_->setChecked(v.dateTimeFileName);
  userName_->setChecked(!v.dateTimeFileName);
  baseName_->setText(v.baseFileName);
  folder_->setText(v.captureFolder);
  timeLimitEnabled_->setChecked(v.timeLimitEnabled);
  timeLimit_->setValue(v.timeLimit);
  audioOption_->addItems(model_.AudioOptions());
  // When the options list holds a single item, its position 0 is selected whatever the stored
  // option is.
  Select(audioOption_, model_.AudioOptions().size() == 1 ? 0 : v.audioOption);
  audioDevice_->addItems(model_.AudioDevicesList());
  Select(audioDevice_, v.audioDevice);
  // The capture and FM pages each get a source and a format box filled from the same list and
  // value; Collect reads the pair that matches the mode.
  for (QComboBox* box : {audioSource_, fmAudioSource_}) {
    box->addItems(model_.AudioInputsList());
    Select(box, v.audioSource);
  }
  for (QComboBox* box : {audioFormat_, fmAudioFormat_}) {
    box->addItems(model_.AudioFormats());
    Select(box, v.audioFormat);
  }
  recordingLevel_->setValue(v.recordingLevel);
  ShowRecordedSound();
}

// The size list and the preset values of the chosen profile.
void TFormConfig::RefreshProfileControls() {
  const ConfigValues& v = model_.Values();
  // The previous flag is restored rather than cleared, so a call from LoadCaptureControls stays in
  // loading state to its end.
  const bool was = loading_;
  loading_ = true;
  size_->clear();
  size_->addItems(model_.Sizes());
  // A stored size not in the profile's list is added, so a typed size survives the refill.
  if (size_->findText(v.sizeText) < 0) size_->addItem(v.sizeText);
  size_->setCurrentText(v.sizeText);
  bitRate_->setValue(v.bitRate);
  Select(quality_, v.quality);
  Select(frameRate_, v.frameRatePosition);
  loading_ = was;
  RefreshEnabling();
  // The size and presets changed after the profile's own signal.
  MeasureEncodingSpeed();
}

void TFormConfig::ShowRecordedSound() {
  // Alone, "Disable Audio" is the list's only item.
  const int option = audioOption_->count() == 1 ? int(AudioOption::NoAudio) : audioOption_->currentIndex();
  recordedSound_->setText(model_.RecordedSound(profile_->currentIndex(), option, audioFileFormat_->currentIndex(),
                                               audioFormat_->currentIndex()));
}

// The grid and button visibility follow the model's memory group value, which the controls change
// only through Collect.
void TFormConfig::RefreshEnabling() {
  const ConfigEnabling e = model_.Enabling();
  size_->setEnabled(e.size);
  bitRate_->setEnabled(e.bitRate);
  quality_->setEnabled(e.quality);
  frameRate_->setEnabled(e.frameRate);
  audioFormat_->setEnabled(e.audioFormatList);
  fmAudioFormat_->setEnabled(e.audioFormatList);
  audioOption_->setEnabled(e.audioOptionList);
  picture_[4]->setEnabled(e.sharpness);
  pictureLabels_[4]->setEnabled(e.sharpness);
  cableOption_->setEnabled(e.cableOption);
  for (int n = 0; n < kPreviewButtonCount; ++n) sourceButtons_[std::size_t(n)]->setEnabled(e.previewButtons[std::size_t(n)]);
  const bool memory = model_.Values().memoryGroup;
  tvGrid_->setVisible(!memory);
  memoryGrid_->setVisible(memory);
  autoScan_->setVisible(!memory);
  deleteAll_->setVisible(memory);
}

void TFormConfig::RefreshGrids() {
  RefreshEnabling();
  // FM mode fills only the FM grid; otherwise the grid of the current group is filled.
  if (model_.FMMode()) {
    FillGrid(fmGrid_, ConfigGrid::FM);
    return;
  }
  FillGrid(model_.Values().memoryGroup ? memoryGrid_ : tvGrid_,
           model_.Values().memoryGroup ? ConfigGrid::Memory : ConfigGrid::TV);
}

void TFormConfig::FillGrid(QTableWidget* grid, ConfigGrid kind) {
  const ConfigChannelGrids& g = model_.Grids();
  // Only the TV grid highlights a row; grid rows are 1-based in the model and 0-based in the
  // table.
  const int highlighted = kind == ConfigGrid::TV ? g.HighlightedRow() : -1;
  for (int row = 1; row <= ConfigChannelGrids::RowCount(kind); ++row) {
    for (int column = 0; column < ConfigChannelGrids::ColumnCount(kind); ++column) {
      QString text = g.Cell(kind, row, column);
      // The status icons: valid, and 15 pixels on, found.
      if (column == 0 && kind != ConfigGrid::FM)
        text = QString(g.ValidIcon(kind, row) ? QStringLiteral("✔") : QStringLiteral("  ")) +
               (g.FoundIcon(kind, row) ? QStringLiteral(" ◉") : QString());
      auto* item = grid->item(row - 1, column);
      if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row - 1, column, item);
      }
      item->setText(text);
      item->setBackground(row == highlighted ? palette().highlight() : QBrush());
      item->setForeground(row == highlighted ? palette().highlightedText() : QBrush());
    }
  }
  // Scrolls to the row ScrollRowFor gives, not necessarily the highlighted one; nothing scrolls
  // when no row is highlighted.
  if (highlighted > 0) grid->scrollToItem(grid->item(ConfigChannelGrids::ScrollRowFor(highlighted) - 1, 0));
}

// Double-click editors over the cell; each writes back when it closes.
void TFormConfig::GridDoubleClicked(ConfigGrid kind, int row, int column) {
  ConfigChannelGrids& g = model_.Grids();
  QTableWidget* grid = kind == ConfigGrid::TV ? tvGrid_ : kind == ConfigGrid::Memory ? memoryGrid_ : fmGrid_;
  const QString current = g.Cell(kind, row, column);
  // The drop-down starts at the current cell text, or at -1 when the text is not an item, and is
  // returned so a caller can connect more signals.
  const auto dropDown = [&](const QStringList& items, std::function<void(int)> chosen) {
    auto* box = new QComboBox;
    box->addItems(items);
    box->setCurrentIndex(int(items.indexOf(current)));
    GridCellEditor::Open(grid, row - 1, column, box, [box, chosen] { chosen(box->currentIndex()); });
    return box;
  };
  const auto text = [&](std::function<void(const QString&)> written) {
    auto* line = new QLineEdit(current);
    GridCellEditor::Open(grid, row - 1, column, line, [line, written] { written(line->text()); });
  };
  if (kind == ConfigGrid::TV && column == kTVStandard) {
    dropDown(ConfigChannelGrids::Standards(), [&g, row](int standard) { g.SetStandard(row, standard); });
  } else if (kind == ConfigGrid::TV && column == kTVAudioMode) {
    // Each pick asks the tuner at once, so the user hears it; leaving the
    // drop-down keeps the mode only when the tuner took it.
    QComboBox* box = dropDown(g.AudioModes(), [&g, row](int) { g.LeaveAudioMode(row); });
    // highlighted fires as the pointer moves over items, before any choice is made.
    connect(box, &QComboBox::highlighted, this, [&g](int mode) { g.PickAudioMode(mode); });
  } else if (kind == ConfigGrid::TV && column == kTVFrequency) {
    // The frequency column opens no editor; the grids' FineTune handles the row.
    g.FineTune(row);
  } else if (kind == ConfigGrid::Memory && column == kMemSource) {
    dropDown({QStringLiteral("Antenna"), QStringLiteral("Cable")}, [&g, row](int source) { g.SetMemorySource(row, source); });
  } else if (kind == ConfigGrid::Memory && column == kMemMapChannel) {
    auto* spin = new QSpinBox;
    // The mapped channel stays within 1..kTVChannelCount.
    spin->setRange(1, kTVChannelCount);
    spin->setValue(current.toInt());
    GridCellEditor::Open(grid, row - 1, column, spin, [spin, &g, row] { g.SetMemoryChannel(row, spin->value()); });
  } else if (kind == ConfigGrid::FM && column == kFMFrequency) {
    text([&g, row](const QString& t) { g.SetFMFrequencyText(row, t); });
  } else if ((kind == ConfigGrid::TV && column == kTVName) || (kind == ConfigGrid::Memory && column == kMemName) ||
             (kind == ConfigGrid::FM && column == kFMName)) {
    text([&g, kind, row](const QString& t) { g.SetName(kind, row, t); });
  }
}

// Every control is read, whatever page is visible; in FM mode the file format, source, format and
// level come from the FM page's controls. A disabled audio option list leaves the loaded option as
// it was.
void TFormConfig::Collect() {
  ConfigValues& v = model_.Values();
  v.memoryGroup = memory_->isChecked();
  v.cableOption = cableOption_->currentIndex() == 1;
  v.customize = customize_->isChecked();
  v.dimensionPosition = dimension_->currentIndex();
  v.interval = interval_->value();
  v.videoDevice = videoDevice_->currentIndex();
  v.inputFormat = inputFormat_->currentIndex();
  v.profile = profile_->currentIndex();
  v.audioFileFormat = model_.FMMode() ? fmOutput_->currentIndex() : audioFileFormat_->currentIndex();
  v.sizeText = size_->currentText();
  v.bitRate = bitRate_->value();
  v.quality = quality_->currentIndex();
  v.frameRatePosition = frameRate_->currentIndex();
  v.dateTimeFileName = dateTimeName_->isChecked();
  v.baseFileName = baseName_->text();
  v.captureFolder = folder_->text();
  v.timeLimitEnabled = timeLimitEnabled_->isChecked();
  v.timeLimit = timeLimit_->value();
  if (audioOption_->isEnabled()) v.audioOption = audioOption_->currentIndex();
  v.audioDevice = audioDevice_->currentIndex();
  v.audioSource = model_.FMMode() ? fmAudioSource_->currentIndex() : audioSource_->currentIndex();
  v.audioFormat = model_.FMMode() ? fmAudioFormat_->currentIndex() : audioFormat_->currentIndex();
  v.recordingLevel = model_.FMMode() ? fmLevel_->value() : recordingLevel_->value();
  v.compositeStandard = compositeStandard_->currentIndex();
  v.svideoStandard = svideoStandard_->currentIndex();
  v.alwaysOnTop = alwaysOnTop_->isChecked();
  v.highQualityPreview = highQuality_->isChecked();
  v.noOverlay = noOverlay_->isChecked();
  v.aspectMode = aspect_->currentIndex();
  v.mpeg4Codec = codec_->currentIndex();
  v.pictureInPicture = pip_->isChecked();
  v.saveTimeShift = saveTimeShift_->isChecked();
  v.waveFolder = waveFolder_->text();
}

// Measured only while the capture page is shown: the measurement keeps a
// core busy for a moment.
void TFormConfig::ConnectEncodingSpeed() {
  // Without the hook no signal is connected, so nothing is ever measured.
  if (!model_.Hooks().encodingSpeed) return;
  const auto measure = [this] { MeasureEncodingSpeed(); };
  connect(pages_, &QTabWidget::currentChanged, this, measure);
  for (QComboBox* box : {profile_, quality_, frameRate_, audioOption_, audioFileFormat_, codec_})
    connect(box, &QComboBox::currentIndexChanged, this, measure);
  // The size can be typed as well as chosen: its text covers both.
  connect(size_, &QComboBox::currentTextChanged, this, measure);
}

void TFormConfig::MeasureEncodingSpeed() {
  // Skipped while controls are filled by code and whenever a page other than Capture is shown.
  if (!model_.Hooks().encodingSpeed || loading_ || !pages_ || pages_->currentIndex() != int(ConfigPage::Capture))
    return;
  // The model's values change only on OK, so a copy is overlaid with the capture controls as they
  // stand and handed, with the hook, to the request.
  ConfigValues v = model_.Values();
  v.profile = profile_->currentIndex();
  v.audioFileFormat = audioFileFormat_->currentIndex();
  v.sizeText = size_->currentText();
  v.bitRate = bitRate_->value();
  v.quality = quality_->currentIndex();
  v.frameRatePosition = frameRate_->currentIndex();
  if (audioOption_->isEnabled()) v.audioOption = audioOption_->currentIndex();
  v.mpeg4Codec = codec_->currentIndex();
  encodingSpeed_->Request([hook = model_.Hooks().encodingSpeed, v] { return hook(v); });
}

void TFormConfig::OkClicked() {
  // Collect must run first: the model's Ok reads only its values.
  Collect();
  model_.Ok();
  accept();
}

void TFormConfig::CancelClicked() {
  // No Collect here: the model's Cancel puts back its own backups.
  model_.Cancel();
  reject();
}

// Scan progress is passed to the model's grids, which report back through OnRowsChanged and
// OnScanStateChanged.
void TFormConfig::ScanStep(int channel) { model_.Grids().ScanStep(channel); }

void TFormConfig::ScanDone(int32_t currentChannel) { model_.Grids().ScanDone(currentChannel); }

// While a scan runs only Abort and Help remain.
void TFormConfig::RefreshScanState() {
  // While scanning the pages are disabled and only Abort shows among OK, Cancel and Abort; once
  // done the selected 1-based row is selected in the TV table.
  const bool scanning = model_.Grids().ScanRunning();
  pages_->setEnabled(!scanning);
  ok_->setVisible(!scanning);
  cancel_->setVisible(!scanning);
  abort_->setVisible(scanning);
  if (!scanning) tvGrid_->selectRow(model_.Grids().SelectedRow() - 1);
}

}  // namespace orvel::viewer
