/*
 * Carries out the viewer's channel activities behind the SetupDialogsPort interface. Memory
 * channels and FM presets go straight to their dialogs, and the setup request goes to the setup
 * dialog. RunWizard builds the wizard's context from the dependencies and runs the wizard. While
 * the wizard is open, open_ points at it so Dismiss can close it. The result and the antenna
 * channels it left are sent to the trace sink.
 */
#include "apps/viewer/ChannelActivities.h"

#include "viewer/channels/ChannelInfo.h"
#include "viewer/channels/VideoStandards.h"
#include "viewer/engine/AudioAdjustInfo.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/ui/ChannelDialogs.h"
#include "viewer/ui/SetupWizard.h"

#include <utility>

namespace orvel::viewer {

// d_ is initialized before autopilot_ and deps has been moved from, so the autopilot steps are
// read from d_.
ChannelActivities::ChannelActivities(Dependencies deps) : d_(std::move(deps)), autopilot_(d_.autopilot) {}

void ChannelActivities::AddMemoryChannel() { MemoChannel(*d_.channels, d_.language, d_.window); }

void ChannelActivities::AddFMPreset() { MemoFM(*d_.channels, d_.engine->FMFrequency, d_.language, d_.window); }

bool ChannelActivities::RunWizard(bool firstRun) {
  SetupWizardContext context;
  context.language = d_.language;
  context.parent = d_.window;
  context.localeCountryCode = d_.localeCountryCode;
  // The sound page gets the line lists only when an audio object exists; the callback below checks
  // again before writing.
  if (d_.audio) {
    context.sound = WizardSound{d_.audio->PlaybackSources, d_.audio->RecordSources, d_.audio->PlaybackLineIndex,
                                d_.audio->RecordLineIndex};
  }
  context.onSoundChosen = [this](const WizardSound& sound) {
    if (!d_.audio) return;
    d_.audio->PlaybackLineIndex = sound.liveIndex;
    d_.audio->RecordLineIndex = sound.recordIndex;
  };
  context.deviceStandard = [this] { return int(StandardIndexOfBit(uint32_t(d_.engine->VideoStandard))); };
  context.warn = d_.warn;
  // Called with the window when it opens and with null when it closes, so open_ is cleared as well
  // as set. The autopilot only drives a real window.
  context.onOpen = [this, firstRun](TFormTVSetupWizard* window) {
    open_ = window;
    if (!window) return;
    Trace(QStringLiteral("wizard-open %1").arg(firstRun ? 1 : 0));
    autopilot_.Drive(window);
  };
  const bool finished = RunSetupWizard(*d_.channels, firstRun, context);
  Trace(QStringLiteral("wizard-closed %1 country %2 system %3 table %4 standard %5 channel %6")
            .arg(finished ? QStringLiteral("finished") : QStringLiteral("cancelled"))
            .arg(d_.channels->CountryCode)
            .arg(d_.channels->TVSystem)
            .arg(d_.channels->TableIndex)
            .arg(d_.channels->DefaultStandard)
            .arg(d_.channels->CurrentChannel()));
  QStringList found;
  // Lists each valid antenna channel as "number:frequency", separated by spaces.
  for (int n = 1; n <= kTVChannelCount; ++n)
    if (d_.channels->Antenna[std::size_t(n)].Valid)
      found << QStringLiteral("%1:%2").arg(n).arg(d_.channels->Antenna[std::size_t(n)].Frequency);
  Trace(QStringLiteral("wizard-antenna ") + found.join(QLatin1Char(' ')));
  return finished;
}

void ChannelActivities::Dismiss() {
  // open_ is a QPointer and turns null once the wizard is destroyed, so this does nothing when no
  // wizard is open.
  if (open_) open_->Dismiss();
}

}  // namespace orvel::viewer
