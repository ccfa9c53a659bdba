// The six pages of the setup dialog and its button row.
#include "viewer/ui/setup/ConfigForm.h"

#include "shared/recording/RecordingFormats.h"
#include "viewer/ui/setup/EncodingSpeedLabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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

#include <tuple>

namespace orvel::viewer {

namespace {

// Pixel height of every grid row, used as the vertical header's default section size so all three
// channel grids keep the same spacing.
constexpr int kGridRowHeight = 20;
// Top of both recording-level sliders, on the capture page and on the FM page, so each runs from 0
// to 65536.
constexpr int kRecordingLevelMax = 65536;

// Converts as Latin-1 using the view's explicit size, so the text does not need to be
// NUL-terminated.
QString Latin(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

// Row and column counts come from ConfigChannelGrids for the given kind, so the table has its full
// size before it is filled. Selection is one whole row at a time, and cells cannot be edited in
// place.
QTableWidget* MakeGrid(ConfigGrid kind, const char* name) {
  auto* grid = new QTableWidget(ConfigChannelGrids::RowCount(kind), ConfigChannelGrids::ColumnCount(kind));
  grid->setObjectName(QString::fromLatin1(name));
  grid->verticalHeader()->setVisible(false);
  grid->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // With editing off, a double-click reaches the cellDoubleClicked handlers (GridDoubleClicked)
  // instead of opening an inline editor.
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { color: blue; font-weight: bold; }"));
  return grid;
}

// Only the object name is set here; the visible text comes later from CaptionButton.
QPushButton* Button(const char* name) {
  auto* b = new QPushButton;
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

QLabel* Label() { return new QLabel; }

// A red line under a folder field that says, as the folder is typed or
// chosen, why recordings could not be written there; hidden otherwise.
QLabel* FolderNoticeLine(QLineEdit* field, const ConfigDialogModel& model, const char* name) {
  auto* line = new QLabel;
  line->setObjectName(QString::fromLatin1(name));
  line->setWordWrap(true);
  line->setStyleSheet(QStringLiteral("color: #c00000;"));
  line->hide();
  // Runs on every text change, including setText from the browse button or from filling the
  // controls. The line is shown only while the model's FolderNotice is non-empty. The model is
  // captured by reference, so it must outlive this connection.
  QObject::connect(field, &QLineEdit::textChanged, line, [line, &model](const QString& folder) {
    const QString notice = model.FolderNotice(folder);
    line->setText(notice);
    line->setVisible(!notice.isEmpty());
  });
  return line;
}

}  // namespace

// Registers the widget's caption and returns the same widget, so a control can be created and
// captioned in one expression. `if constexpr` picks setTitle for group boxes, because QGroupBox
// has no setText, and setText for every other type. The caption callback's second argument is
// ignored.
template <typename W>
W* TFormConfig::Captioned(W* widget, const char* key, const QString& english) {
  if constexpr (std::is_same_v<W, QGroupBox>) {
    Caption(key, english, [widget](const QString& c, const QString&) { widget->setTitle(c); });
  } else {
    Caption(key, english, [widget](const QString& c, const QString&) { widget->setText(c); });
  }
  return widget;
}

QWidget* TFormConfig::BuildTVTunerPage() {
  auto* page = new QWidget;
  // The group box becomes the parent of the two radio buttons through groupRow, so Qt's
  // auto-exclusive behaviour keeps exactly one of them checked.
  auto* group = Captioned(new QGroupBox, "ChannelGroup", QStringLiteral("Channel group"));
  normal_ = Captioned(new QRadioButton, "NormalGroup", QStringLiteral("Normal"));
  memory_ = Captioned(new QRadioButton, "MemoryGroup", QStringLiteral("Memory"));
  cableOption_ = new QComboBox;
  cableOption_->setObjectName(QStringLiteral("ComboBoxCable"));
  cableOption_->addItems({QStringLiteral("Antenna"), QStringLiteral("Cable")});
  // Each item is captioned by its index, so the order given to addItems matters: item 0 is Antenna
  // and item 1 is Cable.
  Caption("Antenna", QStringLiteral("Antenna"), [this](const QString& c, const QString&) { cableOption_->setItemText(0, c); });
  Caption("Cable", QStringLiteral("Cable"), [this](const QString& c, const QString&) { cableOption_->setItemText(1, c); });
  auto* groupRow = new QHBoxLayout(group);
  groupRow->addWidget(normal_);
  groupRow->addWidget(cableOption_);
  groupRow->addWidget(memory_);
  groupRow->addStretch();
  tvGrid_ = MakeGrid(ConfigGrid::TV, "StringGridTV");
  memoryGrid_ = MakeGrid(ConfigGrid::Memory, "StringGridMemory");
  add_ = Button("BitBtnAdd");
  delete_ = Button("BitBtnDelete");
  deleteAll_ = Button("BitBtnDeleteAll");
  autoScan_ = Button("BitBtnAutoScan");
  CaptionButton(add_, "Add", QStringLiteral("Add"));
  CaptionButton(delete_, "Delete", QStringLiteral("Delete"));
  CaptionButton(deleteAll_, "DeleteAll", QStringLiteral("Delete All"));
  CaptionButton(autoScan_, "AutoScan", QStringLiteral("Auto scan"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {add_, delete_, deleteAll_, autoScan_}) buttons->addWidget(b);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(group);
  layout->addWidget(Captioned(Label(), "ChannelSettingHint", QStringLiteral("Double-click a cell to change it")));
  layout->addWidget(tvGrid_, 1);
  layout->addWidget(memoryGrid_, 1);
  layout->addLayout(buttons);

  // Only normal_ is watched. Checking memory_ unchecks normal_, which also fires this handler with
  // on == false. While loading_ is set, the change comes from code setting the controls, so
  // nothing is written back to the model.
  connect(normal_, &QRadioButton::toggled, this, [this](bool on) {
    if (loading_) return;
    model_.Values().memoryGroup = !on;
    RefreshGrids();
  });
  connect(cableOption_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (loading_) return;
    // Index 1 is Cable. Both the stored values and the grids are told, then the grids are redrawn.
    model_.Values().cableOption = index == 1;
    model_.Grids().SetCableOption(index == 1);
    RefreshGrids();
  });
  const auto bindGrid = [this](QTableWidget* grid, ConfigGrid kind) {
    // Table rows are shifted by one before reaching the model, so table row 0 arrives as row 1.
    // Columns pass through unchanged. Single clicks go straight to the model; double-clicks go
    // through GridDoubleClicked.
    connect(grid, &QTableWidget::cellClicked, this, [this, kind](int r, int c) { model_.Grids().Click(kind, r + 1, c); });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this, kind](int r, int c) { GridDoubleClicked(kind, r + 1, c); });
  };
  bindGrid(tvGrid_, ConfigGrid::TV);
  bindGrid(memoryGrid_, ConfigGrid::Memory);
  // Checked at click time, so Add and Delete act on whichever grid memory_ currently selects.
  const auto shownGrid = [this] { return memory_->isChecked() ? ConfigGrid::Memory : ConfigGrid::TV; };
  connect(add_, &QPushButton::clicked, this, [this, shownGrid] { model_.Grids().Add(shownGrid()); });
  connect(delete_, &QPushButton::clicked, this, [this, shownGrid] { model_.Grids().Delete(shownGrid()); });
  // Delete All and Auto scan pass no grid kind, unlike Add and Delete.
  connect(deleteAll_, &QPushButton::clicked, this, [this] { model_.Grids().DeleteAll(); });
  connect(autoScan_, &QPushButton::clicked, this, [this] { model_.Grids().AutoScan(); });
  return page;
}

QWidget* TFormConfig::BuildPreviewPage() {
  auto* page = new QWidget;
  auto* group = Captioned(new QGroupBox, "Preview", QStringLiteral("Preview"));
  standardLayout_ = Captioned(new QRadioButton, "Standard", QStringLiteral("Standard"));
  customize_ = Captioned(new QRadioButton, "Customize", QStringLiteral("Customize"));
  dimension_ = new QComboBox;
  // The items are "2 x 2" through "5 x 5", so item position = n - 2. The model receives the
  // position, e.g. 1 for "3 x 3", not the dimension.
  for (int n = 2; n <= 5; ++n) dimension_->addItem(QStringLiteral("%1 x %1").arg(n));
  interval_ = new QSpinBox;
  // The mosaic interval is limited to 2..20 seconds.
  interval_->setRange(2, 20);
  // The arrows only: a typed value could leave the range.
  interval_->setKeyboardTracking(false);
  // findChild gets the spin box's own editor. Making it read-only blocks typing, while the arrows
  // still step within the range.
  interval_->findChild<QLineEdit*>()->setReadOnly(true);
  auto* form = new QFormLayout(group);
  auto* modes = new QHBoxLayout;
  modes->addWidget(standardLayout_);
  modes->addWidget(customize_);
  modes->addStretch();
  form->addRow(modes);
  form->addRow(Captioned(Label(), "PreviewDim", QStringLiteral("Dimension")), dimension_);
  auto* intervalRow = new QHBoxLayout;
  intervalRow->addWidget(interval_);
  intervalRow->addWidget(Captioned(Label(), "Second", QStringLiteral("Second")));
  intervalRow->addStretch();
  form->addRow(Captioned(Label(), "PreviewTime", QStringLiteral("Interval")), intervalRow);
  auto* cells = new QGridLayout;
  // Buttons are numbered from 1 and laid out five per row: n = 7 goes to row (6 / 5) = 1, column
  // (6 % 5) = 1. Each is stored at index n - 1, but the model receives the one-based n.
  for (int n = 1; n <= kPreviewButtonCount; ++n) {
    auto* b = new QPushButton(QString::number(n));
    b->setObjectName(QStringLiteral("SpeedButton%1").arg(n));
    b->setFixedSize(48, 36);
    cells->addWidget(b, (n - 1) / 5, (n - 1) % 5);
    sourceButtons_[std::size_t(n - 1)] = b;
    connect(b, &QPushButton::clicked, this, [this, n] { model_.PreviewButtonClicked(n); });
  }
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(group);
  layout->addWidget(Captioned(Label(), "ManualAssignHint", QStringLiteral("Click a cell to choose its video source")));
  layout->addLayout(cells);
  layout->addStretch();
  // The mode and the dimension go to the model first, so that RefreshEnabling works from the new
  // values.
  connect(customize_, &QRadioButton::toggled, this, [this](bool on) {
    model_.SetCustomize(on);
    RefreshEnabling();
  });
  connect(dimension_, &QComboBox::currentIndexChanged, this, [this](int position) {
    model_.SetDimensionPosition(position);
    RefreshEnabling();
  });
  return page;
}

// The capture page's controls, before they are laid out.
void TFormConfig::CreateCaptureControls() {
  // BuildCapturePage calls this before adding any rows, so every member pointer it lays out
  // already exists.
  videoDevice_ = new QComboBox;
  inputFormat_ = new QComboBox;
  profile_ = new QComboBox;
  profile_->setObjectName(QStringLiteral("ComboBoxCaptureFormat"));
  audioFileFormat_ = new QComboBox;
  audioFileFormat_->addItems({QStringLiteral("Wave"), QStringLiteral("MP3")});
  size_ = new QComboBox;
  bitRate_ = new QSpinBox;
  // Bit-rate limits and step come from the recording-format constants, so the spin box only offers
  // steps the model accepts.
  bitRate_->setRange(kMinBitRateKbps, kMaxBitRateKbps);
  bitRate_->setSingleStep(kBitRateStepKbps);
  quality_ = new QComboBox;
  quality_->setObjectName(QStringLiteral("ComboBoxCaptureQuality"));
  // Item q's caption key is kQualityKeys[q], and its English fallback is CaptureQualityName(q).
  // This makes the combo index equal to the quality number.
  static const char* const kQualityKeys[] = {"Fastest", "Faster", "Fast", "Normal", "High", "Higher", "Highest"};
  for (int q = 0; q < kCaptureQualityCount; ++q) {
    quality_->addItem(Latin(CaptureQualityName(q)));
    Caption(kQualityKeys[q], Latin(CaptureQualityName(q)), [this, q](const QString& c, const QString&) { quality_->setItemText(q, c); });
  }
  encodingSpeed_ = new EncodingSpeedLabel;
  using Line = EncodingSpeedLabel::Line;
  // Each of the three speed-label lines gets its own caption. In the Speed and TooSlow lines, %1
  // is later replaced by the measured factor.
  for (auto [key, line, english] : {
           std::tuple{"EncodingSpeed", Line::Speed, "Speed on this computer: %1x real time"},
           std::tuple{"EncodingTooSlow", Line::TooSlow,
                      "Too slow on this computer (%1x real time): recordings drop pictures"},
           std::tuple{"EncodingMeasuring", Line::Measuring, "Measuring the speed..."}})
    Caption(key, QString::fromLatin1(english),
            [this, line](const QString& c, const QString&) { encodingSpeed_->SetLineText(line, c); });
  frameRate_ = new QComboBox;
  // Frame-rate codes start at 1, so code c is item c - 1.
  for (int code = 1; code <= kFrameRateCodeCount; ++code) frameRate_->addItem(Latin(FrameRateName(code)));
  dateTimeName_ = Captioned(new QRadioButton, "DateTimeFormat", QStringLiteral("Use date/time as filename (yyyymmdd_hhmmss.xxx)"));
  userName_ = Captioned(new QRadioButton, "UserFormat", QStringLiteral("User define"));
  baseName_ = new QLineEdit;
  folder_ = new QLineEdit;
  folder_->setObjectName(QStringLiteral("EditCaptureFolder"));
  timeLimitEnabled_ = Captioned(new QCheckBox, "EnableTimeLimit", QStringLiteral("Enable time limit"));
  timeLimit_ = new QSpinBox;
  // The time limit is in seconds, between the recording-format minimum and maximum.
  timeLimit_->setRange(kMinTimeLimitSeconds, kMaxTimeLimitSeconds);
  audioOption_ = new QComboBox;
  // The items are the model's; their captions come from the language.
  static const char* const kOptionKeys[] = {"AudioOption1", "AudioOption2", "AudioOption3"};
  // The items themselves are filled from the model; this only re-captions them. With three items,
  // option o is item o. When the box holds a single item, that item is option 2: o = 2 maps to
  // item 0, while o = 0 and o = 1 map to -2 and -1 and are skipped. Any index past the current
  // count is also skipped.
  for (int o = 0; o < 3; ++o)
    Caption(kOptionKeys[o], Latin(AudioOptionName(o)), [this, o](const QString& c, const QString&) {
      const int item = audioOption_->count() == 1 ? o - 2 : o;  // alone, "Disable Audio" is item 0
      if (item >= 0 && item < audioOption_->count()) audioOption_->setItemText(item, c);
    });
  audioDevice_ = new QComboBox;
  audioSource_ = new QComboBox;
  audioFormat_ = new QComboBox;
  recordedSound_ = Label();
  // The object name lets ShowRecordedSound's label be found by name; its text is set there.
  recordedSound_->setObjectName(QStringLiteral("LabelRecordedSound"));
  // Any choice that changes the file's sound shows it at once.
  for (QComboBox* box : {profile_, audioFileFormat_, audioOption_, audioFormat_})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { ShowRecordedSound(); });
  // The slider runs from 0 to kRecordingLevelMax, the same range the FM level uses.
  recordingLevel_ = new QSlider(Qt::Horizontal);
  recordingLevel_->setRange(0, kRecordingLevelMax);
  // `activated` fires only on user choice. Filling or setting the list in code therefore does not
  // choose a profile. After the model's choice, RefreshProfileControls updates the controls that
  // depend on the profile.
  connect(profile_, &QComboBox::activated, this, [this](int index) {
    model_.ChooseProfile(index);
    RefreshProfileControls();
  });
}

