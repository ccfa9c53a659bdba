#pragma once

#include <QString>

#include <memory>

#include "viewer/engine/CaptureParts.h"
#include "viewer/engine/EngineWarnings.h"
#include "viewer/engine/PreviewGraphBuilder.h"

namespace orvel {

class FileWriterFilter;
class StreamMuxFilter;

// What the capture pin of a card with a hardware encoder delivers for a
// recording format: MPEG-1 for formats 0, 4, 5, MPEG-4 for 2 and 3, MPEG-2
// for the others.
enum class EncoderStreamKind { Mpeg1, Mpeg2, Mpeg4 };
EncoderStreamKind EncoderStreamKindOf(int captureFormat);
// The container code the MPEG multiplexer writes for a format; -1 for the
// MPEG-4 formats, which go into AVI.
int MuxOutputTypeOf(int captureFormat);

// What a recording on such a card needs of the engine's settings.
struct EncoderRecordingRequest {
  int captureFormat = 1;
  int width = 640;
  int height = 480;
  bool recordsAudio = true;
  int audioBitRate = 224000;
  int audioSampleRate = 48000;
  int audioChannels = 2;
  QString outputFile;
};

// The graphs of cards whose capture device encodes MPEG in hardware: the
// live picture decodes the card's preview stream; a recording writes the
// card's capture stream as it is, with MPEG-1 sound, through a multiplexer
// and a file writer. The rest of the engine (devices, tuner, inputs,
// recording supervision) stays as for other cards. Main thread only.
class EncoderGraphBuilder {
 public:
  EncoderGraphBuilder(CaptureParts& parts, PreviewGraphBuilder& preview, EngineWarnings& warnings)
      : parts_(parts), preview_(preview), warnings_(warnings) {}

  // The MPEG-4 codec choice of the viewer picks the MPEG-4 flavour and
  // decoder (0: DivX, else the Microsoft one).
  void SetMpeg4Codec(int choice) { mpeg4Codec_ = choice; }

  // The live preview up to the control interfaces and the crossbar's inputs;
  // the caller attaches the picture controls.
  bool BuildPreview(const PreviewRequest& request);
  bool RestorePreview(const PreviewRequest& request);
  bool BuildRecording(const EncoderRecordingRequest& request);
  // Completes the recorded file while the graph still runs and stops the
  // graph; false when no recording branch was there.
  bool FinishRecording();

  bool SetEncoderFormat(int captureFormat, int width, int height);
  bool RenderEncodedPreview(int captureFormat);
  std::shared_ptr<Filter> CreateVideoDecoder(int captureFormat);
  std::shared_ptr<Filter> CreateMultiplexer(int captureFormat);
  std::shared_ptr<Filter> CreateAudioEncoder();

  Filter* VideoDecoder() const { return decoder_.get(); }
  Filter* Multiplexer() const { return mux_.get(); }
  Filter* AudioEncoder() const { return audioEncoder_.get(); }
  Filter* Writer() const { return writer_.get(); }
  // The card's sound output (before the split).
  Pin* AudioPin() const { return audioPin_; }
  // Drops every handle (the graph went away).
  void Release();

 private:
  bool FindPins();
  void SplitAudio();
  void PreviewSize(const PreviewRequest& request, int& width, int& height) const;
  bool ConnectRecordedAudio(const EncoderRecordingRequest& request, bool avi);
  bool AddWriter(const EncoderRecordingRequest& request, bool avi);
  bool FailRecording();
  void RemoveBranches();

  CaptureParts& parts_;
  PreviewGraphBuilder& preview_;
  EngineWarnings& warnings_;
  int mpeg4Codec_ = 2;
  Pin* audioPin_ = nullptr;
  std::shared_ptr<Filter> decoder_, mux_, audioEncoder_, writer_;
};

}  // namespace orvel
