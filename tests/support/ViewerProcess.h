#pragma once

// The real viewer as a child process on the virtual card, offscreen, in a
// temporary program folder, with its trace lines read from standard output.
// Header-only: the end-to-end tests that use it link Qt Test.
#include "tests/support/TestSupport.h"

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
  // The environment the viewer runs in: the folder (also as its home), the
  // test's private runtime folder, offscreen, fake power, software mixer, trace lines.
  static QProcessEnvironment Environment(const TempProgramFolder& folder, const QStringList& extraEnv = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVEL_TERVO_HOME"), folder.path());
    // The default recording folder (documents, else home) and the time-shift
    // files in it stay inside the test's folder, not the user's home.
    // Caches (the media framework's plugin registry, fonts) stay where they
    // are, so the viewer does not rebuild them at every start.
    if (!env.contains(QStringLiteral("XDG_CACHE_HOME")))
      env.insert(QStringLiteral("XDG_CACHE_HOME"), QDir::homePath() + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("HOME"), folder.path());
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    env.insert(QStringLiteral("ORVEL_TERVO_RUNTIME_DIR"), qEnvironmentVariable("ORVEL_TERVO_RUNTIME_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ORVEL_TERVO_POWER"), QStringLiteral("fake"));
    env.insert(QStringLiteral("ORVEL_TERVO_TRACE"), QStringLiteral("1"));
    env.insert(QStringLiteral("ORVEL_TERVO_MIXER"), QStringLiteral("software"));
    for (const QString& e : extraEnv) env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    return env;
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
