#include "viewer/ui/GLVideoSurface.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>

namespace orvel::viewer {

namespace {
Q_LOGGING_CATEGORY(videoLog, "orvel.video", QtInfoMsg)
}  // namespace

bool ChooseOpenGLVideo(const QString& platformName, const QByteArray& outputSetting, bool contextCanBeMade) {
  if (outputSetting == "software") return false;
  // The headless platforms have no compositor for a GL child widget.
  if (platformName == QLatin1String("offscreen") || platformName == QLatin1String("minimal")) return false;
  return contextCanBeMade;
}

bool OpenGLVideoAvailable() {
  static const bool available = [] {
    const QString platform = QGuiApplication::platformName();
    const QByteArray setting = qgetenv("ORVEL_TERVO_VIDEO_OUTPUT");
    if (!ChooseOpenGLVideo(platform, setting, true)) return false;
    QOpenGLContext probe;
    return ChooseOpenGLVideo(platform, setting, probe.create());
  }();
  return available;
}

GLVideoSurface::GLVideoSurface(QWidget* parent) : QOpenGLWidget(parent) {
  setObjectName(QStringLiteral("GLVideoSurface"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

GLVideoSurface::~GLVideoSurface() { ReleaseGL(); }

void GLVideoSurface::ReleaseGL() {
  if (!usable_ || !context()) return;
  makeCurrent();
  renderer_.Release();
  doneCurrent();
  usable_ = false;
}

void GLVideoSurface::ShowFrame(DisplayFramePtr frame) {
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
  const int width = static_cast<int>(this->width() * ratio);
  const int height = static_cast<int>(this->height() * ratio);
  bool drawn = false;
  if (usable_ && frame_) drawn = renderer_.Draw(*frame_, width, height);
  if (!drawn) {
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
  }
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
