#pragma once

#include <QFutureWatcher>
#include <QLabel>
#include <QTimer>

#include <functional>
#include <optional>

namespace orvel::viewer {

// The capture page's line under the quality list: how fast this computer
// encodes the chosen setting, measured off the main thread a moment after the
// user's last change, and a warning when that is slower than real time (a
// live recording would drop pictures). Shows nothing when no measurement is
// given or the setting records no video.
class EncodingSpeedLabel : public QLabel {
 public:
  // Clip seconds per second of encoding, or nothing; runs on a worker thread.
  using Measure = std::function<std::optional<double>()>;

  explicit EncodingSpeedLabel(QWidget* parent = nullptr);

  enum class Line { Speed, TooSlow, Measuring };
  // The line's text ("%1" for the factor); from the language, else English.
  void SetLineText(Line line, const QString& text);
  // Measures again after a short pause; a measurement asked for while one
  // runs follows it, and only the newest setting's result is shown.
  void Request(Measure measure);
  void SetPause(int milliseconds) { pause_.setInterval(milliseconds); }
  // The last result shown (for tests and the trace).
  std::optional<double> Factor() const { return factor_; }
  bool Measuring() const { return running_ || pause_.isActive(); }

 private:
  void Start();
  void Finished();
  void Show();

  QTimer pause_;
  QFutureWatcher<std::optional<double>> watcher_;
  Measure next_;
  // Until the watcher's finished signal has been handled: the future itself
  // stops running on the worker before that signal reaches this thread.
  bool running_ = false;
  bool waiting_ = false;  // a newer setting waits for the running measurement
  std::optional<double> factor_;
  QString speed_ = QStringLiteral("Speed on this computer: %1x real time");
  QString tooSlow_ = QStringLiteral("Too slow on this computer (%1x real time): recordings drop pictures");
  QString measuring_ = QStringLiteral("Measuring the speed...");
};

}  // namespace orvel::viewer
