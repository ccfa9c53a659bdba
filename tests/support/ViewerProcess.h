#pragma once

// The real viewer as a child process on the virtual card, offscreen, in a
// temporary program folder, with its trace lines read from standard output.
// Header-only: the end-to-end tests that use it link Qt Test.
#include "tests/support/TestSupport.h"
#include "tests/support/ViewerEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace orvel::test {

class ViewerProcess {
 public:
  // extraEnv: "NAME=value" entries added to the environment; args: the
  // viewer's command line.
  explicit ViewerProcess(const TempProgramFolder& folder, const QStringList& extraEnv = {},
                         const QStringList& args = {}) {
    process_.setProcessEnvironment(Environment(folder, extraEnv));
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(QStringLiteral(ORVEL_VIEWER_PROGRAM), args);
  }
  static QProcessEnvironment Environment(const TempProgramFolder& folder, const QStringList& extraEnv = {}) {
    return ViewerEnvironment(folder.path(), qEnvironmentVariable("ORVEL_TERVO_RUNTIME_DIR"), extraEnv);
  }
  ~ViewerProcess() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(5000);
  }
  ViewerProcess(const ViewerProcess&) = delete;
  ViewerProcess& operator=(const ViewerProcess&) = delete;

  // Waits for a trace line, after the last one found, matching the pattern;
  // returns its text (empty after the timeout or when the viewer ended).
  QString WaitFor(const QString& pattern, int timeoutMs = kGenerousMs) {
    const QRegularExpression re(pattern);
    QString found;
    (void)QTest::qWaitFor(
        [&] {
          while (process_.canReadLine()) lines_ << QString::fromUtf8(process_.readLine()).trimmed();
          for (; next_ < lines_.size() && found.isEmpty(); ++next_)
            if (re.match(lines_[next_]).hasMatch()) found = lines_[next_];
          return !found.isEmpty() || process_.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return found;
  }
  bool Finished(int timeoutMs = kGenerousMs) {
    return QTest::qWaitFor([&] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
  }
  int ExitCode() const { return process_.exitCode(); }
  const QStringList& Lines() const { return lines_; }
  QString Trace() const { return lines_.join(QLatin1Char('\n')); }

 private:
  QProcess process_;
  QStringList lines_;
  qsizetype next_ = 0;
};

}  // namespace orvel::test
