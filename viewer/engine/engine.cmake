target_sources(ot_engine PRIVATE
  CaptureParts.cpp DeviceSelector.cpp PreviewGraphBuilder.cpp RecordingGraphBuilder.cpp
  CaptureInfo.cpp CaptureTuner.cpp CaptureRecording.cpp CaptureSnapshot.cpp StreamFailureReaction.cpp
  VendorControl.cpp Crossbar.cpp VideoSignalAdjust.cpp AudioAdjustInfo.cpp
  EncoderGraphBuilder.cpp CaptureEncoder.cpp)
# The sound adjustment drives the system mixer.
target_link_libraries(ot_engine PUBLIC ot_mixer)
# Recording: the graph's recording branch ends in appsinks that feed the
# recording back-end. The branch's end (RecorderSinkFilter) joins the graph's
# GStreamer side to the FFmpeg side, so it lives in the engine, above both.
# A stopped recording encodes its backlog on its worker while the engine goes on.
target_sources(ot_engine PRIVATE RecorderSinkFilter.cpp FinishingRecordings.cpp)
target_link_libraries(ot_engine PUBLIC ot_recording)
# Grabbed pictures and snapshots.
target_link_libraries(ot_engine PUBLIC ot_snapshot)
