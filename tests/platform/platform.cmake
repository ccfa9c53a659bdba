orvel_add_test(platform_tests
  SOURCES ClockTest.cpp ProgramFolderTest.cpp
  LIBS ot_platform ot_testsupport
  LABELS "unit;sanitize")
