// The video window's two ways to paint a frame: the shader conversion on
// the GPU against the software conversion and against the known colours of
// colour bars, in every colour layout a sink hands over; and the software
// path where no OpenGL exists.
//
// Run with --software the program stays on the offscreen platform (no
// OpenGL window); otherwise it starts a private X display and paints
// through Mesa's OpenGL there.
#include "tests/panels/XDisplay.h"
#include "viewer/engine/graph/DisplayFrame.h"
#include "viewer/engine/graph/FrameSlot.h"
#include "viewer/ui/GLFrameRenderer.h"
#include "viewer/ui/GLVideoSurface.h"
#include "viewer/ui/VideoWindow.h"

#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QTest>

#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace orvel::viewer {
namespace {

bool g_software = false;  // --software: no display, no OpenGL

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// The seven 75 % bars of the test source's colour-bar pattern, left to right.
const QColor kBars[] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                        {191, 0, 191},   {191, 0, 0},   {0, 0, 191}};
constexpr int kBarTolerance = 6;   // per component, after a round trip through 8-bit YUV
constexpr int kPathTolerance = 6;  // GPU against software at a bar's middle
constexpr double kMeanTolerance = 3.0;  // GPU against software over the whole picture

DisplayFramePtr ColourBars(const char* format) {
  EnsureGstInit();
  const std::string description = std::string("videotestsrc num-buffers=1 pattern=smpte75 ! video/x-raw,format=") +
                                  format + ",width=" + std::to_string(kWidth) + ",height=" +
                                  std::to_string(kHeight) + " ! appsink name=sink";
  ElementPtr pipeline = AdoptElement(gst_parse_launch(description.c_str(), nullptr));
  if (!pipeline) return nullptr;
  GstObjectPtr<GstElement> sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
  gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
  SamplePtr sample(gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), 5 * GST_SECOND));
  DisplayFramePtr frame = DisplayFrame::FromSample(std::move(sample));
  gst_element_set_state(pipeline.get(), GST_STATE_NULL);
  return frame;
}

QPoint BarMiddle(int bar, QSize size) {
  return {(2 * bar + 1) * size.width() / 14, size.height() / 3};
}

int Distance(QColor a, QColor b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * a.width() * a.height());
}

// Every layout a sink can hand over, and the player's RGB pictures.
const char* const kFormats[] = {"I420", "YV12", "NV12", "NV21", "YUY2", "UYVY", "BGRx"};

class GpuConversion : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (g_software) GTEST_SKIP() << "run without OpenGL";
    context_ = std::make_unique<QOpenGLContext>();
    if (!context_->create()) GTEST_SKIP() << "no OpenGL context: no X display with Mesa here";
    surface_.setFormat(context_->format());
    surface_.create();
    ASSERT_TRUE(context_->makeCurrent(&surface_));
    ASSERT_TRUE(renderer_.Initialize());
  }
  void TearDown() override {
    if (context_ && context_->isValid()) {
      renderer_.Release();
      context_->doneCurrent();
    }
  }
  QImage Render(const DisplayFrame& frame, QSize size) {
    QOpenGLFramebufferObject target(size);
    target.bind();
    EXPECT_TRUE(renderer_.Draw(frame, size.width(), size.height()));
    target.release();
    return target.toImage().convertToFormat(QImage::Format_RGB32);
  }

  std::unique_ptr<QOpenGLContext> context_;
  QOffscreenSurface surface_;
  GLFrameRenderer renderer_;
};

