// Test main of the engine tests: a QApplication on the offscreen platform
// (the video window is a widget) and sound into a fake sink.
#include <QApplication>

#include <gtest/gtest.h>

#include "viewer/engine/graph/GstHandles.h"

int main(int argc, char** argv) {
  qputenv("ORVEL_TERVO_AUDIO", "fake");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef ORVEL_TRACE_LEAKS
  // The leak tracer must be named before GStreamer starts.
  qputenv("GST_TRACERS", "leaks");
  qputenv("GST_DEBUG", "GST_TRACER:0");
#endif
  QApplication app(argc, argv);
  orvel::EnsureGstInit();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
