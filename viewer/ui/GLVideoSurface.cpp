/*
 * Decides once per process whether video paints through OpenGL, and provides the OpenGL widget
 * that does so. Frames given to ShowFrame are drawn by a GLFrameRenderer in paintGL. When the
 * renderer cannot be used, the widget clears to black and calls OnFailed. PaintOver draws on top
 * with a QPainter, and the renderer's GL objects are released with the context that made them.
 */
#include "viewer/ui/GLVideoSurface.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>

namespace orvel::viewer {

namespace {
Q_LOGGING_CATEGORY(videoLog, "orvel.video", QtInfoMsg)
}  // namespace

namespace {

// Looks for the names of software rasterisers in the GL_RENDERER string, ignoring case.
bool RasterisesOnTheProcessor(const QByteArray& renderer) {
  const QByteArray name = renderer.toLower();
  return name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast");
}

// The renderer of a context made on a small offscreen surface; empty when
// none can be made current.
QByteArray ProbeRenderer() {
  // The context and surface are destroyed on return; only the renderer name is kept.
  QOpenGLContext context;
  if (!context.create()) return {};
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!context.makeCurrent(&surface)) return {};
  const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  QByteArray renderer = name ? QByteArray(name) : QByteArrayLiteral("unknown");
  context.doneCurrent();
  return renderer;
}

}  // namespace

// The checks run in order: the "software" setting always wins, then headless platforms, then
// whether a context can be made. The "opengl" setting forces OpenGL even on a software renderer;
// with no setting, a renderer named "llvmpipe" gives false.
bool ChooseOpenGLVideo(const QString& platformName, const QByteArray& outputSetting, bool contextCanBeMade,
                       const QByteArray& rendererName) {
  if (outputSetting == "software") return false;
  // The headless platforms have no compositor for a GL child widget.
  if (platformName == QLatin1String("offscreen") || platformName == QLatin1String("minimal")) return false;
  if (!contextCanBeMade) return false;
  return outputSetting == "opengl" || !RasterisesOnTheProcessor(rendererName);
}

bool OpenGLVideoAvailable() {
  // Computed on the first call only. The first check passes an empty renderer, so no context is
  // probed when the setting or platform already rules OpenGL out.
  static const bool available = [] {
    const QString platform = QGuiApplication::platformName();
    const QByteArray setting = qgetenv("ORVEL_TERVO_VIDEO_OUTPUT");
    if (!ChooseOpenGLVideo(platform, setting, true, QByteArray())) return false;
    const QByteArray renderer = ProbeRenderer();
    const bool chosen = ChooseOpenGLVideo(platform, setting, !renderer.isEmpty(), renderer);
    if (!renderer.isEmpty() && !chosen)
      qCInfo(videoLog) << "The video window paints in software: OpenGL renders on the processor here" << renderer;
    return chosen;
  }();
  return available;
}

GLVideoSurface::GLVideoSurface(QWidget* parent) : QOpenGLWidget(parent) {
  setObjectName(QStringLiteral("GLVideoSurface"));
  // Mouse events pass through to the widgets beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

GLVideoSurface::~GLVideoSurface() { ReleaseGL(); }

void GLVideoSurface::ReleaseGL() {
  // Does nothing when already released or when there is no context, so the destructor after
  // aboutToBeDestroyed is a no-op. Setting usable_ to false sends paintGL to its black fallback.
  if (!usable_ || !context()) return;
  makeCurrent();
  renderer_.Release();
  doneCurrent();
  usable_ = false;
}

void GLVideoSurface::ShowFrame(DisplayFramePtr frame) {
  // Only the latest frame is kept. Qt merges repeated update calls, so frames arriving between
  // paints are replaced without being shown.
  frame_ = std::move(frame);
  update();
}

void GLVideoSurface::initializeGL() {
  usable_ = renderer_.Initialize();
  const auto* renderer = reinterpret_cast<const char*>(context()->functions()->glGetString(GL_RENDERER));
  if (usable_)
    qCInfo(videoLog).noquote() << "The video window paints through OpenGL:" << (renderer ? renderer : "unknown");
  else
    qCWarning(videoLog).noquote() << "The OpenGL shaders do not build on" << (renderer ? renderer : "unknown")
                                  << "- the video window paints in software";
  // A context that goes away (the window is reparented or moves to another
  // screen) takes the textures with it; the next one initialises afresh.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { ReleaseGL(); });
}

void GLVideoSurface::paintGL() {
  QOpenGLFunctions* gl = context()->functions();
  const qreal ratio = devicePixelRatioF();
  // The viewport is in device pixels: for example, 640 by 360 at a ratio of 1.5 gives 960 by 540.
  const int width = static_cast<int>(this->width() * ratio);
  const int height = static_cast<int>(this->height() * ratio);
  bool drawn = false;
  if (usable_ && frame_) drawn = renderer_.Draw(*frame_, width, height);
  if (!drawn) {
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
  }
  // OnFailed is called on every paint while the renderer is unusable, and PaintOver is then
  // skipped.
  if (!usable_ && OnFailed) {
    OnFailed();
    return;
  }
  if (PaintOver) {
    QPainter painter(this);
    PaintOver(painter);
  }
}

}  // namespace orvel::viewer