TEST_P(GpuConversion, GivesTheColoursOfTheSoftwarePathAtAnySize) {
  const DisplayFramePtr frame = ColourBars(GetParam());
  ASSERT_TRUE(frame);
  const QImage software = frame->Image();
  ASSERT_EQ(software.size(), QSize(kWidth, kHeight));
  for (int bar = 0; bar < 7; ++bar) {
    EXPECT_LE(Distance(software.pixelColor(BarMiddle(bar, software.size())), kBars[bar]), kBarTolerance)
        << "software, bar " << bar;
  }
  for (const QSize size : {QSize(kWidth, kHeight), QSize(2 * kWidth + 40, kHeight + 120), QSize(160, 90)}) {
    const QImage gpu = Render(*frame, size);
    for (int bar = 0; bar < 7; ++bar) {
      const QColor shown = gpu.pixelColor(BarMiddle(bar, size));
      EXPECT_LE(Distance(shown, software.pixelColor(BarMiddle(bar, software.size()))), kPathTolerance)
          << "bar " << bar << " at " << size.width() << "x" << size.height() << ": " << shown.name().toStdString();
      EXPECT_LE(Distance(shown, kBars[bar]), kBarTolerance + kPathTolerance) << "bar " << bar;
    }
    if (size == software.size()) {
      EXPECT_LT(MeanDifference(gpu, software), kMeanTolerance);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, GpuConversion, ::testing::ValuesIn(kFormats));

// A shown window on the X display: the GPU surface paints the frame and
// the on-screen text over it.
TEST(GpuWindow, PaintsTheFrameAndTheTextOverIt) {
  if (g_software) GTEST_SKIP() << "run without OpenGL";
  if (!OpenGLVideoAvailable()) GTEST_SKIP() << "no OpenGL context: no X display with Mesa here";
  auto slot = std::make_shared<FrameSlot>();
  const DisplayFramePtr frame = ColourBars("YUY2");
  ASSERT_TRUE(frame);
  VideoWindow window;
  window.resize(kWidth * 2, kHeight * 2);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.PaintsWithOpenGL());
  window.SetSlot(slot);
  slot->Store(frame, 0, 0);
  window.ShowOSDText(QStringLiteral("MMMM"));
  auto* surface = window.findChild<GLVideoSurface*>();
  ASSERT_TRUE(surface);
  QImage shown;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    shown = surface->grabFramebuffer();
    return !shown.isNull() && Distance(shown.pixelColor(BarMiddle(6, shown.size())), kBars[6]) <= 12;
  }));
  for (int bar = 0; bar < 7; ++bar) {
    EXPECT_LE(Distance(shown.pixelColor(BarMiddle(bar, shown.size())), kBars[bar]), 12) << "bar " << bar;
  }
  EXPECT_EQ(window.CurrentImage().size(), QSize(kWidth, kHeight));
  // The yellow text stands at (40, 40): some of its pixels are yellow over
  // the grey first bar.
  int yellow = 0;
  for (int y = 40; y < 40 + window.OSDFontSize(); ++y)
    for (int x = 40; x < 120; ++x) yellow += Distance(shown.pixelColor(x, y), QColor(255, 255, 0)) < 40;
  EXPECT_GT(yellow, 20);
}

TEST(VideoOutputChoice, TakesOpenGLOnlyWhereItCanBeUsed) {
  struct Case {
    const char* platform;
    const char* setting;
    bool context;
    const char* renderer;
    bool expected;
  };
  const Case cases[] = {
      {"xcb", "", true, "AMD Radeon RX 6600 (radeonsi)", true},
      {"wayland", "", true, "Mesa Intel(R) UHD Graphics 620", true},
      {"xcb", "", false, "", false},
      {"xcb", "software", true, "AMD Radeon RX 6600 (radeonsi)", false},
      {"offscreen", "", true, "AMD Radeon RX 6600 (radeonsi)", false},
      {"minimal", "", true, "AMD Radeon RX 6600 (radeonsi)", false},
      // Rasterising on the processor costs more than the software path.
      {"xcb", "", true, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
      {"xcb", "", true, "softpipe", false},
      {"xcb", "", true, "Software Rasterizer (swrast)", false},
      {"xcb", "opengl", true, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"xcb", "opengl", false, "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseOpenGLVideo(QString::fromLatin1(c.platform), c.setting, c.context, c.renderer), c.expected)
        << c.platform << " " << c.setting << " " << c.context << " " << c.renderer;
  }
}

// Without OpenGL the window paints the frame's RGB image itself.
TEST(SoftwareWindow, PaintsTheFrameWithoutOpenGL) {
  if (!g_software) GTEST_SKIP() << "run with --software";
  EXPECT_FALSE(OpenGLVideoAvailable());
  auto slot = std::make_shared<FrameSlot>();
  VideoWindow window;
  window.resize(kWidth, kHeight);
  window.SetSlot(slot);
  EXPECT_FALSE(window.PaintsWithOpenGL());
  EXPECT_EQ(window.findChild<GLVideoSurface*>(), nullptr);
  slot->Store(ColourBars("I420"), 0, 0);
  QCoreApplication::sendPostedEvents();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.CurrentImage().isNull(); }));
  const QImage shown = window.grab().toImage();
  for (int bar = 0; bar < 7; ++bar) {
    EXPECT_LE(Distance(shown.pixelColor(BarMiddle(bar, shown.size())), kBars[bar]), kBarTolerance) << "bar " << bar;
  }
}

}  // namespace
}  // namespace orvel::viewer

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--software") orvel::viewer::g_software = true;
  std::unique_ptr<orvel::test::XDisplay> display;
  if (orvel::viewer::g_software) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("DISPLAY");
  } else {
    display = std::make_unique<orvel::test::XDisplay>();
    if (!display->Name().isEmpty()) {
      qputenv("DISPLAY", display->Name().toLatin1());
      qputenv("QT_QPA_PLATFORM", "xcb");
    }
  }
  // Mesa's software renderer is all these machines have: the window is
  // told to take it.
  if (orvel::viewer::g_software)
    qunsetenv("ORVEL_TERVO_VIDEO_OUTPUT");
  else
    qputenv("ORVEL_TERVO_VIDEO_OUTPUT", "opengl");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
