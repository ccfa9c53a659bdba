#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTimer;

namespace orvel::viewer {

class TFormTVSetupWizard;

// Goes through the TV setup wizard without a user, for unattended set-ups
// and for tests of the real program (ORVEL_TERVO_WIZARD_STEPS). A script is
// one list of steps per opening of the wizard, the lists separated by ";",
// the steps by ",":
//   next, back, start, abort, finish, cancel  press the button once it is
//                                             enabled (a scan is waited for)
//   free, table                               the scan kind of page 2
//   antenna, cable, both                      the cable type of page 2
//   tvsystem:N                                entry N of the TV-system list
//   done                                      waits until the scan has ended
//   wait:MS                                   a pause
//   shot:FILE                                 a PNG picture of the window
// An opening without a list of its own is left to the user.
class WizardAutopilot : public QObject {
 public:
  explicit WizardAutopilot(const QString& script);

  bool Empty() const { return openings_.isEmpty(); }
  // The wizard opened: the next list of steps drives it.
  void Drive(TFormTVSetupWizard* window);

 private:
  void Tick();
  // True when the step is done and the next one may follow.
  bool Perform(const QString& step);

  QList<QStringList> openings_;
  QStringList steps_;
  QPointer<TFormTVSetupWizard> window_;
  QTimer* timer_ = nullptr;
  qint64 waitUntilMs_ = 0;
};

}  // namespace orvel::viewer
