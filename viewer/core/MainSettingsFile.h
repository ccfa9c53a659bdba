#pragma once

#include "shared/WarningCode.h"
#include "viewer/core/SettingsParticipants.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace orvel::viewer {

class TMainInfo;

inline constexpr int32_t kSettingsSignature = 4505;
inline constexpr int32_t kSettingsEndMarker = 4359;
inline constexpr const char* kMainSettingsFileName = "QelMIRA.cfg";

// Every value of "QelMIRA.cfg", in file order.
struct MainSettingsRecord {
  bool AlwaysOnTop = false;
  bool PictureInPicture = false;
  bool ResumeFM = false;
  bool NoOverlay = false;
  bool ReservedFlag = false;
  int32_t MPEG4Codec = 2;
  QString VideoFolder;
  QString AudioFolder;
  QString ReservedName = QStringLiteral("capture");
  int32_t Brightness = -1;
  int32_t Contrast = -1;
  int32_t Hue = -1;
  int32_t Saturation = -1;
  int32_t Sharpness = -1;
  QString Language;
  int32_t PlaybackLineIndex = 0;
  int32_t RecordLineIndex = 0;
  int32_t RecordLevel = 0;
  StoredCaptureSettings Capture;
  int32_t AspectMode = 0;

  bool operator==(const MainSettingsRecord&) const = default;
};

// Reads the 40 items with their reading rules (clamps and floors); nothing
// when the file is damaged: wrong signature or end marker, a string length
// outside 0..512, or a short read.
std::optional<MainSettingsRecord> ReadMainSettings(QIODevice& stream);
void WriteMainSettings(QIODevice& stream, const MainSettingsRecord& record);

// Loads and saves "QelMIRA.cfg" for the main settings, the capture engine's
// settings, three mixer values, the language and the aspect mode.
class MainSettingsFile {
 public:
  MainSettingsFile(QString programFolder, TMainInfo& main, CaptureSettingsAccess& capture,
                   MixerSettingsAccess& mixer, LanguageSelection& language, AspectModeAccess& aspect);

  // True when the whole file was read. A missing or empty file gives the
  // defaults silently; a damaged one the MainSettingsCorrupt warning, the defaults, and the file
  // is removed so the next start is silent.
  bool LoadMainSettings();
  // Writes through a temporary file; on failure the text "Cannot write
  // config...." and the previous file stays as it was.
  bool SaveMainSettings();

  QString Path() const;

  // Whether a stored recording folder can be used (exists or can be created,
  // and is not on read-only media).
  std::function<bool(const QString& folder)> FolderCheck;
  std::function<void(WarningCode code)> OnWarning;
  std::function<void(const QString& text)> OnWarningText;

 private:
  void ApplyDefaults();
  void Apply(const MainSettingsRecord& record);
  MainSettingsRecord Collect() const;
  QString UsableFolder(const QString& folder) const;

  QString programFolder_;
  TMainInfo& main_;
  CaptureSettingsAccess& capture_;
  MixerSettingsAccess& mixer_;
  LanguageSelection& language_;
  AspectModeAccess& aspect_;
};

}  // namespace orvel::viewer
