# Tests of the language tables and the language files we ship.
orvel_add_test(MultiLangInfoTest
  SOURCES MultiLangInfoTest.cpp LanguageFilesTest.cpp
  LIBS ot_shared ot_testsupport
  LABELS "unit;sanitize")
