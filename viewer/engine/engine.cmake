target_sources(ot_engine PRIVATE VendorControl.cpp VideoFit.cpp Crossbar.cpp CaptureInfo.cpp
  CaptureTuner.cpp VideoSignalAdjust.cpp AudioAdjustInfo.cpp
  mixer/SoftwareMixer.cpp mixer/AlsaMixer.cpp mixer/LibasoundMixerCalls.cpp mixer/LineInMonitor.cpp)
# The system mixer is ALSA's simple mixer.
pkg_check_modules(ORVEL_ALSA REQUIRED IMPORTED_TARGET alsa)
target_link_libraries(ot_engine PUBLIC PkgConfig::ORVEL_ALSA)
