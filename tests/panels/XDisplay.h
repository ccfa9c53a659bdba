#pragma once

// A private X display for a test (Xvfb) and real mouse clicks on it through
// the XTest extension, loaded at run time so that the build needs no X
// development files. Without Xvfb or the extension the test says so and
// skips what needs clicks.
#include <QProcess>
#include <QString>

#include <dlfcn.h>

namespace orvel::test {

class XDisplay {
 public:
  XDisplay() {
    server_.setProgram(QStringLiteral("Xvfb"));
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    server_.start();
    if (!server_.waitForStarted(5000)) return;
    for (int i = 0; i < 100 && !server_.canReadLine(); ++i) server_.waitForReadyRead(100);
    const QString number = QString::fromLatin1(server_.readLine()).trimmed();
    if (number.isEmpty()) return;
    name_ = QLatin1Char(':') + number;
    x11_ = dlopen("libX11.so.6", RTLD_NOW);
    xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
    if (!x11_ || !xtst_) return;
    open_ = reinterpret_cast<OpenFn>(dlsym(x11_, "XOpenDisplay"));
    close_ = reinterpret_cast<CloseFn>(dlsym(x11_, "XCloseDisplay"));
    flush_ = reinterpret_cast<FlushFn>(dlsym(x11_, "XFlush"));
    motion_ = reinterpret_cast<MotionFn>(dlsym(xtst_, "XTestFakeMotionEvent"));
    button_ = reinterpret_cast<ButtonFn>(dlsym(xtst_, "XTestFakeButtonEvent"));
    if (open_ && close_ && flush_ && motion_ && button_) display_ = open_(name_.toLatin1().constData());
  }
  ~XDisplay() {
    if (display_) close_(display_);
    if (xtst_) dlclose(xtst_);
    if (x11_) dlclose(x11_);
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      if (!server_.waitForFinished(5000)) server_.kill();
    }
  }
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool Usable() const { return display_ != nullptr; }
  // ":N", for DISPLAY.
  const QString& Name() const { return name_; }

  // Moves the pointer there and clicks the left button.
  void Click(int x, int y) {
    motion_(display_, 0, x, y, 0);
    flush_(display_);
    button_(display_, kLeftButton, 1, 0);
    flush_(display_);
    button_(display_, kLeftButton, 0, 0);
    flush_(display_);
  }

 private:
  using OpenFn = void* (*)(const char*);
  using CloseFn = int (*)(void*);
  using FlushFn = int (*)(void*);
  using MotionFn = int (*)(void*, int, int, int, unsigned long);
  using ButtonFn = int (*)(void*, unsigned int, int, unsigned long);
  static constexpr unsigned int kLeftButton = 1;

  QProcess server_;
  QString name_;
  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  void* display_ = nullptr;
  OpenFn open_ = nullptr;
  CloseFn close_ = nullptr;
  FlushFn flush_ = nullptr;
  MotionFn motion_ = nullptr;
  ButtonFn button_ = nullptr;
};

}  // namespace orvel::test
