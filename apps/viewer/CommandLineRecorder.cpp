/*
 * Makes one recording from the command line with no window. Run chains five steps, and a failure
 * in any of the first four ends it with kFailed. StartEngine opens the card with the viewer's
 * stored capture settings and starts the live graph. SelectSource picks the input or channel from
 * the viewer's channel file. ApplyFormat writes the time limit and format presets into recording_.
 * ChooseOutput settles the folder and file name. Record then waits in a local event loop until the
 * limit, an engine stop, a stream error or a termination signal, waits for the file to finish, and
 * returns kRecorded, kContentLost or kFailed.
 */
#include "apps/viewer/CommandLineRecorder.h"

#include "apps/viewer/EngineAdapters.h"
#include "shared/OEMInfo.h"
#include "shared/ScheduledUtility.h"
#include "shared/WarningBox.h"
#include "shared/platform/DiskInfo.h"
#include "shared/platform/TerminationSignals.h"
#include "viewer/core/ChannelSettingsFile.h"
#include "viewer/tuning/EngineTunerAdapter.h"
#include "viewer/core/MainInfo.h"
#include "viewer/engine/CaptureInfo.h"
#include "shared/recording/RecordingFormats.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <unistd.h>

namespace orvel::viewer {

namespace {

// Decimal megabytes: 2,500,000 bytes show as 2.5 MB.
constexpr double kBytesPerMegabyte = 1e6;
// How often the wait for the queued pictures says what is left.
constexpr int kDrainReportMs = 1000;

// Minutes and zero-padded seconds, with no hours: 125 gives "2:05" and 3725 gives "62:05".
QString Clock(qint64 seconds) {
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void Say(const QString& text) { QTextStream(stderr) << "OrvelTervo: " << text << Qt::endl; }

}  // namespace

CommandLineRecorder::CommandLineRecorder(RecordRequest request, std::shared_ptr<FilterCatalog> catalog,
                                         QString programFolder, int defaultVideoDevice)
    : request_(std::move(request)),
      catalog_(std::move(catalog)),
      programFolder_(std::move(programFolder)),
      defaultVideoDevice_(defaultVideoDevice),
      channels_(clock_, programFolder_),
      onTerminal_(::isatty(STDERR_FILENO) == 1) {}

// channels_ holds raw pointers to the tuner adapter, which was built on the engine. So the device
// is unbound first, then the adapter goes, then the engine.
CommandLineRecorder::~CommandLineRecorder() {
  channels_.BindDevice(nullptr, nullptr);
  tuner_.reset();
  engine_.reset();
}

void CommandLineRecorder::Fail(const QString& text) const { Say(text); }

int CommandLineRecorder::Run() {
  // ApplyFormat cannot fail. It must come before ChooseOutput, whose extension and folder follow
  // the audio option and format it sets.
  if (!StartEngine() || !SelectSource()) return kFailed;
  ApplyFormat();
  if (!ChooseOutput()) return kFailed;
  return Record();
}

// The card, the viewer's stored recording settings and the live graph,
// which the recording branches from. Nothing is shown and nothing is heard.
bool CommandLineRecorder::StartEngine() {
  qputenv("ORVEL_TERVO_AUDIO", "fake");
  engine_ = std::make_unique<TCaptureInfo>(catalog_, clock_);
  TCaptureInfo& e = *engine_;
  e.Devices.Branding = PreferredDeviceNames{OEMInfo().VideoDeviceName, OEMInfo().TunerName, OEMInfo().TVAudioName,
                                            OEMInfo().CrossbarName, QString()};
  EngineCaptureSettings settings(e, recording_, defaultVideoDevice_);
  // Defaults come first. The stored capture settings overwrite them only when the file opens and
  // parses. Otherwise stored_ keeps its empty folders, and ChooseOutput falls back to
  // DefaultFolder.
  settings.LoadDefaults();
  QFile file(programFolder_ + QLatin1Char('/') + QLatin1String(kMainSettingsFileName));
  if (file.open(QIODevice::ReadOnly)) {
    if (const std::optional<MainSettingsRecord> stored = ReadMainSettings(file)) {
      stored_ = *stored;
      settings.SetCaptureSettings(stored_.Capture);
    }
  }
  e.Preview.HighQualityPreview = false;
  // The second warning is appended only when its number is not zero.
  e.OnWarning = [](int number, int second) {
    Say(WarningText(number, nullptr) + (second != 0 ? QLatin1Char(' ') + WarningText(second, nullptr) : QString()));
  };
  e.OnWarningText = [](const QString& text) { Say(text); };
  e.OnWarningDetail = [](int number, const QString& detail) { Say(WarningText(number, nullptr) + QLatin1Char(' ') + detail); };
  e.OnCardChosen = [this](const QString& name) {
    // A temporary TMainInfo identifies the card by name, and only its family is kept in the
    // channel store.
    TMainInfo card(DefaultFolder(), &channels_);
    card.IdentifyCard(name);
    channels_.CardFamily = card.CardFamily;
  };
  e.OnQueryVerifyCount = [this] { return int(channels_.VerifyCount); };
  if (!e.SelectDevices()) {
    Fail(QStringLiteral("No TV card or capture device can be used."));
    return false;
  }
  tuner_ = std::make_unique<EngineTunerAdapter>(e, nullptr);
  // The one adapter fills both device slots of the channel store.
  channels_.BindDevice(tuner_.get(), tuner_.get());
  // The recording branches from the live graph, so it must be running before StartCapture.
  if (!e.StartPreview()) {
    Fail(QStringLiteral("The card gives no picture."));
    return false;
  }
  return true;
}

// The input of --input, the channel of --channel, or else what the viewer
// showed last, from the viewer's channel settings (read, never written).
bool CommandLineRecorder::SelectSource() {
  ChannelSettingsFile file(programFolder_, channels_, preview_, [this] {
    return std::make_pair(int32_t(engine_->Found().FMMinFrequency), int32_t(engine_->Found().FMMaxFrequency));
  });
  file.OnWarning = [](WarningCode code) { Say(WarningText(code, nullptr)); };
  file.LoadChannelSettings();
  uint8_t input = request_.input.value_or(channels_.InputSource);
  // A requested channel forces the tuner even if --input named another input. Any input other than
  // composite or S-Video also becomes the tuner.
  if (request_.channel > 0 || (input != kInputComposite && input != kInputSVideo)) input = kInputTuner;
  // Without a tuner, a requested channel is an error. Otherwise the source quietly falls back to
  // composite.
  if (input == kInputTuner && !engine_->Found().HasTuner) {
    if (request_.channel > 0) {
      Fail(QStringLiteral("The card has no tuner: record with --input composite or --input svideo."));
      return false;
    }
    input = kInputComposite;
  }
  // The stored input is in the store without being routed; clearing it
  // first makes the store route the device.
  channels_.InputSource = kInputNone;
  if (input == kInputTuner) return SelectChannel(request_.channel > 0 ? request_.channel : channels_.CurrentChannel());
  channels_.SetInputSource(input);
  channels_.ApplyStandard(input == kInputComposite ? channels_.CompositeStandard : channels_.SVideoStandard);
  return true;
}

bool CommandLineRecorder::SelectChannel(int channel) {
  TChannelInfo& c = channels_;
  if (c.NeedsSetup()) {
    Fail(QStringLiteral("No channels are set up yet: start the viewer once and go through its TV setup wizard."));
    return false;
  }
  // Any other group is treated as antenna so that a channel table exists to look in.
  if (c.Group != kGroupAntenna && c.Group != kGroupCable && c.Group != kGroupMemory) c.Group = kGroupAntenna;
  c.SetGroup(c.Group);
  c.SetInputSource(kInputTuner);
  c.ApplyStandard(c.DefaultStandard);
  const bool memory = c.Group == kGroupMemory;
  const auto& table = c.Group == kGroupAntenna ? c.Antenna : c.Cable;
  // The range is checked before indexing. The memory group uses the memory table and its count;
  // the others use the antenna or cable table. Channel 0, or one past the count, fails here.
  const bool valid = memory ? channel >= 1 && channel <= kMemoryChannelCount && c.Memory[size_t(channel)].Valid
                            : channel >= 1 && channel <= kTVChannelCount && table[size_t(channel)].Valid;
  if (!valid) {
    Fail(QStringLiteral("Channel %1 is not in the viewer's channel list.").arg(channel));
    return false;
  }
  c.SetChannel(channel);
  return true;
}

// The format of --format with its presets, as the setup dialog sets them;
// the disc formats follow the source's line count.
void CommandLineRecorder::ApplyFormat() {
  RecordingRequest& r = recording_;
  // The time limit is always set, even when no format was asked for.
  r.TimeLimitEnabled = true;
  r.TimeLimit = request_.seconds;
  // Without --format, the stored capture settings loaded in StartEngine stay as they are.
  if (!request_.format) return;
  const RecordFormatChoice& f = *request_.format;
  // An audio file leaves the video fields untouched.
  if (f.audioFile) {
    r.AudioOption = int(orvel::AudioOption::AudioOnly);
    r.AudioFileFormat = *f.audioFile;
    return;
  }
  // Only formats that follow the standard switch to their NTSC code, and only on a 525-line
  // source.
  const int code = f.followsStandard && engine_->Is525Line() ? f.ntscFormat : f.captureFormat;
  const CaptureFormatInfo& info = CaptureFormatInfoOf(code);
  r.AudioOption = int(orvel::AudioOption::AudioAndVideo);
  r.CaptureFormat = code;
  r.CaptureWidth = info.presetSize.width;
  r.CaptureHeight = info.presetSize.height;
  r.BitRate = info.bitRatePreset;
  r.CaptureQuality = int(info.qualityPreset);
  r.FrameRate = info.frameRateCodePreset;
}

// Where the file goes: a folder (named by date and time there) or a new
// file, never one that exists; its extension must be the format's.
bool CommandLineRecorder::ChooseOutput() {
  RecordingRequest& r = recording_;
  const RecordingKind kind = RecordingKindOf(engine_->FMMode, false, r.AudioOption, r.AudioFileFormat, r.CaptureFormat);
  const QString extension = QString::fromLatin1(ExtensionOf(kind).data());
  // With no stored folder for the kind, DefaultFolder is used.
  QString folder = r.AudioOption == int(orvel::AudioOption::AudioOnly) ? stored_.AudioFolder : stored_.VideoFolder;
  if (folder.isEmpty()) folder = DefaultFolder();
  if (!request_.output.isEmpty()) {
    // A relative --output is resolved against the current directory.
    const QFileInfo target(QDir::current().absoluteFilePath(request_.output));
    if (target.isDir()) {
      folder = target.absoluteFilePath();
    } else if (request_.output.endsWith(QLatin1Char('/')) || !target.dir().exists()) {
      Fail(QStringLiteral("The folder %1 does not exist.").arg(target.dir().path()));
      return false;
    } else if (target.exists() || target.isSymLink()) {
      Fail(QStringLiteral("%1 exists already; a recording never writes over a file.").arg(target.absoluteFilePath()));
      return false;
    } else if (!target.suffix().isEmpty() && target.suffix().compare(extension, Qt::CaseInsensitive) != 0) {
      Fail(QStringLiteral("This format records .%1 files, not .%2.").arg(extension, target.suffix()));
      return false;
    } else {
      folder = target.absolutePath();
      // The stem has no extension. "news.mpg" and "news" both give folder/news.
      outputStem_ = folder + QLatin1Char('/') + (target.suffix().isEmpty() ? target.fileName() : target.completeBaseName());
    }
  }
  const QString problem = FolderWriteProblem(folder, MissingFolder::IsAProblem);
  if (!problem.isEmpty()) {
    Fail(CannotWriteIntoFolderText(folder, problem));
    return false;
  }
  outputFolder_ = QDir::cleanPath(folder);
  r.Folder = outputFolder_;
  r.Mpeg4Codec = stored_.MPEG4Codec;
  // With no stem, the recorder names the file by date and time in the folder.
  r.DateTimeFileName = outputStem_.isEmpty();
  if (!outputStem_.isEmpty()) r.BaseFileName = outputStem_;
  return true;
}

// Records until the time limit, a stop the engine asks for, a failure of
// the graph, or Ctrl+C; then lets the recorder finish the file and says
// how it went.
int CommandLineRecorder::Record() {
  TCaptureInfo& e = *engine_;
  QEventLoop loop;
  bool interrupted = false;
  bool engineStopped = false;
  // Starts above zero so a recording with no progress report is not taken as a full disk; zero or
  // less means the disk is full.
  qint64 freeAboveReserve = 1;
  QString streamError;
  // Held in a variable that the signal handler reaches by reference, so WaitForTheFile can replace
  // it and a later Ctrl+C cuts the backlog instead of quitting this loop.
  std::function<void(int)> onSignal = [&](int) {
    interrupted = true;
    loop.quit();
  };
  const TerminationSignals termination([&onSignal](int signal) { onSignal(signal); });
  e.OnProgress = [&](TCaptureInfo&, bool stop, bool, qint64 freeAbove, qint64 bytes, qint64 elapsed) {
    ShowProgress(elapsed, bytes, false);
    freeAboveReserve = freeAbove;
    // Progress alone keeps the loop running; only the engine's stop flag ends it.
    if (!stop) return;
    engineStopped = true;
    loop.quit();
  };
  e.OnStreamError = [&](const QString& message) {
    streamError = message;
    loop.quit();
  };
  if (!e.StartCapture(recording_)) {
    Fail(QStringLiteral("The recording did not start."));
    return kFailed;
  }
  Say(QStringLiteral("recording %1 s to %2 (Ctrl+C stops)").arg(request_.seconds).arg(e.OutputFileName));
  loop.exec();
  // Read before StopCapture ends the recording.
  const qint64 elapsed = e.ElapsedSeconds;
  e.StopCapture();
  WaitForTheFile(onSignal);
  const RecordingResult& result = e.LastRecordingResult();
  ShowProgress(elapsed, result.stats.bytesWritten, true);
  // A stream error takes precedence over the recorder's own result.
  if (!streamError.isEmpty()) {
    Fail(QStringLiteral("The picture failed after %1 s: %2. What was recorded is in %3.")
             .arg(elapsed).arg(streamError, e.OutputFileName));
    return kFailed;
  }
  // A full disk replaces the recorder's error text in the message.
  if (!result.ok || freeAboveReserve <= 0) {
    Fail(QStringLiteral("The recording failed after %1 s (%2): %3")
             .arg(elapsed)
             .arg(freeAboveReserve <= 0 ? QStringLiteral("the disk is full") : QString::fromStdString(result.error),
                  e.OutputFileName));
    return kFailed;
  }
  // Stream errors have already returned, so a loop that ended without an engine stop was ended by
  // a signal. Both cases report as stopped early.
  Say(Report(result, elapsed, interrupted || !engineStopped));
  // Dropped pictures or sound make the exit code kContentLost even though the file is complete;
  // repeated pictures alone do not.
  const bool lost = result.stats.videoFramesDropped > 0 || result.stats.audioBlocksDropped > 0;
  return lost ? kContentLost : kRecorded;
}

void CommandLineRecorder::WaitForTheFile(std::function<void(int)>& onSignal) {
  TCaptureInfo& e = *engine_;
  if (e.FinishingRecordingCount() == 0) return;
  QEventLoop loop;
  bool cut = false;
  // The loop ends when a finishing recording reports that it is done.
  e.OnRecordingFinished = [&loop](TCaptureInfo&, const QString&, const RecordingResult&) { loop.quit(); };
  // The first Ctrl+C during the wait drops the pictures not yet encoded; later ones are ignored.
  onSignal = [&](int) {
    if (cut) return;
    cut = true;
    Say(QStringLiteral("leaving out the pictures not encoded yet"));
    e.CutFinishingRecordings();
  };
  const auto sayWhatIsLeft = [&] {
    const RecordingBacklog left = e.FinishingBacklog();
    // Nothing is said once the queue is empty or after a cut.
    if (left.pictures == 0 || cut) return;
    Say(QStringLiteral("encoding the %1 pictures still queued, about %2 s (Ctrl+C leaves them out)")
            .arg(left.pictures)
            .arg(left.secondsLeft, 0, 'f', 1));
  };
  sayWhatIsLeft();
  QTimer progress;
  progress.setInterval(kDrainReportMs);
  QObject::connect(&progress, &QTimer::timeout, sayWhatIsLeft);
  progress.start();
  // Checked again so the loop is not entered when nothing is left to finish.
  if (e.FinishingRecordingCount() > 0) loop.exec();
  // Cleared because the handler captures this function's local loop.
  e.OnRecordingFinished = nullptr;
}

// The file's own length and what the busy computer cost, counted by the
// recorder: a user can tell a complete recording from one with repeats.
QString CommandLineRecorder::Report(const RecordingResult& result, qint64 elapsed, bool stoppedEarly) const {
  const RecordingStats& s = result.stats;
  QString line = stoppedEarly ? QStringLiteral("stopped after %1 s of %2: %3 s recorded")
                                    .arg(elapsed)
                                    .arg(request_.seconds)
                                    .arg(result.durationSeconds, 0, 'f', 2)
                              : QStringLiteral("recorded %1 s").arg(result.durationSeconds, 0, 'f', 2);
  // Repeated pictures count toward the total: 1490 encoded and 10 repeated give "1500 pictures".
  const std::int64_t pictures = s.videoFramesEncoded + s.videoFramesRepeated;
  if (pictures > 0) {
    line += QStringLiteral(", %1 pictures").arg(pictures);
    // Dropped pictures mean the computer could not keep up. Repeats without drops mean the source
    // gave no picture in time.
    if (s.videoFramesDropped > 0)
      line += QStringLiteral(" (%1 dropped, %2 repeated: the computer was too busy)")
                  .arg(s.videoFramesDropped)
                  .arg(s.videoFramesRepeated);
    else if (s.videoFramesRepeated > 0)
      line += QStringLiteral(" (%1 repeated where the source gave none)").arg(s.videoFramesRepeated);
  }
  if (s.audioBlocksDropped > 0) line += QStringLiteral(", %1 blocks of sound dropped").arg(s.audioBlocksDropped);
  return line + QStringLiteral(": ") + engine_->OutputFileName;
}

// Once a second on a terminal: the time recorded and the size so far, on
// one line that is written over.
void CommandLineRecorder::ShowProgress(qint64 elapsed, qint64 bytes, bool final) const {
  // Off a terminal nothing is written, so redirected output gets no carriage-return lines.
  if (!onTerminal_) return;
  QTextStream err(stderr);
  // "\r" returns to the line start so each update writes over the last; the trailing spaces cover
  // what a longer earlier line left behind.
  err << "\r  " << Clock(elapsed) << " / " << Clock(request_.seconds) << "  "
      << QString::number(double(bytes) / kBytesPerMegabyte, 'f', 1) << " MB   ";
  // The final call ends the line so the next message starts on its own.
  if (final) err << '\n';
  err.flush();
}

}  // namespace orvel::viewer
