// What OK and Cancel of the setup dialog do, in their order.
#include "viewer/ui/setup/ConfigDialogModel.h"

#include "viewer/channels/ChannelInfo.h"
#include "viewer/channels/VideoStandards.h"
#include "viewer/core/MainInfo.h"
#include "shared/recording/RecordingFormats.h"

#include <algorithm>

namespace orvel::viewer {

namespace {

// The two standard codes that Is525 counts as 525-line; every other code counts as 625-line here
// and in RestartOrRebuild's vendor class choice.
constexpr int kStandardNTSCM = 0;
constexpr int kStandardNTSCJ = 1;
// The vendor control's standard classes.
constexpr int kClassNTSCM = 1, kClassNTSCJ = 2, kClassOther = 3;

bool Is525(int standard) { return standard == kStandardNTSCM || standard == kStandardNTSCJ; }

}  // namespace

// An empty folder, or no folderNotice hook, gives an empty notice, which UsableFolder reads as
// "recordings can go there".
QString ConfigDialogModel::FolderNotice(const QString& folder) const {
  if (folder.isEmpty() || !d_.hooks.folderNotice) return {};
  return d_.hooks.folderNotice(folder);
}

// The old folder is kept unless the chosen one is non-empty, differs from it, has no notice and
// passes folderCheck (or there is no folderCheck hook); an empty field or a refused folder never
// clears the stored one.
QString ConfigDialogModel::UsableFolder(const QString& chosen, const QString& old) const {
  if (chosen.isEmpty() || chosen == old) return old;
  if (!FolderNotice(chosen).isEmpty()) return old;
  return (!d_.hooks.folderCheck || d_.hooks.folderCheck(chosen)) ? chosen : old;
}

// Only the two device positions count; either one changed makes Ok restart the whole engine.
bool ConfigDialogModel::DevicesChanged() const {
  return values_.videoDevice != atOpen_.videoDevice || values_.audioDevice != atOpen_.audioDevice;
}

// Consulted only when no restart is due: a changed overlay choice, input format or preview quality
// rebuilds just the preview.
bool ConfigDialogModel::PreviewChanged() const {
  return values_.noOverlay != atOpen_.noOverlay || values_.inputFormat != atOpen_.inputFormat ||
         values_.highQualityPreview != atOpen_.highQualityPreview;
}

// FM mode stores only the wave folder, the sound choices and the level, selects the audio input
// only when it changed, tunes the tuned FM row, and returns before any TV setting is touched.
void ConfigDialogModel::Ok() {
  if (fmMode_) {
    TMainInfo& m = *d_.main;
    m.AudioFolder = UsableFolder(values_.waveFolder, m.AudioFolder);
    StoredCaptureSettings s = d_.capture->CaptureSettings();
    s.AudioInputIndex = NonNegative(values_.audioSource);
    s.AudioFormatIndex = NonNegative(values_.audioFormat);
    s.AudioFileFormat = uint8_t(values_.audioFileFormat);
    d_.capture->SetCaptureSettings(s);
    if (values_.audioSource != atOpen_.audioSource) d_.engine->SelectAudioInput(s.AudioInputIndex);
    d_.channels->SetChannel(grids_.TunedRow());
    d_.mixer->SetRecordLevel(values_.recordingLevel);
    return;
  }
  StoreMainFlags();
  const bool restart = DevicesChanged();
  // A restart rebuilds the preview as well, so rebuild is set only when no restart is due; both
  // are decided from values_ against atOpen_ before anything is stored.
  const bool rebuild = !restart && PreviewChanged();
  StoreCapture();
  // A restart selects the stored line with the devices.
  if (!restart && values_.audioSource != atOpen_.audioSource) d_.engine->SelectAudioInput(NonNegative(values_.audioSource));
  // The engine's current picture values are read and kept in the main settings before
  // StoreChannelsAndPreview retunes and RestartOrRebuild may restart the devices.
  const PicturePercentages picture = d_.engine->KeepPicture();
  KeepPicture(*d_.main, picture);
  StoreChannelsAndPreview();
  d_.mixer->SetRecordLevel(values_.recordingLevel);
  RestartOrRebuild(restart, rebuild);
  // Runs last, after any restart or rebuild has settled the devices.
  d_.engine->MatchRecordLine();
}

// The aspect mode goes only through its hook; the overlay and codec choices are written both to
// the main settings and to the capture access.
void ConfigDialogModel::StoreMainFlags() {
  TMainInfo& m = *d_.main;
  m.PictureInPicture = values_.pictureInPicture;
  m.VideoFolder = UsableFolder(values_.captureFolder, m.VideoFolder);
  m.AlwaysOnTop = values_.alwaysOnTop;
  if (d_.hooks.setAspectMode) d_.hooks.setAspectMode(values_.aspectMode);
  m.NoOverlay = values_.noOverlay;
  d_.capture->SetUseVMR(values_.noOverlay);
  m.MPEG4Codec = values_.mpeg4Codec;
  d_.capture->SetMpeg4Codec(values_.mpeg4Codec);
}

// The recording settings; the picture ones stay as they were while the
// audio option records sound only.
bool ConfigDialogModel::StoreCapture() {
  // Starts from the stored settings so fields not set here keep their values; each list position
  // passes NonNegative, so -1 stores as 0. An empty base name stores "capture".
  StoredCaptureSettings s = d_.capture->CaptureSettings();
  s.VideoDeviceIndex = NonNegative(values_.videoDevice);
  s.ColorFormat = NonNegative(values_.inputFormat);
  s.AudioFileFormat = uint8_t(NonNegative(values_.audioFileFormat));
  s.DateTimeFileName = values_.dateTimeFileName;
  s.BaseFileName = values_.baseFileName.isEmpty() ? QStringLiteral("capture") : values_.baseFileName;
  s.TimeLimitEnabled = values_.timeLimitEnabled;
  s.TimeLimit = std::clamp(values_.timeLimit, kMinTimeLimitSeconds, kMaxTimeLimitSeconds);
  s.SaveTimeShift = values_.saveTimeShift;
  s.HighQualityPreview = values_.highQualityPreview;
  s.AudioOption = uint8_t(NonNegative(values_.audioOption));
  s.AudioDeviceIndex = NonNegative(values_.audioDevice);
  s.AudioInputIndex = NonNegative(values_.audioSource);
  s.AudioFormatIndex = NonNegative(values_.audioFormat);
  // With the sound-only option, profile, size, bit rate, quality and frame rate keep their stored
  // values.
  if (values_.audioOption != int(AudioOption::AudioOnly)) {
    s.CaptureFormat = uint8_t(NonNegative(values_.profile));
    // A size text that does not parse leaves the stored width and height.
    if (const auto size = ParseFrameSizeText(values_.sizeText.toStdString())) {
      s.CaptureWidth = size->width;
      s.CaptureHeight = size->height;
    }
    s.BitRate = std::clamp(values_.bitRate, kMinBitRateKbps, kMaxBitRateKbps);
    s.CaptureQuality = uint8_t(std::clamp(values_.quality, 0, kCaptureQualityCount - 1));
    // The frame rate code is the list position plus one: position 4 stores 5.
    s.FrameRate = NonNegative(values_.frameRatePosition) + 1;
  }
  ApplyFamily3Size(s);
  d_.capture->SetCaptureSettings(s);
  return true;
}

// The Empia 2800 records 720 columns only on 525-line standards.
void ConfigDialogModel::ApplyFamily3Size(StoredCaptureSettings& s) const {
  // Applies only to an Empia 2800 card set to 720 x 480; every other size and card passes through
  // unchanged.
  if (d_.main->CardFamily != CardFamilyCode::Empia2800 || s.CaptureWidth != 720 || s.CaptureHeight != 480) return;
  const TChannelInfo& c = *d_.channels;
  // With a tuner the channels' default standard decides; without one, either external input on a
  // 625-line standard narrows the width, e.g. composite 0 with S-video 2 gives 640 x 480.
  const bool line625 = d_.engine->HasTuner()
                           ? !Is525(c.DefaultStandard)
                           : !Is525(values_.compositeStandard) || !Is525(values_.svideoStandard);
  if (line625) s.CaptureWidth = 640;
}

void ConfigDialogModel::StoreChannelsAndPreview() {
  TChannelInfo& c = *d_.channels;
  // The memory group wins over the cable choice.
  if (values_.memoryGroup)
    c.SetGroup(kGroupMemory);
  else
    c.SetGroup(values_.cableOption ? kGroupCable : kGroupAntenna);
  c.CompositeStandard = uint8_t(NonNegative(values_.compositeStandard));
  c.SVideoStandard = uint8_t(NonNegative(values_.svideoStandard));
  // Only the current input is re-applied: the tuned row for the tuner, the stored standard for
  // composite or S-video.
  switch (c.InputSource) {
    case kInputTuner: c.SetChannel(grids_.TunedRow()); break;
    case kInputComposite: c.ApplyStandard(c.CompositeStandard); break;
    case kInputSVideo: c.ApplyStandard(c.SVideoStandard); break;
    default: break;
  }
  TPreviewInfo& p = *d_.preview;
  p.SetCustomize(values_.customize);
  // The list position plus the offset gives the grid size: position 1 stores dimension 3.
  p.SetDimension(values_.dimensionPosition + kDimensionOffset);
  p.Interval = std::clamp(values_.interval, 2, 20);
}

// A new capture device needs the whole engine again, with the input routed
// and the tuned row tuned anew; a changed preview choice only the preview.
void ConfigDialogModel::RestartOrRebuild(bool restart, bool rebuild) {
  TChannelInfo& c = *d_.channels;
  // After the restart the country is set again and the input is cleared to none before the hook
  // reselects it; a tuner input falls back to composite when the restarted device has no tuner,
  // and only a tuner input retunes the tuned row.
  if (restart) {
    d_.engine->RestartDevices();
    c.SetCountryCode(c.CountryCode);
    uint8_t input = c.InputSource;
    if (input == kInputTuner && !d_.engine->HasTuner()) input = kInputComposite;
    c.SetInputSource(kInputNone);
    if (d_.hooks.reselectInput) d_.hooks.reselectInput(input);
    if (input == kInputTuner) c.SetChannel(grids_.TunedRow());
    if (d_.main->CardFamily == CardFamilyCode::Empia2800) {
      const int s = c.DefaultStandard;
      // Standard 0 maps to class 1, standard 1 to class 2, any other to class 3.
      d_.engine->SetVendorStandardClass(s == kStandardNTSCM ? kClassNTSCM : s == kStandardNTSCJ ? kClassNTSCJ : kClassOther);
    }
  } else if (rebuild) {
    d_.engine->RebuildPreview(values_.highQualityPreview);
  }
}

void ConfigDialogModel::Cancel() {
  TChannelInfo& c = *d_.channels;
  // FM mode retunes the current channel, tunes back the frequency held at opening and restores the
  // FM presets.
  if (fmMode_) {
    c.SetChannel(c.CurrentChannel());
    d_.engine->TuneFM(fmFrequencyAtOpen_);
    c.FM = fm_;
    return;
  }
  // The OSD is hidden while the group and channel are set again, then shown; the picture and the
  // backed-up tables and cells are put back afterwards.
  if (d_.hooks.setOSDVisible) d_.hooks.setOSDVisible(false);
  c.SetGroup(c.Group);
  c.SetChannel(c.CurrentChannel());
  if (d_.hooks.setOSDVisible) d_.hooks.setOSDVisible(true);
  d_.engine->RestorePicture();
  c.Antenna = antenna_;
  c.Cable = cable_;
  c.Memory = memory_;
  d_.preview->CustomCells = cells_;
}

}  // namespace orvel::viewer
