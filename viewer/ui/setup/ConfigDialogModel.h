#pragma once

#include "viewer/channels/ChannelRecords.h"
#include "viewer/channels/PreviewInfo.h"
#include "viewer/core/SettingsParticipants.h"
#include "viewer/ui/setup/ConfigChannelGrids.h"
#include "viewer/ui/setup/ConfigPorts.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace orvel {
class TChannelInfo;
class TMultiLangInfo;
}  // namespace orvel

namespace orvel::viewer {

class TMainInfo;

// The pages of the setup dialog, in tab order.
enum class ConfigPage { TVTuner = 0, Preview, Capture, Video, FM, Other };
inline constexpr int kConfigPageCount = 6;
// The mosaic dimension list: position 0 is "2 x 2".
inline constexpr int kDimensionOffset = 2;
// A list position the controls gave, -1 (nothing chosen) taken as the first.
inline int NonNegative(int position) { return position < 0 ? 0 : position; }
inline constexpr int kPreviewButtonCount = 25;

// What the controls of the dialog hold, loaded from the settings on opening
// and stored by OK. List positions are those of the dialog's lists.
struct ConfigValues {
  // TV Tuner page.
  bool memoryGroup = false;
  bool cableOption = false;
  // Preview page.
  bool customize = false;
  int dimensionPosition = 1;  // "2 x 2" .. "5 x 5"
  int interval = 3;
  // Capture page (and the FM page's sound choices).
  int videoDevice = 0;
  int inputFormat = 1;  // position in InputFormats()
  int profile = 1;
  int audioFileFormat = 0;
  QString sizeText;
  int bitRate = 4000;
  int quality = 0;
  int frameRatePosition = 4;  // code - 1
  bool dateTimeFileName = true;
  QString baseFileName;
  QString captureFolder;
  bool timeLimitEnabled = false;
  int timeLimit = 60;
  int audioOption = 0;
  int audioDevice = 0;
  int audioSource = 0;
  int audioFormat = 0;
  int recordingLevel = 0;
  // Video page.
  int compositeStandard = 0;
  int svideoStandard = 0;
  bool alwaysOnTop = false;
  bool highQualityPreview = true;
  bool noOverlay = false;
  int aspectMode = 0;
  // Other page.
  int mpeg4Codec = 2;
  bool pictureInPicture = false;
  bool saveTimeShift = false;
  // FM page.
  QString waveFolder;
};

// Which controls take input, from the values and the device.
struct ConfigEnabling {
  bool size = true, bitRate = true, quality = true, frameRate = true;
  bool audioFormatList = true;
  bool audioOptionList = true;
  bool sharpness = true;
  bool cableOption = true;
  std::array<bool, kPreviewButtonCount> previewButtons{};
};

// The setup dialog's behaviour without widgets: which pages show, what the
// controls hold and enable, the profile presets, the channel grids, the
// live picture, and what OK and Cancel do, in their order. The dialog
// widget binds to it; tests drive it directly.
class ConfigDialogModel {
 public:
  struct Dependencies {
    TMainInfo* main = nullptr;
    TChannelInfo* channels = nullptr;
    TPreviewInfo* preview = nullptr;
    CaptureSettingsAccess* capture = nullptr;
    MixerSettingsAccess* mixer = nullptr;
    ConfigEngine* engine = nullptr;
    TMultiLangInfo* language = nullptr;  // may be null: English only
    ConfigHooks hooks;
  };

  // fmMode: the FM panel is shown; the dialog then edits the FM presets.
  ConfigDialogModel(Dependencies d, bool fmMode);

  // Fills the lists, takes the backup and loads every control.
  void Open();
  bool FMMode() const { return fmMode_; }
  const ConfigHooks& Hooks() const { return d_.hooks; }
  bool PageVisible(ConfigPage page) const;
  ConfigPage FirstPage() const;

  ConfigValues& Values() { return values_; }
  const ConfigValues& Values() const { return values_; }
  ConfigEnabling Enabling() const;

  // Lists shown by the capture, video and other pages.
  QStringList InputFormats() const;
  static QStringList Profiles();
  QStringList Sizes() const;
  QStringList AudioFormats() const;
  QStringList VideoDevicesList() const { return d_.engine->VideoDevices(); }
  QStringList AudioDevicesList() const { return d_.engine->AudioDevices(); }
  QStringList AudioInputsList() const { return d_.engine->AudioInputs(); }
  QStringList AudioOptions() const;
  // Why recordings cannot go into the folder as typed; empty when they can
  // (OK keeps the folder stored before for such a one).
  QString FolderNotice(const QString& folder) const;
  QStringList Languages() const;
  QString CurrentLanguage() const;

  // The sound a recording with these capture page choices writes into its
  // file ("MP2 44100 Hz 2 ch 224 kbit/s"): the disc standard's where the
  // format fixes it, else coded from the audio format chosen (audioFormat:
  // position in AudioFormats(); the card's own sound comes at 48 kHz);
  // "No sound" for "Disable Audio".
  QString RecordedSound(int profile, int audioOption, int audioFileFormat, int audioFormat) const;

  // Choosing a profile refills the sizes and presets the dependent controls.
  void ChooseProfile(int profile);
  void SetCustomize(bool on) { values_.customize = on; }
  void SetDimensionPosition(int position) { values_.dimensionPosition = position; }
  // Opens the video source dialog for preview button 1..25.
  void PreviewButtonClicked(int button);

  // Picture bars (live) and their "Default" button.
  std::optional<PictureBarRange> PictureRange(int property) const;
  int PictureValue(int property) const;
  void SetPictureValue(int property, int value);
  void DefaultPicture();

  // Selects a language at once and re-captions the windows when it differs
  // from the current one.
  void ChooseLanguage(const QString& name);

  ConfigChannelGrids& Grids() { return grids_; }
  const ConfigChannelGrids& Grids() const { return grids_; }

  void Ok();
  void Cancel();
  void Help();

 private:
  void LoadTV();
  void LoadFM();
  void StoreMainFlags();
  bool StoreCapture();
  void StoreChannelsAndPreview();
  void RestartOrRebuild(bool restart, bool rebuild);
  void ApplyFamily3Size(StoredCaptureSettings& s) const;
  bool DevicesChanged() const;
  bool PreviewChanged() const;
  QString UsableFolder(const QString& chosen, const QString& old) const;

  Dependencies d_;
  bool fmMode_;
  ConfigValues values_;
  ConfigValues atOpen_;
  ConfigChannelGrids grids_;
  // Backup of the channel tables and the mosaic cells (TV mode) or the FM
  // presets (FM mode), put back by Cancel.
  std::array<TChannelRecord, kTVChannelCount + 1> antenna_{};
  std::array<TChannelRecord, kTVChannelCount + 1> cable_{};
  std::array<TMemoryChannelRecord, kMemoryChannelCount + 1> memory_{};
  std::array<TFMMemoryChannelRecord, kFMChannelCount + 1> fm_{};
  decltype(TPreviewInfo::CustomCells) cells_{};
  int32_t fmFrequencyAtOpen_ = 0;
};

}  // namespace orvel::viewer
