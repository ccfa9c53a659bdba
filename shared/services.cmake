target_sources(ot_shared PRIVATE AtomicFile.cpp)
