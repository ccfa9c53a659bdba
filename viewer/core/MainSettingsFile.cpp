/*
 * Reads, writes, loads and saves the main settings file as a fixed sequence of fields framed by a
 * signature and an end marker. ReadMainSettings fills a MainSettingsRecord with its clamps and
 * floors, and WriteMainSettings writes the same fields in the same order, so the two must change
 * together. MainSettingsFile gathers a record from the main settings, capture, mixer, language and
 * aspect objects for saving. On loading it either applies a whole record or resets everything to
 * the defaults.
 */
#include "viewer/core/MainSettingsFile.h"

#include "shared/AtomicFile.h"
#include "shared/FieldIO.h"
#include "viewer/core/MainInfo.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace orvel::viewer {

namespace {

// Keeps the low eight bits for byte-sized fields, e.g. 300 becomes 44.
uint8_t LowByte(int32_t v) { return static_cast<uint8_t>(v & 0xff); }

}  // namespace

std::optional<MainSettingsRecord> ReadMainSettings(QIODevice& in) {
  // One flag gathers the outcome of every read and is checked only once, together with the end
  // marker.
  bool ok = true;
  // A wrong signature gives up at once, before any other field is read.
  if (ReadIntField(in, ok) != kSettingsSignature) return std::nullopt;
  MainSettingsRecord r;
  r.AlwaysOnTop = ReadBoolField(in, ok);
  r.PictureInPicture = ReadBoolField(in, ok);
  r.ResumeFM = ReadBoolField(in, ok);
  r.NoOverlay = ReadBoolField(in, ok);
  r.ReservedFlag = ReadBoolField(in, ok);
  r.MPEG4Codec = ReadIntField(in, ok);
  r.VideoFolder = ReadStringField(in, ok);
  r.AudioFolder = ReadStringField(in, ok);
  r.ReservedName = ReadStringField(in, ok);
  // An empty stored name falls back to "capture", and so does BaseFileName below.
  if (r.ReservedName.isEmpty()) r.ReservedName = QStringLiteral("capture");
  r.Brightness = ReadIntField(in, ok);
  r.Contrast = ReadIntField(in, ok);
  r.Hue = ReadIntField(in, ok);
  r.Saturation = ReadIntField(in, ok);
  r.Sharpness = ReadIntField(in, ok);
  r.Language = ReadStringField(in, ok);
  r.PlaybackLineIndex = ReadIntField(in, ok);
  r.RecordLineIndex = ReadIntField(in, ok);
  r.RecordLevel = ReadIntField(in, ok);

  StoredCaptureSettings& c = r.Capture;
  // Index fields go through ClampNonNegative. Width, height and bit rate get floors instead, e.g.
  // a stored width of 0 reads as 320.
  c.VideoDeviceIndex = ClampNonNegative(ReadIntField(in, ok));
  c.ColorFormat = ClampNonNegative(ReadIntField(in, ok));
  c.AudioDeviceIndex = ClampNonNegative(ReadIntField(in, ok));
  c.AudioFormatIndex = ClampNonNegative(ReadIntField(in, ok));
  c.AudioInputIndex = ClampNonNegative(ReadIntField(in, ok));
  c.AudioOption = LowByte(ClampNonNegative(ReadIntField(in, ok)));
  // CaptureFormat and AudioFileFormat keep their low byte without clamping, so a stored -1 reads
  // as 255.
  c.CaptureFormat = LowByte(ReadIntField(in, ok));
  c.AudioFileFormat = LowByte(ReadIntField(in, ok));
  c.CaptureWidth = ReadIntField(in, ok);
  if (c.CaptureWidth < 1) c.CaptureWidth = 320;
  c.CaptureHeight = ReadIntField(in, ok);
  if (c.CaptureHeight < 1) c.CaptureHeight = 240;
  c.BitRate = ReadIntField(in, ok);
  if (c.BitRate < 1) c.BitRate = 2000;
  c.FrameRate = ClampNonNegative(ReadIntField(in, ok));
  c.CaptureQuality = LowByte(ClampNonNegative(ReadIntField(in, ok)));
  c.DateTimeFileName = ReadBoolField(in, ok);
  c.BaseFileName = ReadStringField(in, ok);
  if (c.BaseFileName.isEmpty()) c.BaseFileName = QStringLiteral("capture");
  c.TimeLimitEnabled = ReadBoolField(in, ok);
  c.TimeLimit = ReadIntField(in, ok);
  // Ten is the floor, so a stored 5 and a stored 10 both read as 10, and larger values pass
  // unchanged.
  if (c.TimeLimit <= 10) c.TimeLimit = 10;
  c.SaveTimeShift = ReadBoolField(in, ok);
  c.HighQualityPreview = ReadBoolField(in, ok);

  r.AspectMode = ClampNonNegative(ReadIntField(in, ok));
  const int32_t end = ReadIntField(in, ok);
  // The end marker and the shared flag decide together: a short or shifted file fails here even
  // when every value looked plausible.
  if (!ok || end != kSettingsEndMarker) return std::nullopt;
  return r;
}

