#pragma once

#include "apps/viewer/WizardAutopilot.h"
#include "shared/WarningCode.h"
#include "viewer/core/ActivityPorts.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace orvel {
class TAudioAdjustInfo;
class TCaptureInfo;
class TChannelInfo;
class TMultiLangInfo;
}  // namespace orvel

namespace orvel::viewer {

class TFormTVSetupWizard;

// The channel dialogs as the command layer reaches them: the TV setup
// wizard (first start and command), the memory-channel and FM-preset
// dialogs. The setup dialog itself is another part's; its requests are
// passed on.
class ChannelActivities final : public SetupDialogsPort {
 public:
  struct Dependencies {
    TChannelInfo* channels = nullptr;
    TCaptureInfo* engine = nullptr;
    TAudioAdjustInfo* audio = nullptr;
    const TMultiLangInfo* language = nullptr;
    QWidget* window = nullptr;
    SetupDialogsPort* setup = nullptr;  // the setup dialog
    int32_t localeCountryCode = 1;
    std::function<void(WarningCode)> warn;
    std::function<void(const QString&)> trace;
    QString autopilot;  // steps of WizardAutopilot; empty: the user's
  };

  explicit ChannelActivities(Dependencies deps);

  void ShowSetup() override { d_.setup->ShowSetup(); }
  void RunWizard() override { RunWizard(false); }
  void AddMemoryChannel() override;
  void AddFMPreset() override;

  // True when the wizard was finished.
  bool RunWizard(bool firstRun);
  // Closes an open wizard without changing anything (the viewer closes).
  void Dismiss();

 private:
  void Trace(const QString& line) const {
    if (d_.trace) d_.trace(line);
  }

  Dependencies d_;
  WizardAutopilot autopilot_;
  QPointer<TFormTVSetupWizard> open_;
};

}  // namespace orvel::viewer
