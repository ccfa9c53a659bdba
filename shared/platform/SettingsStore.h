#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

namespace orvel {

// A small INI file of named values, standing in for the few registry values
// the programs keep outside their own settings files (the agent's language).
class SettingsStore {
 public:
  explicit SettingsStore(const QString& iniPath);

  // The agent's store: $XDG_CONFIG_HOME/orvel-tervo/Scheduled.ini.
  static QString AgentStorePath();

  QString StringValue(const QString& key, const QString& fallback = {}) const;
  // True when the value reached the file.
  bool SetStringValue(const QString& key, const QString& value);

 private:
  mutable QSettings settings_;
};

}  // namespace orvel