// Must mirror ReadMainSettings field for field; byte-sized fields are written as whole ints.
void WriteMainSettings(QIODevice& out, const MainSettingsRecord& r) {
  WriteIntField(out, kSettingsSignature);
  WriteBoolField(out, r.AlwaysOnTop);
  WriteBoolField(out, r.PictureInPicture);
  WriteBoolField(out, r.ResumeFM);
  WriteBoolField(out, r.NoOverlay);
  WriteBoolField(out, r.ReservedFlag);
  WriteIntField(out, r.MPEG4Codec);
  WriteStringField(out, r.VideoFolder);
  WriteStringField(out, r.AudioFolder);
  WriteStringField(out, r.ReservedName);
  WriteIntField(out, r.Brightness);
  WriteIntField(out, r.Contrast);
  WriteIntField(out, r.Hue);
  WriteIntField(out, r.Saturation);
  WriteIntField(out, r.Sharpness);
  WriteStringField(out, r.Language);
  WriteIntField(out, r.PlaybackLineIndex);
  WriteIntField(out, r.RecordLineIndex);
  WriteIntField(out, r.RecordLevel);
  const StoredCaptureSettings& c = r.Capture;
  WriteIntField(out, c.VideoDeviceIndex);
  WriteIntField(out, c.ColorFormat);
  WriteIntField(out, c.AudioDeviceIndex);
  WriteIntField(out, c.AudioFormatIndex);
  WriteIntField(out, c.AudioInputIndex);
  WriteIntField(out, c.AudioOption);
  WriteIntField(out, c.CaptureFormat);
  WriteIntField(out, c.AudioFileFormat);
  WriteIntField(out, c.CaptureWidth);
  WriteIntField(out, c.CaptureHeight);
  WriteIntField(out, c.BitRate);
  WriteIntField(out, c.FrameRate);
  WriteIntField(out, c.CaptureQuality);
  WriteBoolField(out, c.DateTimeFileName);
  WriteStringField(out, c.BaseFileName);
  WriteBoolField(out, c.TimeLimitEnabled);
  WriteIntField(out, c.TimeLimit);
  WriteBoolField(out, c.SaveTimeShift);
  WriteBoolField(out, c.HighQualityPreview);
  WriteIntField(out, r.AspectMode);
  WriteIntField(out, kSettingsEndMarker);
}

MainSettingsFile::MainSettingsFile(QString programFolder, TMainInfo& main, CaptureSettingsAccess& capture,
                                   MixerSettingsAccess& mixer, LanguageSelection& language,
                                   AspectModeAccess& aspect)
    : programFolder_(std::move(programFolder)),
      main_(main),
      capture_(capture),
      mixer_(mixer),
      language_(language),
      aspect_(aspect) {}

QString MainSettingsFile::Path() const {
  return programFolder_ + QLatin1Char('/') + QLatin1String(kMainSettingsFileName);
}

bool MainSettingsFile::LoadMainSettings() {
  QFile file(Path());
  // False is returned here too, so the result cannot tell a first start from a damaged file.
  if (!file.exists() || file.size() == 0) {
    ApplyDefaults();
    return false;
  }
  std::optional<MainSettingsRecord> record;
  // A file that cannot be opened leaves record empty and is handled as damaged, with the warning
  // and the file removed.
  if (file.open(QIODevice::ReadOnly)) record = ReadMainSettings(file);
  file.close();
  if (!record) {
    if (OnWarning) OnWarning(WarningCode::MainSettingsCorrupt);
    ApplyDefaults();
    return false;
  }
  // The whole file is checked before anything is applied, so a damaged file
  // never leaves half of its values in the objects.
  Apply(*record);
  return true;
}

