/*
 * Plays a step script from the environment against the visible widgets, found by object name,
 * taking one step per timer tick. A step is "NAME ACTION [ARG]"; one whose widget is not yet
 * visible, enabled or of the right kind stays at the front and is tried again on the next tick, so
 * the script waits for windows to appear. Each step that is done is traced and removed, while
 * "wait-file" and "hold" pace the script.
 */
#include "apps/viewer/UiScript.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QWidget>

namespace orvel::viewer {

namespace {

constexpr int kPollMs = 100;

QWidget* VisibleWidget(const QString& name) {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == name && w->isVisible() && w->window()->isVisible()) return w;
  return nullptr;
}

void PostMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers) {
  const QPointF local(at);
  // Press and double-click carry the left button as held; the release carries none.
  QApplication::postEvent(target, new QMouseEvent(type, local, target->mapToGlobal(local), Qt::LeftButton,
                                                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                                  modifiers));
}

}  // namespace

QString UiScript::FromEnvironment() { return qEnvironmentVariable("ORVEL_TERVO_UI_SCRIPT"); }

UiScript::UiScript(QString script, std::function<void(const QString&)> trace) : trace_(std::move(trace)) {
  // Steps are trimmed, and blank ones are dropped.
  for (const QString& step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (!step.trimmed().isEmpty()) steps_ << step.trimmed();
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  // An empty script never starts the timer.
  if (!steps_.isEmpty()) timer_.start(kPollMs);
}

void UiScript::Tick() {
  if (steps_.isEmpty()) {
    timer_.stop();
    return;
  }
  const QStringList words = steps_.front().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // A step of fewer than two words is dropped without a trace.
  if (words.size() < 2) {
    steps_.removeFirst();
    return;
  }
  if (words[1] == QLatin1String("wait-file")) {
    // The path is the remaining words joined by single spaces, so runs of spaces in it become one;
    // the step waits until the file exists.
    if (!QFileInfo::exists(words.mid(2).join(QLatin1Char(' ')))) return;
    if (trace_) trace_(QStringLiteral("ui-script ") + steps_.takeFirst());
    return;
  }
  if (words[1] == QLatin1String("hold")) {
    const QString step = steps_.takeFirst();
    if (trace_) trace_(QStringLiteral("ui-script ") + step);
    timer_.stop();
    // The timer stays stopped for the given milliseconds; a missing or non-numeric value reads as
    // 0 and resumes at once.
    QTimer::singleShot(words.value(2).toInt(), this, [this] { timer_.start(kPollMs); });
    return;
  }
  // The step stays first and is tried again on the next tick.
  if (!Do(words)) return;  // not there yet
  const QString step = steps_.takeFirst();
  if (trace_) trace_(QStringLiteral("ui-script ") + step);
}

bool UiScript::Do(const QStringList& words) {
  QWidget* widget = VisibleWidget(words[0]);
  if (!widget || !widget->isEnabled()) return false;
  const QString& action = words[1];
  if (action == QLatin1String("click")) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button) return false;
    // Queued: a click that opens a modal window must not hold the script.
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    return true;
  }
  if (action == QLatin1String("close")) {
    // The widget's top-level window is closed, not the widget itself.
    QMetaObject::invokeMethod(widget->window(), &QWidget::close, Qt::QueuedConnection);
    return true;
  }
  if (action == QLatin1String("doubleclick")) {
    const QPoint middle = widget->rect().center();
    // The widget receives press, release and double-click in that order.
    PostMouse(widget, QEvent::MouseButtonPress, middle, Qt::NoModifier);
    PostMouse(widget, QEvent::MouseButtonRelease, middle, Qt::NoModifier);
    PostMouse(widget, QEvent::MouseButtonDblClick, middle, Qt::NoModifier);
    return true;
  }
  auto* view = qobject_cast<QAbstractItemView*>(widget);
  if (!view || !view->model()) return false;
  // The row is the third word, the column 0; with no third word the row is 0.
  const QModelIndex index = view->model()->index(words.value(2).toInt(), 0);
  if (!index.isValid()) return false;
  if (action == QLatin1String("select")) {
    view->setCurrentIndex(index);
    return true;
  }
  if (action == QLatin1String("ctrl-click")) {
    // Item views take mouse input on their viewport, so the events go there at the centre of the
    // item's rectangle.
    const QPoint at = view->visualRect(index).center();
    PostMouse(view->viewport(), QEvent::MouseButtonPress, at, Qt::ControlModifier);
    PostMouse(view->viewport(), QEvent::MouseButtonRelease, at, Qt::ControlModifier);
    return true;
  }
  // An unknown action returns false, which keeps the step at the front of the script.
  return false;
}

}  // namespace orvel::viewer
