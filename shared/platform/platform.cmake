target_sources(ot_platform PRIVATE ProgramFolder.cpp Clock.cpp)