void MainSettingsFile::ApplyDefaults() {
  main_.Reset();
  language_.SelectDefaultLanguage();
  capture_.LoadDefaults();
  QFile::remove(Path());
  // Set after Reset, which clears NoOverlay. When the mixing renderer is available, the overlay is
  // off and capture uses VMR.
  main_.NoOverlay = main_.VMR9Available;
  capture_.SetUseVMR(main_.VMR9Available);
}

QString MainSettingsFile::UsableFolder(const QString& folder) const {
  // Without a FolderCheck only an empty folder is rejected, and a rejected folder becomes the
  // default folder.
  const bool usable = FolderCheck ? FolderCheck(folder) : !folder.isEmpty();
  return usable ? folder : main_.DefaultFolder();
}

void MainSettingsFile::Apply(const MainSettingsRecord& r) {
  main_.AlwaysOnTop = r.AlwaysOnTop;
  main_.PictureInPicture = r.PictureInPicture;
  main_.ResumeFM = r.ResumeFM;
  main_.NoOverlay = r.NoOverlay;
  main_.ReservedFlag = r.ReservedFlag;
  main_.MPEG4Codec = r.MPEG4Codec;
  // The codec goes to both the main settings and the capture engine.
  capture_.SetMpeg4Codec(r.MPEG4Codec);
  main_.VideoFolder = UsableFolder(r.VideoFolder);
  main_.AudioFolder = UsableFolder(r.AudioFolder);
  main_.ReservedName = r.ReservedName;
  main_.Brightness = r.Brightness;
  main_.Contrast = r.Contrast;
  main_.Hue = r.Hue;
  main_.Saturation = r.Saturation;
  main_.Sharpness = r.Sharpness;
  // An empty stored language keeps the current selection.
  if (!r.Language.isEmpty()) language_.SelectLanguage(r.Language);
  mixer_.SetPlaybackLineIndex(r.PlaybackLineIndex);
  mixer_.SetRecordLineIndex(r.RecordLineIndex);
  mixer_.SetRecordLevel(r.RecordLevel);
  // The capture settings go over whole; they were clamped when read.
  capture_.SetCaptureSettings(r.Capture);
  aspect_.SetAspectMode(r.AspectMode);
}

// Reads the current values back from the same objects Apply writes to, so saving after a load
// writes the applied values, including folders that were replaced by the default.
MainSettingsRecord MainSettingsFile::Collect() const {
  MainSettingsRecord r;
  r.AlwaysOnTop = main_.AlwaysOnTop;
  r.PictureInPicture = main_.PictureInPicture;
  r.ResumeFM = main_.ResumeFM;
  r.NoOverlay = main_.NoOverlay;
  r.ReservedFlag = main_.ReservedFlag;
  r.MPEG4Codec = main_.MPEG4Codec;
  r.VideoFolder = main_.VideoFolder;
  r.AudioFolder = main_.AudioFolder;
  r.ReservedName = main_.ReservedName;
  r.Brightness = main_.Brightness;
  r.Contrast = main_.Contrast;
  r.Hue = main_.Hue;
  r.Saturation = main_.Saturation;
  r.Sharpness = main_.Sharpness;
  r.Language = language_.CurrentLanguageName();
  r.PlaybackLineIndex = mixer_.PlaybackLineIndex();
  r.RecordLineIndex = mixer_.RecordLineIndex();
  r.RecordLevel = mixer_.RecordLevel();
  r.Capture = capture_.CaptureSettings();
  r.AspectMode = aspect_.AspectMode();
  return r;
}

bool MainSettingsFile::SaveMainSettings() {
  const MainSettingsRecord record = Collect();
  // The record is gathered before the write starts, so the callback only serializes it.
  const bool written = WriteFileAtomically(Path(), [&](QIODevice& out) { WriteMainSettings(out, record); });
  if (!written && OnWarningText) OnWarningText(QStringLiteral("Cannot write config...."));
  return written;
}

}  // namespace orvel::viewer
