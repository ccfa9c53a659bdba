/*
 * Adapts the capture engine and tuner to the setup dialog's engine interface, and runs the setup
 * command over the viewer's objects. EngineConfigPort answers each query from the engine's
 * found-device record, its signal adjuster, the tuner or the engine itself. SetupDialogWiring
 * builds the dialog's hooks, opens a model and a modal form over the main window, routes the
 * channel store's table-scan reports to the form while it is open and puts the old handlers back
 * afterwards, and can drive the dialog from a step script read from the environment. open_ points
 * at the form only while ShowSetup runs.
 */
#include "apps/viewer/SetupWiring.h"

#include "shared/MultiLangInfo.h"
#include "shared/ProtocolMessages.h"
#include "shared/ScheduledUtility.h"
#include "shared/platform/DiskInfo.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/MainInfo.h"
#include "viewer/core/ViewerCommands.h"
#include "viewer/core/ViewerPorts.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/RecordingGraphBuilder.h"
#include "viewer/engine/recording/EncodingSpeed.h"
#include "viewer/ui/setup/ConfigDialogModel.h"
#include "viewer/ui/MainWindow.h"
#include "viewer/ui/setup/ConfigForm.h"
#include "viewer/ui/setup/EncodingSpeedLabel.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>

namespace orvel::viewer {

// ------------------------------------------------------------ engine port

QStringList EngineConfigPort::VideoDevices() const { return engine_.Found().VideoDeviceNames; }
QStringList EngineConfigPort::AudioDevices() const { return engine_.Found().AudioDeviceNames; }
QStringList EngineConfigPort::AudioInputs() const { return engine_.Found().AudioInputNames; }
QStringList EngineConfigPort::AudioFormats() const { return engine_.Found().AudioFormatNames; }
bool EngineConfigPort::HasTuner() const { return engine_.Found().HasTuner; }
bool EngineConfigPort::AudioFromChip() const { return engine_.Found().AudioFromChip; }
// Audio counts as present with an audio pin, or when the audio comes from the chip even without
// one.
bool EngineConfigPort::HasAudio() const { return engine_.Found().HasAudioPin || engine_.Found().AudioFromChip; }

std::optional<PictureBarRange> EngineConfigPort::PictureRange(int property) const {
  auto& adjust = engine_.SignalAdjust();
  // Only properties 0 through 4 have a range, and only while the adjuster is attached; otherwise
  // no range is given.
  if (!adjust.Attached() || property < 0 || property > 4) return std::nullopt;
  const auto& r = adjust.Record(PictureProperty(property));
  return PictureBarRange{r.minimum, r.maximum, r.defaultValue};
}

int EngineConfigPort::PictureValue(int property) const { return engine_.SignalAdjust().Get(PictureProperty(property)); }

void EngineConfigPort::SetPictureValue(int property, int value) {
  engine_.SignalAdjust().Set(PictureProperty(property), value);
}

PicturePercentages EngineConfigPort::KeepPicture() {
  // Attached, the adjuster's current values are stored into the preview's picture settings first;
  // unattached, the settings last stored come back unchanged. RestorePicture writes those same
  // stored settings back to the adjuster.
  if (engine_.SignalAdjust().Attached()) engine_.SignalAdjust().StoreCurrent(engine_.Preview.PictureSettings);
  return engine_.Preview.PictureSettings;
}

void EngineConfigPort::RestorePicture() {
  if (engine_.SignalAdjust().Attached()) engine_.SignalAdjust().ApplyStored(engine_.Preview.PictureSettings);
}

// TV tuning and the audio mode go through the tuner control, while FM tuning and the FM frequency
// go through the engine.
bool EngineConfigPort::TuneTV(int32_t frequency) { return tuner_.TuneChannelFrequency(frequency); }
bool EngineConfigPort::RequestAudioMode(int index) { return tuner_.SetTVAudioMode(index); }
bool EngineConfigPort::TuneFM(int32_t frequency) { return engine_.TuneFMFrequency(frequency); }
int32_t EngineConfigPort::FMFrequency() const { return engine_.FMFrequency; }

FMTuningRange EngineConfigPort::FMRange() const {
  // The limits come from the found device, the step from the engine.
  return {engine_.Found().FMMinFrequency, engine_.Found().FMMaxFrequency, engine_.FMStep};
}

bool EngineConfigPort::SelectAudioInput(int n) { return engine_.SelectAudioInput(n); }
bool EngineConfigPort::RestartDevices() { return engine_.RestartDevices(); }
bool EngineConfigPort::RebuildPreview(bool highQuality) { return engine_.SetHighQualityPreview(highQuality); }

void EngineConfigPort::SetVendorStandardClass(int standardClass) {
  // With no vendor object the standard class is dropped.
  if (engine_.Vendor()) engine_.Vendor()->SetStandardClass(standardClass);
}

void EngineConfigPort::MatchRecordLine() {
  // An unset callback makes this a no-op.
  if (matchRecordLine_) matchRecordLine_();
}

// ------------------------------------------------------------ the command

ConfigHooks SetupDialogWiring::Hooks() {
  // The lambdas that capture this call into d_ whenever the dialog uses them; ShowSetup builds
  // them for a dialog that lives only inside that call.
  ConfigHooks h;
  h.folderCheck = [](const QString& folder) { return EnsureFolder(folder); };
  h.folderNotice = [](const QString& folder) {
    // An empty problem text means the folder can be written, or can be made, so no notice is
    // shown.
    const QString problem = FolderWriteProblem(folder, MissingFolder::CanBeMade);
    return problem.isEmpty() ? QString() : CannotWriteIntoFolderText(folder, problem);
  };
  h.languageChanged = [this] { LanguageChanged(); };
  h.aspectMode = [this] { return int(d_.window->AspectMode()); };
  h.setAspectMode = [this](int mode) { d_.window->SetAspectMode(mode); };
  h.fullScreen = [this] { return d_.window->IsFullScreen(); };
  h.setOSDVisible = [this](bool on) { d_.window->SetOSDEnabled(on); };
  // The channel store takes the new source before the command layer reselects the input;
  // d_.commands must have been set through SetCommands by then.
  h.reselectInput = [this](uint8_t input) {
    d_.channels->SetInputSource(input);
    d_.commands->ReselectInput();
  };
  h.help = [this] { d_.commands->ExecuteCommand(CommandCode::Help); };
  // A supplied dialog callback is used as it is; unset, the hook tells the user the dialog is not
  // there and reports false.
  h.fineTune = d_.fineTune ? d_.fineTune : [this](TChannelRecord&) {
    Unavailable(QStringLiteral("The fine-tuning dialog"));
    return false;
  };
  h.chooseCellSource = d_.chooseCellSource ? d_.chooseCellSource : [this](TPreviewCell&) {
    Unavailable(QStringLiteral("The video source dialog"));
    return false;
  };
  // Without captureEngine the hook has no speed measurement.
  if (d_.captureEngine)
    h.encodingSpeed = EncodingSpeedOfPage(d_.main->CardFamily, d_.captureEngine->VideoStandard);
  return h;
}

// The page's values as the recording would take them: the same encoder
// settings a recording started now would get, measured on a short clip.
std::function<std::optional<double>(const ConfigValues&)> SetupDialogWiring::EncodingSpeedOfPage(
    CardFamilyCode family, long videoStandard) {
  // The card family and standard are captured by value, so the measurement needs no wiring object.
  return [family, videoStandard](const ConfigValues& v) -> std::optional<double> {
    // One second of pictures, or what three seconds allow on a slow computer.
    constexpr double kClipSeconds = 1.0;
    constexpr double kBudgetSeconds = 3.0;
    RecordingRequest settings;
    // The page's values are forced into range first: a negative profile becomes 0, the bit rate is
    // clamped to kMinBitRateKbps through kMaxBitRateKbps, and the quality to 0 through
    // kCaptureQualityCount - 1.
    settings.CaptureFormat = std::max(0, v.profile);
    settings.AudioFileFormat = v.audioFileFormat;
    settings.AudioOption = v.audioOption;
    settings.BitRate = std::clamp(v.bitRate, kMinBitRateKbps, kMaxBitRateKbps);
    settings.CaptureQuality = std::clamp(v.quality, 0, kCaptureQualityCount - 1);
    // The page's position counts from 0 and the rate from 1: position 0 gives 1, and a negative
    // position also gives 1.
    settings.FrameRate = std::max(0, v.frameRatePosition) + 1;
    const auto size = ParseFrameSizeText(v.sizeText.toStdString());
    // A size text that does not parse gives no measurement at all.
    if (!size) return std::nullopt;
    settings.CaptureWidth = size->width;
    settings.CaptureHeight = size->height;
    settings.Mpeg4Codec = v.mpeg4Codec;
    RecordingBuild request;
    request.kind =
        RecordingKindOf(false, false, settings.AudioOption, settings.AudioFileFormat, settings.CaptureFormat);
    request.videoStandard = videoStandard;
    const EncoderSettings encoder = RecordingGraphBuilder::EncoderSettingsFor(request, settings, family, true);
    std::string error;
    // A failed measurement also gives nothing; its error text is not used.
    const auto speed = MeasureEncodingSpeed(encoder, kClipSeconds, kBudgetSeconds, &error);
    if (!speed) return std::nullopt;
    return speed->RealTimeFactor();
  };
}

void SetupDialogWiring::Unavailable(const QString& what) const {
  const QString text = what + QStringLiteral(" is not available yet.");
  if (d_.trace) d_.trace(QStringLiteral("unavailable ") + text);
  // Parented to the open dialog so the message shows over it; with no dialog open it has no
  // parent.
  QMessageBox::information(open_, LanguageText(d_.language, "Setup", "Setup"), text);
}

// Every open window of the viewer takes the new language at once, and the
// agent is told so that it captions its windows again.
void SetupDialogWiring::LanguageChanged() {
  // The main window, the panels and the open form re-caption directly; the loop below handles the
  // remaining top-level windows.
  d_.window->ApplyLanguage();
  if (d_.recaptionPanels) d_.recaptionPanels();
  if (open_) open_->ApplyCaptions();
  // The other open windows (the snapshot strip) re-caption on Qt's own
  // language event.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // These two have already taken the language above.
    if (w == d_.window || w == open_) continue;
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers at once and does not take the event, so a stack object is enough.
    QCoreApplication::sendEvent(w, &change);
  }
  // The agent is told only while it runs.
  if (d_.agent && d_.agent->Running()) d_.agent->Send(Message{SRM_LANGUAGE_CHANGED, 0, 0});
  if (d_.trace)
    d_.trace(QStringLiteral("language %1 %2").arg(d_.language->CurrentName(),
                                                  d_.window->ActionOf(MenuItem::Config)->text()));
}