// Builds the controls, then the rows in on-screen order. Rows with an empty label hold the speed
// line, the user-name choice, the folder notice and the time limit under the row above them.
QWidget* TFormConfig::BuildCapturePage() {
  CreateCaptureControls();
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  form->addRow(Captioned(Label(), "VCapDevice", QStringLiteral("Video capture device")), videoDevice_);
  form->addRow(Captioned(Label(), "InputFormat", QStringLiteral("Input format")), inputFormat_);
  auto* profileRow = new QHBoxLayout;
  profileRow->addWidget(profile_, 1);
  profileRow->addWidget(audioFileFormat_);
  form->addRow(Captioned(Label(), "CaptureFormat", QStringLiteral("Capture format:")), profileRow);
  form->addRow(Captioned(Label(), "CaptureSize", QStringLiteral("Capture size:")), size_);
  form->addRow(Captioned(Label(), "BitRate", QStringLiteral("Bit rate (kbps):")), bitRate_);
  form->addRow(Captioned(Label(), "CaptureQuality", QStringLiteral("Capture quality:")), quality_);
  // The speed line sits directly under the quality list, with no caption of its own.
  form->addRow(QString(), encodingSpeed_);
  form->addRow(Captioned(Label(), "FrameRate", QStringLiteral("Frame rate:")), frameRate_);
  form->addRow(Captioned(Label(), "CaptureFilename", QStringLiteral("File name")), dateTimeName_);
  auto* userRow = new QHBoxLayout;
  userRow->addWidget(userName_);
  userRow->addWidget(baseName_, 1);
  form->addRow(QString(), userRow);
  auto* browse = new QPushButton(QStringLiteral("..."));
  connect(browse, &QPushButton::clicked, this, [this] {
    // The folder dialog opens at the folder currently typed. A cancelled dialog returns an empty
    // string and leaves the field as it was. Otherwise setText also refreshes the notice line
    // below.
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), folder_->text());
    if (!chosen.isEmpty()) folder_->setText(chosen);
  });
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folder_, 1);
  folderRow->addWidget(browse);
  form->addRow(Captioned(Label(), "CaptureLocation", QStringLiteral("Capture folder")), folderRow);
  // The notice line under the capture folder field, hidden while the model has nothing to say
  // about the folder.
  form->addRow(QString(), FolderNoticeLine(folder_, model_, "LabelCaptureFolderNotice"));
  auto* limitRow = new QHBoxLayout;
  limitRow->addWidget(timeLimitEnabled_);
  limitRow->addWidget(timeLimit_, 1);
  form->addRow(QString(), limitRow);
  form->addRow(Captioned(Label(), "AudioOption", QStringLiteral("Capture Audio option:")), audioOption_);
  form->addRow(Captioned(Label(), "ACapDevice", QStringLiteral("Audio capture device")), audioDevice_);
  form->addRow(Captioned(Label(), "ACapSource", QStringLiteral("Audio source")), audioSource_);
  form->addRow(Captioned(Label(), "ACapFormat", QStringLiteral("Audio format")), audioFormat_);
  form->addRow(Captioned(Label(), "RecordedSound", QStringLiteral("Sound in the file")), recordedSound_);
  form->addRow(Captioned(Label(), "RecordingLevel", QStringLiteral("Recording level")), recordingLevel_);
  return page;
}

