target_sources(ot_engine PRIVATE CardIdentity.cpp VendorControl.cpp VideoFit.cpp Crossbar.cpp CaptureInfo.cpp)
