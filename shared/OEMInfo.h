#pragma once

#include <QString>
#include <QStringList>

namespace orvel {

// Which program a shared unit serves; a few defaults differ between them.
enum class ProgramKind { Viewer, Agent };

// Settings of the product build. HasFM and PauseOnTune are fixed by the build
// (no file sets them); a build may define ORVEL_HAS_FM=1 or
// ORVEL_PAUSE_ON_TUNE=1 to change them.
#ifndef ORVEL_HAS_FM
#define ORVEL_HAS_FM 0
#endif
#ifndef ORVEL_PAUSE_ON_TUNE
#define ORVEL_PAUSE_ON_TUNE 0
#endif
inline constexpr bool kViewerHasFM = ORVEL_HAS_FM != 0;
inline constexpr bool kViewerPauseOnTune = ORVEL_PAUSE_ON_TUNE != 0;

inline constexpr const char* kDefaultProductName = "Orvel Tervo";
inline constexpr const char* kDefaultCompanyName = "Orvel";
inline constexpr const char* kDefaultNoticeText = "Copyright (C) 2026 Orvel. All rights reserved.";
inline constexpr const char* kDefaultVersionText = "V 1.0 ";  // the trailing blank is part of it
inline constexpr const char* kDefaultWebAddress = "https://www.orvel.example/";
inline constexpr const char* kDefaultSupportAddress = "https://www.orvel.example/support/";
inline constexpr const char* kViewerDefaultAudioDeviceName = "713x BDA Analog Audio Capture";
// The TV-guide page opened by the viewer's TV-guide command.
inline constexpr const char* kTvGuideAddress = "https://tvguide.orvel.example/";

inline constexpr const char* kOEMInfoFileName = "PInfo.cfg";
inline constexpr const char* kTitleBitmapFileName = "QelTitle.bmp";

// The branding record, read from "PInfo.cfg" in the program folder.
struct TOEMInfo {
  QString ProductName;
  QString CompanyName;
  QString NoticeText;
  QString VersionText;
  QString WebAddress;
  QString SupportAddress;
  QString VideoDeviceName;
  QString CrossbarName;
  QString TunerName;
  QString TVAudioName;
  QString AudioDeviceName;
  bool HasTitleBitmap = false;
  bool HasFM = false;        // viewer only; the agent's copy is always false
  bool PauseOnTune = false;  // viewer only; the agent's copy is always false

  // Every field at its default for the program.
  static TOEMInfo Defaults(ProgramKind kind);
  // The defaults with the lines of a "PInfo.cfg" applied: fewer than 6 lines
  // change nothing; lines 1 ... 6 replace the six texts; lines 7 ... 11, where
  // present, the five device names; further lines are ignored.
  static TOEMInfo FromLines(const QStringList& lines, ProgramKind kind);
  // Loads from <folder>/PInfo.cfg (UTF-8, CR LF, LF or CR line ends; a missing
  // or unreadable file gives the defaults) and sets HasTitleBitmap from
  // <folder>/QelTitle.bmp.
  static TOEMInfo Load(const QString& folder, ProgramKind kind);
};

// Splits a text file's content into lines the way a string list loads a file:
// CR LF, LF or CR end a line; a final line end adds no empty line; a leading
// UTF-8 byte order mark is dropped.
QStringList SplitTextLines(const QByteArray& content);

// The program's branding record. InitOEMInfo loads it from the program folder
// (call it once at program start, before anything reads the record); until
// then OEMInfo() returns the viewer defaults without reading any file.
void InitOEMInfo(ProgramKind kind);
void InitOEMInfo(ProgramKind kind, const QString& folder);
const TOEMInfo& OEMInfo();

}  // namespace orvel