// Slider p is picture property p, in the order brightness, contrast, hue, saturation, sharpness.
// Their ranges are not set here. Each user move goes to the model at once, unless loading_ is set.
QWidget* TFormConfig::BuildVideoPage() {
  auto* page = new QWidget;
  auto* colour = Captioned(new QGroupBox, "Color", QStringLiteral("Color"));
  auto* bars = new QFormLayout(colour);
  static const char* const kKeys[] = {"Brightness", "Contrast", "Hue", "Saturation", "Sharpness"};
  for (int p = 0; p < 5; ++p) {
    picture_[std::size_t(p)] = new QSlider(Qt::Horizontal);
    // The English fallback is the key itself, e.g. "Hue".
    pictureLabels_[std::size_t(p)] = Captioned(Label(), kKeys[p], QString::fromLatin1(kKeys[p]));
    bars->addRow(pictureLabels_[std::size_t(p)], picture_[std::size_t(p)]);
    connect(picture_[std::size_t(p)], &QSlider::valueChanged, this, [this, p](int v) {
      if (!loading_) model_.SetPictureValue(p, v);
    });
  }
  auto* defaults = Button("BitBtnDefault");
  CaptionButton(defaults, "Default", QStringLiteral("Default"));
  bars->addRow(QString(), defaults);
  // The model resets its values first; the sliders are then set from it. loading_ is raised around
  // the loop so that the valueChanged handlers do not write each value back into the model.
  connect(defaults, &QPushButton::clicked, this, [this] {
    model_.DefaultPicture();
    loading_ = true;
    for (int p = 0; p < 5; ++p) picture_[std::size_t(p)]->setValue(model_.PictureValue(p));
    loading_ = false;
  });
  auto* system = Captioned(new QGroupBox, "VideoSystem", QStringLiteral("Video system"));
  compositeStandard_ = new QComboBox;
  svideoStandard_ = new QComboBox;
  // Both inputs offer the same list of standards, taken from ConfigChannelGrids.
  compositeStandard_->addItems(ConfigChannelGrids::Standards());
  svideoStandard_->addItems(ConfigChannelGrids::Standards());
  auto* standards = new QFormLayout(system);
  standards->addRow(Captioned(Label(), "Composite", QStringLiteral("Composite")), compositeStandard_);
  standards->addRow(Captioned(Label(), "SVideo", QStringLiteral("S-Video")), svideoStandard_);
  alwaysOnTop_ = Captioned(new QCheckBox, "AlwaysOnTop", QStringLiteral("Always on top"));
  highQuality_ = Captioned(new QCheckBox, "HighQualityPreview", QStringLiteral("Enable High quality preview"));
  noOverlay_ = Captioned(new QCheckBox, "DoNotUseOverlay", QStringLiteral("Don't use overlay as display surface"));
  aspectLabel_ = Label();
  Caption("AspectRatio", QStringLiteral("Display Aspect Ratio"),
          [this](const QString& c, const QString&) { aspectLabel_->setText(c + QLatin1Char(':')); });
  aspect_ = new QComboBox;
  aspect_->addItems({QStringLiteral("No Scale"), QStringLiteral("4:3"), QStringLiteral("16:9")});
  // Only item 0 ("No Scale") is captioned; "4:3" and "16:9" are shown as they are in every
  // language.
  Caption("Free", QStringLiteral("No Scale"), [this](const QString& c, const QString&) { aspect_->setItemText(0, c); });
  auto* aspectRow = new QHBoxLayout;
  aspectRow->addWidget(aspectLabel_);
  aspectRow->addWidget(aspect_);
  aspectRow->addStretch();
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(colour);
  layout->addWidget(system);
  layout->addWidget(alwaysOnTop_);
  layout->addWidget(highQuality_);
  layout->addWidget(noOverlay_);
  layout->addLayout(aspectRow);
  layout->addStretch();
  return page;
}

