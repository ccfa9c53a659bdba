/*
 * Builds the program's branding record: defaults that depend on the program kind, replaced line by
 * line from the config file in a given folder, plus a flag saying whether the title bitmap exists
 * there. One shared record lives in Current(); InitOEMInfo replaces it with a freshly loaded one
 * and OEMInfo() hands out a reference to it. Code that reads before InitOEMInfo runs gets the
 * viewer defaults. FromLines and Load both start from Defaults, so any field the file leaves out
 * keeps its default.
 */
#include "shared/OEMInfo.h"

#include "shared/platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace orvel {

namespace {

// A "PInfo.cfg" has 11 short lines; anything much larger is not one.
constexpr qint64 kMaxOEMFileBytes = 64 * 1024;

// A function-local static, so the record is built on first use without any file read, and C++
// makes that first initialisation thread-safe.
TOEMInfo& Current() {
  static TOEMInfo info = TOEMInfo::Defaults(ProgramKind::Viewer);
  return info;
}

}  // namespace

TOEMInfo TOEMInfo::Defaults(ProgramKind kind) {
  TOEMInfo info;
  info.ProductName = QString::fromUtf8(kDefaultProductName);
  info.CompanyName = QString::fromUtf8(kDefaultCompanyName);
  info.NoticeText = QString::fromUtf8(kDefaultNoticeText);
  info.VersionText = QString::fromUtf8(kDefaultVersionText);
  info.WebAddress = QString::fromUtf8(kDefaultWebAddress);
  info.SupportAddress = QString::fromUtf8(kDefaultSupportAddress);
  // The agent keeps the member defaults instead: an empty AudioDeviceName and false for HasFM and
  // PauseOnTune.
  if (kind == ProgramKind::Viewer) {
    info.AudioDeviceName = QString::fromUtf8(kViewerDefaultAudioDeviceName);
    info.HasFM = kViewerHasFM;
    info.PauseOnTune = kViewerPauseOnTune;
  }
  return info;
}

TOEMInfo TOEMInfo::FromLines(const QStringList& lines, ProgramKind kind) {
  TOEMInfo info = Defaults(kind);
  // A file of one to five lines counts as no file, so a three-line file changes no field at all
  // rather than the first three.
  if (lines.size() < 6) return info;
  QString* const fields[] = {&info.ProductName,     &info.CompanyName,  &info.NoticeText, &info.VersionText,
                             &info.WebAddress,      &info.SupportAddress, &info.VideoDeviceName,
                             &info.CrossbarName,    &info.TunerName,    &info.TVAudioName, &info.AudioDeviceName};
  // Capped at the 11 fields. For example, 8 lines replace the six texts plus VideoDeviceName and
  // CrossbarName. An empty line still overwrites, so an empty eleventh line clears the viewer's
  // audio device name.
  const qsizetype count = std::min<qsizetype>(lines.size(), std::size(fields));
  for (qsizetype i = 0; i < count; ++i) *fields[i] = lines[i];
  return info;
}

TOEMInfo TOEMInfo::Load(const QString& folder, ProgramKind kind) {
  QStringList lines;
  QFile file(folder + QLatin1Char('/') + QLatin1String(kOEMInfoFileName));
  // If the open fails, lines stays empty and FromLines returns the defaults.
  if (file.open(QIODevice::ReadOnly)) lines = SplitTextLines(file.read(kMaxOEMFileBytes));
  TOEMInfo info = FromLines(lines, kind);
  // No line carries this flag, so it is set after FromLines. A folder of that name counts as
  // missing.
  info.HasTitleBitmap = QFileInfo(folder + QLatin1Char('/') + QLatin1String(kTitleBitmapFileName)).isFile();
  return info;
}

QStringList SplitTextLines(const QByteArray& content) {
  QByteArray bytes = content;
  // Left in place, the mark would become part of the first line and so of ProductName.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QStringList lines;
  qsizetype start = 0;
  const qsizetype size = bytes.size();
  qsizetype i = 0;
  // For example, "a\r\nb\n" gives "a" and "b", while "a\n\nb" gives "a", "" and "b". The extra
  // step on CR LF keeps the LF from ending a second, empty line.
  while (i < size) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.append(QString::fromUtf8(bytes.constData() + start, i - start));
      if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n') ++i;
      start = i + 1;
    }
    ++i;
  }
  // Text after the last line end becomes the final line; when the content ends with a line end,
  // start equals size and no empty line is added.
  if (start < size) lines.append(QString::fromUtf8(bytes.constData() + start, size - start));
  return lines;
}

void InitOEMInfo(ProgramKind kind) { InitOEMInfo(kind, ProgramFolder()); }

// Assigns into the same static object, so references already taken from OEMInfo() see the new
// values.
void InitOEMInfo(ProgramKind kind, const QString& folder) { Current() = TOEMInfo::Load(folder, kind); }

const TOEMInfo& OEMInfo() { return Current(); }

}  // namespace orvel
