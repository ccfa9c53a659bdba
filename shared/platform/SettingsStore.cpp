/*
 * Reads and writes string values in one INI file through QSettings, writing each change to disk at
 * once.
 */
#include "shared/platform/SettingsStore.h"

#include <QDir>

namespace orvel {

SettingsStore::SettingsStore(const QString& iniPath) : settings_(iniPath, QSettings::IniFormat) {}

QString SettingsStore::AgentStorePath() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/orvel-tervo/Scheduled.ini");
}

QString SettingsStore::StringValue(const QString& key, const QString& fallback) const {
  return settings_.value(key, fallback).toString();
}

bool SettingsStore::SetStringValue(const QString& key, const QString& value) {
  settings_.setValue(key, value);
  // Syncing right after the set makes status() report on this write, so a file that could not be
  // written shows in the result.
  settings_.sync();
  return settings_.status() == QSettings::NoError;
}

}  // namespace orvel
