# Shared services: field I/O, time stamps, branding, the
# scheduled-item record and Relay.rec, utilities, warning texts and model.
orvel_add_test(shared_services_tests
  SOURCES
    FieldIOTest.cpp
    TimeStampTest.cpp
    OEMInfoTest.cpp
    ScheduledItemTest.cpp
    ScheduledUtilityTest.cpp
    WarningTextTest.cpp
  LIBS ot_shared ot_testsupport
  LABELS "unit;sanitize")

# The shared dialogs: the warning dialog (Qt widgets on the offscreen
# platform) and the folder dialog's rules.
orvel_add_test(shared_widgets_tests
  SOURCES WarningDialogTest.cpp DirDialogTest.cpp
  LIBS ot_sharedwidgets ot_testsupport
  LABELS "unit")

# The recording vocabulary and the request of one recording.
orvel_add_test(shared_recording_vocabulary_tests
  SOURCES RecordingFormatsTest.cpp
  LIBS ot_recording_vocabulary
  LABELS "unit;sanitize")
