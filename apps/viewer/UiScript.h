#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace orvel::viewer {

// A scripted user for end-to-end tests and screenshot tools, which run the
// viewer as a process and cannot reach its windows' controls. Off unless the
// environment gives ORVEL_TERVO_UI_SCRIPT: steps separated by ";", each
// "objectName action [argument]", done in order, each as soon as a visible
// widget of that name exists (also inside modal dialogs):
//   NAME click            a button is clicked
//   NAME ctrl-click ROW   the mouse is pressed and released with Ctrl over
//                         data row ROW of a table
//   NAME select ROW       data row ROW of a table or list becomes current
//   NAME doubleclick      the widget is double-clicked in its middle
//   NAME close            the widget's window is closed
//   - hold MS             the script waits MS milliseconds
//   - wait-file PATH      the script waits until the file exists
// Events are posted, not sent, so a step that opens a modal window does not
// hold the script.
// Each step done is traced as "ui-script <step>".
class UiScript : public QObject {
 public:
  explicit UiScript(QString script, std::function<void(const QString&)> trace);
  static QString FromEnvironment();

 private:
  void Tick();
  bool Do(const QStringList& words);

  QStringList steps_;
  std::function<void(const QString&)> trace_;
  QTimer timer_;
};

}  // namespace orvel::viewer