void SetupDialogWiring::ShowSetup() {
  ConfigDialogModel::Dependencies md{d_.main, d_.channels, d_.preview, d_.capture, d_.mixer,
                                     d_.engine, d_.language, Hooks()};
  ConfigDialogModel model(md, d_.window->FMPanelVisible());
  model.Open();
  TFormConfig form(model, d_.language, d_.window);
  // open_ lets Unavailable and LanguageChanged reach the form; it is cleared once exec returns.
  open_ = &form;
  // The store's table scan reports to the dialog while it is open.
  TChannelInfo& c = *d_.channels;
  // The previous handlers are copied, called first by the wrapping lambdas, and put back after
  // exec. The lambdas hold the form by reference, and the form is a local, so the handlers must be
  // restored before ShowSetup returns.
  auto step = c.OnTableScanStep;
  auto done = c.OnTableScanDone;
  c.OnTableScanStep = [&form, step](TChannelInfo& s, int channel, bool found, bool antenna) {
    if (step) step(s, channel, found, antenna);
    form.ScanStep(channel);
  };
  c.OnTableScanDone = [&form, done](TChannelInfo& s, int last, int count, int kind, bool aborted) {
    if (done) done(s, last, count, kind, aborted);
    form.ScanDone(s.CurrentChannel());
  };
  if (d_.trace) d_.trace(QStringLiteral("setup-open"));
  // A zero-delay shot runs once exec's event loop is going; with the form as context it does not
  // run after the form is gone.
  QTimer::singleShot(0, &form, [this, &form] { RunScript(form); });
  const int result = form.exec();
  c.OnTableScanStep = step;
  c.OnTableScanDone = done;
  open_ = nullptr;
  // Always-on-top is applied again from the main settings, but not in full screen.
  if (!d_.window->IsFullScreen()) d_.window->SetAlwaysOnTop(d_.main->AlwaysOnTop);
  if (d_.trace) d_.trace(result == QDialog::Accepted ? QStringLiteral("setup-ok") : QStringLiteral("setup-cancel"));
}

