#pragma once

// The viewer as the benchmarks that measure it from outside start it: a child
// process in a folder of its own (its home and program folder), offscreen,
// with its trace lines ("<wall-clock ms> <step>") on standard output, which
// this class reads so that the viewer never blocks on a full pipe.
//
// The trace is read up to a mark: every wait looks only at the lines from the
// mark on. Mark() and ReadFor() move the mark past all lines read so far,
// WaitForLine() past the line it found; WaitForStamped() leaves it, so that
// several steps after one command can be waited for in any order.

#include "viewer/core/CommandCode.h"

#include <QProcess>
#include <QRegularExpressionMatch>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvel {

class MessageTransport;

struct ViewerChildSetup {
  // "NAME=value" entries added to the viewer's environment.
  QStringList extraEnv = {};
  // Called with each line of the viewer's log (standard error); when unset
  // the log goes straight to this program's standard error.
  std::function<void(const QString&)> onLogLine = {};
};

class ViewerChild {
 public:
  ViewerChild(const QString& program, const QString& home, ViewerChildSetup setup = {});
  ~ViewerChild();
  ViewerChild(const ViewerChild&) = delete;
  ViewerChild& operator=(const ViewerChild&) = delete;

  // The viewer the build made beside the benchmarks.
  static QString BuiltProgram();

  // Makes <home>/run private to the user and points this process's message
  // transport at it, so that commands sent from here reach a viewer started
  // in `home`. The constructor does it too; a transport made before the
  // first viewer needs it first.
  static void UseRuntimeFolderOf(const QString& home);

  // Wall-clock milliseconds just before the start, the trace's own clock.
  qint64 Started() const { return started_; }
  qint64 Pid() const { return process_.processId(); }
  bool Running() const { return process_.state() == QProcess::Running; }

  // From now on waits look only at lines that come later.
  void Mark();

  // The first trace line since the mark whose step matches `pattern`, as a
  // match whose group 1 is the line's time stamp and whose further groups
  // are the pattern's; nothing on timeout or when the viewer ended.
  std::optional<QRegularExpressionMatch> WaitForStamped(const QString& pattern, int timeoutMs);
  // The same line's time stamp.
  std::optional<qint64> WaitForStamp(const QString& pattern, int timeoutMs);

  // The first trace line since the mark containing `text`, the mark moved
  // past it; empty on timeout or when the viewer ended.
  QString WaitForLine(const QString& text, int timeoutMs);

  // Lets the viewer run for `ms` (less if it ends), reading its output and
  // dropping the trace lines.
  void ReadFor(int ms);

  // A field of /proc/<pid>/status ("VmRSS", "VmHWM", "RssAnon" in KiB;
  // "Threads"); nothing when the viewer or the field is gone.
  std::optional<double> StatusField(const char* name) const;
  // The viewer's open file descriptors.
  int OpenDescriptors() const;

  // Sends the viewer its Exit command; true when it ended cleanly within
  // 30 s.
  bool Exit(MessageTransport& link);

 private:
  static constexpr int kPollMs = 100;
  // How long the viewer has to end after a terminate before it is killed,
  // and after its Exit command.
  static constexpr int kTerminateWaitMs = 15000;
  static constexpr int kKillWaitMs = 5000;
  static constexpr int kExitWaitMs = 30000;

  // Takes the trace until foundInLines() finds its line among those from the
  // mark on, the viewer ends or the time is up.
  void WaitUntil(int timeoutMs, const std::function<bool()>& foundInLines);
  // Waits up to `ms` for output and takes what came.
  void Poll(int ms);
  void Take();

  QProcess process_;
  qint64 started_ = 0;
  std::function<void(const QString&)> onLogLine_;
  QString partialLogLine_;
  QStringList lines_;  // the trace lines from the mark on
};

// A viewer command as the agent sends it: waiting for the viewer's handler
// (Send) or queued behind its work in progress (Post, for a command that
// opens a modal dialog).
void SendCommand(MessageTransport& link, viewer::CommandCode code);
void PostCommand(MessageTransport& link, viewer::CommandCode code);

}  // namespace orvel
