orvel_add_test(platform_tests
  SOURCES ClockTest.cpp ProgramFolderTest.cpp DiskInfoTest.cpp PowerControlTest.cpp
          AutostartTest.cpp SettingsStoreTest.cpp
  LIBS ot_shared ot_testsupport
  LABELS "unit;sanitize")

orvel_add_test(screensaver_tests
  OWN_MAIN
  SOURCES ScreenSaverInhibitorTest.cpp
  LIBS ot_platform ot_testsupport Qt6::Test
  LABELS "unit")

# A program of its own: Qt connects the session bus once per process.
orvel_add_test(notifier_tests
  OWN_MAIN
  SOURCES DesktopNotifierTest.cpp
  LIBS ot_platform ot_testsupport
  LABELS "unit")
