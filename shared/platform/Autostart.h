#pragma once

#include <QString>

namespace orvel {

// The agent's entry in the desktop's autostart folder
// (<config>/autostart/<name>.desktop). The folder is given, so tests never
// touch the user's real one.
class Autostart {
 public:
  Autostart(QString autostartFolder, QString entryName);

  // The user's autostart folder: $XDG_CONFIG_HOME/autostart (default
  // ~/.config/autostart).
  static QString UserFolder();

  // Writes the entry that starts the program with the given path.
  bool Enable(const QString& executablePath, const QString& displayName);
  bool Disable();
  bool IsEnabled() const;
  QString EntryPath() const;

 private:
  QString folder_;
  QString name_;
};

}  // namespace orvel