void SetupDialogWiring::TraceSpeedLine(TFormConfig& form) const {
  auto* line = form.findChild<EncodingSpeedLabel*>(QStringLiteral("EncodingSpeed"));
  while (line->Measuring()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (!d_.trace) return;
  // The factor is printed with two decimals, 0 when there is none, followed by the label's text.
  d_.trace(QStringLiteral("setup-speed %1 %2").arg(line->Factor().value_or(0), 0, 'f', 2).arg(line->text()));
}

// A user's steps in the dialog, for demonstrations and the end-to-end
// tests: ORVEL_TERVO_SETUP_SCRIPT holds steps separated by ";":
// "page=N", "profile=N", "quality=N", "language=NAME", "speed" (waits for
// the capture page's speed line and traces it), "shot=FILE" (the dialog as a
// picture), "menushot=FILE" (the main window's menu), "ok", "cancel".
void SetupDialogWiring::RunScript(TFormConfig& form) const {
  // With the variable unset or empty there are no steps and the dialog stays with the user.
  const QStringList steps = qEnvironmentVariable("ORVEL_TERVO_SETUP_SCRIPT").split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (const QString& step : steps) {
    const QString verb = step.section(QLatin1Char('='), 0, 0);
    // Section 1 onward keeps everything after the first '=', so "shot=a=b.png" saves to "a=b.png".
    const QString value = step.section(QLatin1Char('='), 1);
    // Each verb is tested on its own; a step with an unknown verb does nothing.
    if (verb == QLatin1String("page")) form.ShowPage(ConfigPage(value.toInt()));
    if (verb == QLatin1String("profile")) form.SelectProfile(value.toInt());
    if (verb == QLatin1String("quality"))
      form.findChild<QComboBox*>(QStringLiteral("ComboBoxCaptureQuality"))->setCurrentIndex(value.toInt());
    if (verb == QLatin1String("speed")) TraceSpeedLine(form);
    if (verb == QLatin1String("language")) form.SelectLanguage(value);
    if (verb == QLatin1String("shot")) form.grab().save(value);
    if (verb == QLatin1String("menushot")) {
      QMenu* menu = d_.window->PopupMainMenu();
      // The menu is popped up so that it can be grabbed, then hidden again.
      menu->popup(d_.window->mapToGlobal(QPoint(20, 20)));
      menu->grab().save(value);
      menu->hide();
    }
    // Ok and cancel end the script; any steps after them are not run.
    if (verb == QLatin1String("ok")) return form.OkClicked();
    if (verb == QLatin1String("cancel")) return form.CancelClicked();
  }
}

}  // namespace orvel::viewer
