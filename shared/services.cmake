target_sources(ot_shared PRIVATE
  AtomicFile.cpp
  FieldIO.cpp
  TimeStamp.cpp
  OEMInfo.cpp
  ScheduledItem.cpp
  ScheduledUtility.cpp
  WarningBox.cpp)
target_sources(ot_shared PRIVATE OtherProgram.cpp)
