#include "viewer/ui/setup/EncodingSpeedLabel.h"

#include <QtConcurrent/QtConcurrentRun>

namespace orvel::viewer {
namespace {

// Long enough that scrolling through a list measures only where it stops.
constexpr int kPauseMs = 400;
constexpr const char* kTooSlowStyle = "color: #c80000";

}  // namespace

EncodingSpeedLabel::EncodingSpeedLabel(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("EncodingSpeed"));
  pause_.setSingleShot(true);
  pause_.setInterval(kPauseMs);
  connect(&pause_, &QTimer::timeout, this, &EncodingSpeedLabel::Start);
  connect(&watcher_, &QFutureWatcher<std::optional<double>>::finished, this, &EncodingSpeedLabel::Finished);
}

void EncodingSpeedLabel::SetLineText(Line line, const QString& text) {
  (line == Line::Speed ? speed_ : line == Line::TooSlow ? tooSlow_ : measuring_) = text;
  if (Measuring())
    setText(measuring_);
  else
    Show();
}

void EncodingSpeedLabel::Request(Measure measure) {
  next_ = std::move(measure);
  factor_.reset();
  setText(next_ ? measuring_ : QString());
  setStyleSheet(QString());
  if (next_)
    pause_.start();
  else
    pause_.stop();
}

void EncodingSpeedLabel::Start() {
  if (!next_) return;
  if (running_) {
    waiting_ = true;
    return;
  }
  waiting_ = false;
  running_ = true;
  // The worker owns its copy of the measurement; the label may close first.
  watcher_.setFuture(QtConcurrent::run(next_));
}

void EncodingSpeedLabel::Finished() {
  running_ = false;
  // A result for a setting changed meanwhile is not shown.
  if (pause_.isActive()) return;
  if (waiting_) {
    waiting_ = false;
    Start();
    return;
  }
  if (next_) factor_ = watcher_.result();
  Show();
}

void EncodingSpeedLabel::Show() {
  if (!factor_) {
    setText(QString());
    return;
  }
  const QString factor = QString::number(*factor_, 'f', 1);
  const bool slow = *factor_ < 1.0;
  setText((slow ? tooSlow_ : speed_).arg(factor));
  setStyleSheet(slow ? QString::fromLatin1(kTooSlowStyle) : QString());
}

}  // namespace orvel::viewer
