// The capture engine on cards with a hardware MPEG encoder: their preview,
// recording and snapshot. The graphs are built by EncoderGraphBuilder.

#include <QDir>
#include <QFile>

#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/graph/EncoderInterfaces.h"
#include "viewer/engine/snapshot/PictureFile.h"

namespace orvel {

namespace {

// The decoder writes its picture here; the engine waits for the file.
constexpr const char* kSnapshotFileName = "Qelsnap.bmp";
constexpr int kSnapshotTries = 5;
constexpr int kSnapshotWaitMs = 300;

}  // namespace

bool TCaptureInfo::UsesEncoderGraphs() const {
  if (HasHardwareEncoder(parts_.card.family)) return true;
  const Pin* capture = parts_.vcapture ? parts_.graph->FindPin(parts_.vcapture.get(), PinDirection::Output,
                                                               PinCategory::Capture, 0)
                                       : nullptr;
  return capture && capture->Major() == MediaMajor::Mpeg;
}

bool TCaptureInfo::BuildEncoderPreview() {
  if (Capturing) return false;
  encoder_.SetMpeg4Codec(Preview.Mpeg4Codec);
  if (!encoder_.BuildPreview(MakePreviewRequest())) return false;
  if (!parts_.crossbar) InputType = 0;
  return AttachVideoSignalAdjust();
}

bool TCaptureInfo::RestoreEncoderPreview() {
  if (Capturing) return false;
  encoder_.SetMpeg4Codec(Preview.Mpeg4Codec);
  return encoder_.RestorePreview(MakePreviewRequest());
}

bool TCaptureInfo::RenderEncodedPreview(int captureFormat) { return encoder_.RenderEncodedPreview(captureFormat); }

bool TCaptureInfo::SetEncoderFormat(int captureFormat, int width, int height) {
  return encoder_.SetEncoderFormat(captureFormat, width, height);
}

std::shared_ptr<Filter> TCaptureInfo::CreateVideoDecoder(int captureFormat) {
  return encoder_.CreateVideoDecoder(captureFormat);
}

std::shared_ptr<Filter> TCaptureInfo::CreateMultiplexer(int captureFormat) {
  return encoder_.CreateMultiplexer(captureFormat);
}

std::shared_ptr<Filter> TCaptureInfo::CreateAudioEncoder() { return encoder_.CreateAudioEncoder(); }

bool TCaptureInfo::BuildEncoderRecording(RecordingRequest recordingRequest) {
  if (Capturing) return false;
  recordingRequest_ = std::move(recordingRequest);
  // Sound alone (FM, or "audio only") is an ordinary sound recording of the
  // card's sound output; the picture goes on as it is.
  const RecordingKind kind = CurrentRecordingKind();
  if (kind == RecordingKind::Wave || kind == RecordingKind::Mp3) return BuildRecording();
  // A stop without a preview rebuild leaves the last recording's branch.
  FinishRecording(RecordedFile::Keep);
  const RecordingRequest& r = recordingRequest_;
  encoder_.SetMpeg4Codec(r.Mpeg4Codec);
  EncoderRecordingRequest request;
  request.captureFormat = r.CaptureFormat;
  request.width = r.CaptureWidth;
  request.height = r.CaptureHeight;
  request.recordsAudio = r.RecordsAudio();
  request.audioBitRate = r.AudioBitRate;
  request.audioSampleRate = r.AudioSampleRate;
  request.audioChannels = r.AudioChannels;
  OutputFileName = OutputNameFor(CurrentRecordingKind());
  request.outputFile = OutputFileName;
  return encoder_.BuildRecording(request);
}

// The decoder is asked for its picture in a file; the file may take a
// moment (five waits of 300 ms at most).
bool TCaptureInfo::EncoderSnapshot(TBitmap& picture) {
  QString folder = ProgramFolder;
  if (folder.isEmpty()) folder = QDir::currentPath();
  const QString file = QDir(folder).filePath(QLatin1String(kSnapshotFileName));
  if (QFile::exists(file)) QFile::remove(file);
  Filter* decoder = encoder_.VideoDecoder();
  auto* snapshot = decoder ? parts_.graph->FindInterface<DecoderSnapshotControl>(decoder, PinCategory::Any,
                                                                                InterfaceKind::DecoderSnapshot)
                           : nullptr;
  if (!snapshot || !snapshot->WriteSnapshot(file)) return false;
  for (int i = 0; i < kSnapshotTries; ++i) {
    if (QFile::exists(file)) {
      if (std::optional<TBitmap> loaded = LoadPicture(file)) picture = std::move(*loaded);
      QFile::remove(file);
      break;
    }
    clock_.sleep(kSnapshotWaitMs);
  }
  return true;
}

}  // namespace orvel
