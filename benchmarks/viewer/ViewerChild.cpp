/*
 * Starts the viewer as a child process and reads its standard output into lines_, the trace from
 * the mark on, which Take() fills and the waits search or trim. Every wait runs through
 * WaitUntil(), which alternates Take() with 100 ms polls until its check finds a line, the viewer
 * ends or time runs out. Standard error either passes straight through or is cut into whole lines
 * for onLogLine_. The /proc readers use the child's pid, and SendCommand and PostCommand deliver
 * command codes to the viewer's window class through the transport.
 */
#include "benchmarks/viewer/ViewerChild.h"

#include "shared/ProtocolMessages.h"
#include "shared/platform/MessageTransport.h"
#include "tests/support/ViewerEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

namespace orvel {

namespace {

QString RuntimeFolderOf(const QString& home) { return home + QStringLiteral("/run"); }

}  // namespace

ViewerChild::ViewerChild(const QString& program, const QString& home, ViewerChildSetup setup)
    : onLogLine_(std::move(setup.onLogLine)) {
  // This process's transport must point at the runtime folder the viewer gets, or commands sent
  // from here would not reach it.
  UseRuntimeFolderOf(home);
  process_.setProcessEnvironment(test::ViewerEnvironment(home, RuntimeFolderOf(home), setup.extraEnv));
  if (!onLogLine_) process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // Taken before start() on the trace's wall clock, so a trace stamp minus this value is the
  // start-up time.
  started_ = QDateTime::currentMSecsSinceEpoch();
  process_.start(program, {});
  process_.waitForStarted();
}

ViewerChild::~ViewerChild() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  // Terminate first and kill only after 15 s; the last wait reaps a killed child.
  if (!process_.waitForFinished(kTerminateWaitMs)) process_.kill();
  process_.waitForFinished(kKillWaitMs);
}

QString ViewerChild::BuiltProgram() { return QStringLiteral(ORVEL_VIEWER_PROGRAM); }

void ViewerChild::UseRuntimeFolderOf(const QString& home) {
  const QString folder = RuntimeFolderOf(home);
  QDir().mkpath(folder);
  // The transport keeps its sockets only in a folder of the user's own.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("ORVEL_TERVO_RUNTIME_DIR", QFile::encodeName(folder));
}

void ViewerChild::Mark() {
  Take();
  lines_.clear();
}

std::optional<QRegularExpressionMatch> ViewerChild::WaitForStamped(const QString& pattern, int timeoutMs) {
  // The anchor and first group make group 1 the stamp: "1712 ready" against "ready$" gives 1712.
  const QRegularExpression re(QStringLiteral("^(\\d+) ") + pattern);
  std::optional<QRegularExpressionMatch> found;
  WaitUntil(timeoutMs, [&] {
    for (const QString& line : std::as_const(lines_)) {
      if (auto m = re.match(line); m.hasMatch()) {
        found = m;
        return true;
      }
    }
    // lines_ is left as it was, so a second stamp after the same command can still be found.
    return false;
  });
  return found;
}

std::optional<qint64> ViewerChild::WaitForStamp(const QString& pattern, int timeoutMs) {
  const auto m = WaitForStamped(pattern, timeoutMs);
  if (!m) return std::nullopt;
  return m->captured(1).toLongLong();
}

QString ViewerChild::WaitForLine(const QString& text, int timeoutMs) {
  QString found;
  WaitUntil(timeoutMs, [&] {
    for (qsizetype i = 0; i < lines_.size(); ++i) {
      if (!lines_[i].contains(text)) continue;
      found = lines_[i];
      // Drops the found line and every line before it.
      lines_.remove(0, i + 1);
      return true;
    }
    // Lines checked without a match are dropped, so a later wait never sees them.
    lines_.clear();
    return false;
  });
  return found;
}

void ViewerChild::ReadFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms && process_.state() != QProcess::NotRunning) {
    Poll(kPollMs);
    // Lines are dropped as they arrive, so a long run keeps no growing list.
    lines_.clear();
  }
  Mark();
}

std::optional<double> ViewerChild::StatusField(const char* name) const {
  QFile status(QStringLiteral("/proc/%1/status").arg(Pid()));
  if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray key = QByteArray(name) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toDouble();
  return std::nullopt;
}

int ViewerChild::OpenDescriptors() const {
  return int(QDir(QStringLiteral("/proc/%1/fd").arg(Pid()))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                 .size());
}

bool ViewerChild::Exit(MessageTransport& link) {
  SendCommand(link, viewer::CommandCode::Exit);
  return process_.waitForFinished(kExitWaitMs) && process_.exitCode() == 0;
}

void ViewerChild::WaitUntil(int timeoutMs, const std::function<bool()>& foundInLines) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeoutMs) {
    Take();
    // Checked before the process state, so lines written just before the viewer ended still count.
    if (foundInLines()) return;
    if (process_.state() == QProcess::NotRunning) return;
    Poll(kPollMs);
  }
}

void ViewerChild::Poll(int ms) {
  process_.waitForReadyRead(ms);
  Take();
}

void ViewerChild::Take() {
  while (process_.canReadLine()) lines_ << QString::fromUtf8(process_.readLine()).trimmed();
  if (!onLogLine_) return;
  // Standard error is only read here when a callback is set; otherwise the constructor forwarded
  // it.
  partialLogLine_ += QString::fromUtf8(process_.readAllStandardError());
  qsizetype end;
  while ((end = partialLogLine_.indexOf(QLatin1Char('\n'))) >= 0) {
    const QString line = partialLogLine_.left(end);
    // A line still missing its newline stays in partialLogLine_ until the rest arrives.
    partialLogLine_.remove(0, end + 1);
    onLogLine_(line);
  }
}

void SendCommand(MessageTransport& link, viewer::CommandCode code) {
  link.send(QString::fromLatin1(kViewerWindowClass), Message{SRM_COMMAND, viewer::CommandNumber(code), 0});
}

void PostCommand(MessageTransport& link, viewer::CommandCode code) {
  link.post(QString::fromLatin1(kViewerWindowClass), Message{SRM_COMMAND, viewer::CommandNumber(code), 0});
}

}  // namespace orvel
