target_sources(ot_platform PRIVATE
  ProgramFolder.cpp
  Clock.cpp
  DiskInfo.cpp
  PowerControl.cpp
  ScreenSaverInhibitor.cpp
  DesktopNotifier.cpp
  Autostart.cpp
  SettingsStore.cpp
  TerminationSignals.cpp
)