QWidget* TFormConfig::BuildFMPage() {
  auto* page = new QWidget;
  fmGrid_ = MakeGrid(ConfigGrid::FM, "StringGridFM");
  // Same one-row shift as the TV grids. This page has no add or delete buttons.
  connect(fmGrid_, &QTableWidget::cellClicked, this, [this](int r, int c) { model_.Grids().Click(ConfigGrid::FM, r + 1, c); });
  connect(fmGrid_, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { GridDoubleClicked(ConfigGrid::FM, r + 1, c); });
  waveFolder_ = new QLineEdit;
  fmAudioSource_ = new QComboBox;
  fmAudioFormat_ = new QComboBox;
  fmOutput_ = new QComboBox;
  fmOutput_->addItems({QStringLiteral("Wave"), QStringLiteral("MP3")});
  fmLevel_ = new QSlider(Qt::Horizontal);
  // Same range as the capture page's recording-level slider.
  fmLevel_->setRange(0, kRecordingLevelMax);
  // Uses the same caption key as the capture page's audio-option label, so both always show the
  // same text.
  auto* sound = Captioned(new QGroupBox, "AudioOption", QStringLiteral("Capture Audio option:"));
  auto* form = new QFormLayout(sound);
  form->addRow(Captioned(Label(), "WaveLocation", QStringLiteral("Audio folder")), waveFolder_);
  // The audio folder gets the same notice line as the capture folder, under its own object name.
  form->addRow(QString(), FolderNoticeLine(waveFolder_, model_, "LabelAudioFolderNotice"));
  form->addRow(Captioned(Label(), "ACapSource", QStringLiteral("Audio source")), fmAudioSource_);
  form->addRow(Captioned(Label(), "ACapFormat", QStringLiteral("Audio format")), fmAudioFormat_);
  form->addRow(Captioned(Label(), "AudioOuput", QStringLiteral("Audio output")), fmOutput_);
  form->addRow(Captioned(Label(), "RecordingLevel", QStringLiteral("Recording level")), fmLevel_);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(Captioned(Label(), "ChannelSettingHint", QStringLiteral("Double-click a cell to change it")));
  layout->addWidget(fmGrid_, 1);
  layout->addWidget(sound);
  return page;
}

