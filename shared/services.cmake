target_sources(ot_shared PRIVATE
  AtomicFile.cpp
  FieldIO.cpp
  TimeStamp.cpp
  OEMInfo.cpp
  ScheduledItem.cpp
  ScheduledUtility.cpp
  WarningForm.cpp
  DirDialog.cpp)
target_sources(ot_shared PRIVATE OtherProgram.cpp)
