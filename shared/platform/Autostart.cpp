/*
 * Creates, removes and checks the program's desktop autostart entry, a .desktop file in the given
 * folder. Enable makes the folder, fills a fixed entry with the display name and the quoted
 * executable path, and writes it through QSaveFile. Disable and IsEnabled only look at whether
 * that file exists.
 */
#include "shared/platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace orvel {

namespace {

// Exec= quoting of the desktop entry format: the path in double quotes with
// the reserved characters escaped, so a folder with blanks still works.
QString QuoteExec(const QString& path) {
  QString quoted;
  for (const QChar c : path) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    quoted += c;
  }
  // Done after the backslash escaping so that % is doubled and not escaped, e.g. /opt/my app/run%1
  // becomes "/opt/my app/run%%1".
  quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

Autostart::Autostart(QString autostartFolder, QString entryName)
    : folder_(std::move(autostartFolder)), name_(std::move(entryName)) {}

QString Autostart::UserFolder() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/autostart");
}

QString Autostart::EntryPath() const { return folder_ + QLatin1Char('/') + name_ + QStringLiteral(".desktop"); }

bool Autostart::Enable(const QString& executablePath, const QString& displayName) {
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(folder_)) return false;
  const QByteArray entry = QStringLiteral(
                               "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=%1\n"
                               "Exec=%2\n"
                               "Terminal=false\n"
                               "X-GNOME-Autostart-enabled=true\n")
                               .arg(displayName, QuoteExec(executablePath))
                               .toUtf8();
  // QSaveFile replaces the entry only on commit, so a failed write leaves any earlier entry
  // unchanged.
  QSaveFile file(EntryPath());
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(entry);
  return file.commit();
}

// An entry that is already missing counts as successfully disabled.
bool Autostart::Disable() { return !QFileInfo::exists(EntryPath()) || QFile::remove(EntryPath()); }

bool Autostart::IsEnabled() const { return QFileInfo::exists(EntryPath()); }

}  // namespace orvel