QWidget* TFormConfig::BuildOtherPage() {
  auto* page = new QWidget;
  language_Box_ = new QComboBox;
  language_Box_->setObjectName(QStringLiteral("ComboBoxLanguage"));
  codec_ = new QComboBox;
  // Four codec names become items 0..3, so the item index is the codec number passed to
  // Mpeg4CodecName.
  for (int c = 0; c < 4; ++c) codec_->addItem(Latin(Mpeg4CodecName(c)));
  pip_ = Captioned(new QCheckBox, "PIP", QStringLiteral("PIP Enable"));
  saveTimeShift_ = Captioned(new QCheckBox, "SaveTimeShift", QStringLiteral("Save file on time-shifting is over"));
  auto* timeShift = Captioned(new QGroupBox, "TimeShifting", QStringLiteral("Time Shifting"));
  (new QVBoxLayout(timeShift))->addWidget(saveTimeShift_);
  // Kept and stored, not offered: picture-in-picture is Ctrl+I, and the
  // time-shift file is kept from the playback dialog.
  pip_->hide();
  // The hidden controls still exist, so their values can still be set and read like any other
  // control.
  timeShift->hide();
  auto* form = new QFormLayout;
  form->addRow(Captioned(Label(), "MultiLanguage", QStringLiteral("Multi language option")), language_Box_);
  form->addRow(QStringLiteral("MPEG-4"), codec_);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(form);
  layout->addWidget(pip_);
  layout->addWidget(timeShift);
  layout->addStretch();
  // The model receives the language's displayed name, not its position in the list. `activated`
  // keeps list filling done in code from counting as a choice.
  connect(language_Box_, &QComboBox::activated, this,
          [this](int index) { model_.ChooseLanguage(language_Box_->itemText(index)); });
  return page;
}

