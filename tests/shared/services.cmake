# Shared services: field I/O, time stamps, branding, the
# scheduled-item record and Relay.rec, utilities, warning texts and model,
# folder dialog rules.
orvel_add_test(shared_services_tests
  SOURCES
    FieldIOTest.cpp
    TimeStampTest.cpp
    OEMInfoTest.cpp
    ScheduledItemTest.cpp
    ScheduledUtilityTest.cpp
    WarningTextTest.cpp
    DirDialogTest.cpp
  LIBS ot_shared ot_testsupport
  LABELS "unit;sanitize")

# The warning dialog itself (Qt widgets on the offscreen platform).
orvel_add_test(shared_warning_dialog_tests
  SOURCES WarningDialogTest.cpp
  LIBS ot_shared ot_testsupport Qt6::Widgets
  LABELS "unit")
