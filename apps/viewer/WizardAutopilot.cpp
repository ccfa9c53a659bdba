/*
 * Drives the TV setup wizard from a script, one step at a time on a 50 ms timer. The constructor
 * splits the script into one step list per wizard opening. Each Drive takes the next list, so
 * openings use the lists in order. Tick passes the front step to Perform and drops it only once
 * Perform reports it done, so a step that cannot happen yet is retried on the next tick.
 */
#include "apps/viewer/WizardAutopilot.h"

#include "viewer/ui/SetupWizard.h"

#include <QDateTime>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace orvel::viewer {

namespace {

constexpr int kTickMs = 50;

qint64 NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace

WizardAutopilot::WizardAutopilot(const QString& script) {
  // Empty pieces between separators are dropped, and steps are trimmed, so "next, start" works.
  for (const QString& opening : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    QStringList steps;
    for (const QString& step : opening.split(QLatin1Char(','), Qt::SkipEmptyParts)) steps << step.trimmed();
    openings_ << steps;
  }
  timer_ = new QTimer(this);
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
}

void WizardAutopilot::Drive(TFormTVSetupWizard* window) {
  if (!window || openings_.isEmpty()) return;
  window_ = window;
  steps_ = openings_.takeFirst();
  waitUntilMs_ = 0;
  timer_->start();
}

void WizardAutopilot::Tick() {
  // The QPointer clears once the wizard is destroyed, which stops the timer, as does a finished
  // list.
  if (!window_ || steps_.isEmpty()) {
    timer_->stop();
    return;
  }
  if (Perform(steps_.first())) steps_.removeFirst();
}

bool WizardAutopilot::Perform(const QString& step) {
  TFormTVSetupWizard& w = *window_;
  // The value is everything after the first colon: "shot:/tmp/a.png" gives "shot" and
  // "/tmp/a.png", and a step without a colon gets an empty value.
  const QString name = step.section(QLatin1Char(':'), 0, 0).toLower();
  const QString value = step.section(QLatin1Char(':'), 1);
  auto press = [](QPushButton* button) {
    if (!button->isEnabled() || !button->isVisible()) return false;
    // Pressed from the event loop: a scan then runs outside this tick, and
    // the ticks go on while it lets events through.
    QTimer::singleShot(0, button, [button] { button->click(); });
    return true;
  };
  if (name == QLatin1String("next")) return press(w.BitBtnNext);
  if (name == QLatin1String("back")) return press(w.BitBtnBack);
  if (name == QLatin1String("start")) return press(w.BitBtnStart);
  if (name == QLatin1String("abort")) return press(w.BitBtnAbort);
  if (name == QLatin1String("finish")) return press(w.BitBtnFinish);
  if (name == QLatin1String("cancel")) return press(w.BitBtnCancel);
  // Radio and list steps fall through to return true, as do unknown names, which are thereby
  // skipped.
  if (name == QLatin1String("free")) w.RadioButtonFreeScan->click();
  if (name == QLatin1String("table")) w.RadioButtonDefaultTable->click();
  const QStringList types{QStringLiteral("antenna"), QStringLiteral("cable"), QStringLiteral("both")};
  if (types.contains(name)) w.CableTypeButtons[types.indexOf(name)]->click();
  if (name == QLatin1String("tvsystem")) {
    w.RadioButtonTVSystem->click();
    w.ListBoxTVSystem->setCurrentRow(value.toInt());
  }
  // The scan has ended (by itself or by Abort) once Start can be pressed again.
  if (name == QLatin1String("done") && !w.BitBtnStart->isEnabled()) return false;
  if (name == QLatin1String("wait")) {
    // The deadline is set on the step's first tick: wait:500 at 1000 ms holds until 1500. Clearing
    // it lets a later wait start afresh.
    if (waitUntilMs_ == 0) waitUntilMs_ = NowMs() + value.toInt();
    if (NowMs() < waitUntilMs_) return false;
    waitUntilMs_ = 0;
  }
  if (name == QLatin1String("shot")) w.grab().save(value);
  return true;
}

}  // namespace orvel::viewer