// The row holds Help at the left, then Abort, OK and Cancel at the right.
QWidget* TFormConfig::BuildButtonRow() {
  auto* row = new QWidget;
  auto* help = Button("BitBtnHelp");
  ok_ = Button("BitBtnOK");
  cancel_ = Button("BitBtnCancel");
  abort_ = Button("BitBtnAbort");
  CaptionButton(help, "Help", QStringLiteral("Help"));
  CaptionButton(ok_, "OK", QStringLiteral("OK"));
  CaptionButton(cancel_, "Cancel", QStringLiteral("Cancel"));
  CaptionButton(abort_, "Abort", QStringLiteral("Abort"));
  // Abort starts hidden. When clicked, it stops the grids' scan through Grids().Abort().
  abort_->hide();
  auto* layout = new QHBoxLayout(row);
  layout->addWidget(help);
  layout->addStretch();
  layout->addWidget(abort_);
  layout->addWidget(ok_);
  layout->addWidget(cancel_);
  // Help goes straight to the model, while OK and Cancel go through the dialog's own OkClicked and
  // CancelClicked.
  connect(help, &QPushButton::clicked, this, [this] { model_.Help(); });
  connect(ok_, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { CancelClicked(); });
  connect(abort_, &QPushButton::clicked, this, [this] { model_.Grids().Abort(); });
  return row;
}

}  // namespace orvel::viewer
