target_sources(ot_engine PRIVATE VendorControl.cpp VideoFit.cpp Crossbar.cpp CaptureInfo.cpp)
