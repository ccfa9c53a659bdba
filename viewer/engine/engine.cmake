target_sources(ot_engine PRIVATE VendorControl.cpp VideoFit.cpp Crossbar.cpp CaptureInfo.cpp
  CaptureTuner.cpp VideoSignalAdjust.cpp AudioAdjustInfo.cpp
  mixer/SoftwareMixer.cpp mixer/AlsaMixer.cpp mixer/LibasoundMixerCalls.cpp mixer/LineInMonitor.cpp
  CaptureRecording.cpp)
# The system mixer is ALSA's simple mixer.
pkg_check_modules(ORVEL_ALSA REQUIRED IMPORTED_TARGET alsa)
target_link_libraries(ot_engine PUBLIC PkgConfig::ORVEL_ALSA)
# Recording: the graph's recording branch ends in appsinks that feed the
# recording back-end. The branch's filter joins the graph's GStreamer side to
# the FFmpeg side, so it is built with the engine, above both.
target_sources(ot_engine PRIVATE graph/RecorderSinkFilter.cpp)
target_link_libraries(ot_engine PUBLIC ot_recording)
# Grabbed pictures and snapshots.
target_sources(ot_engine PRIVATE CaptureSnapshot.cpp)
target_link_libraries(ot_engine PUBLIC ot_snapshot)
