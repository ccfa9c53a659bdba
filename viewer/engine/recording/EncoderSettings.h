#pragma once

// The settings the engine hands to the recording back-end, in the terms of the
// MPEG encoder (stream type, bit rate, quality code, frame size, audio sample
// rate, frame-rate code, elementary output), and the encoder effort behind each
// quality code.

#include "shared/recording/RecordingFormats.h"
#include "viewer/engine/recording/PictureShape.h"

#include <string>
#include <utility>
#include <vector>

namespace orvel {

struct EncoderSettings {
  // Chooses the writer. The stream type follows from it: MPEG-1 for the Mpeg1
  // and TimeShift kinds, MPEG-2 for Mpeg2; TimeShift means elementary output.
  RecordingKind kind = RecordingKind::Mpeg2;
  // The format list index: for the MPEG kinds it selects the VCD, SVCD and DVD
  // rules (size, frame rate, bit rates, audio, multiplexer) over the settings.
  int captureFormat = 1;
  int bitRate = 4000000;       // bit/s
  int quality = 0;             // 0 "Fastest" … 6 "Highest"
  FrameSize frameSize{640, 480};
  int audioSampleRate = 44100; // MPEG audio; 0 keeps the source's rate
  int frameRateCode = 5;
  bool withAudio = true;       // false for "Disable Audio"
  Mpeg4Codec mpeg4Codec = kDefaultMpeg4Codec;  // Mpeg4Avi kind only
  // The field order of the pictures the graph delivers (AnalogFieldOrder of
  // the capture size); a picture whose buffer says otherwise is taken as it says.
  FieldOrder sourceFieldOrder = FieldOrder::Progressive;
  // The line count of the source's standard: 525 (NTSC) or 625 (PAL,
  // SECAM); 0 where no standard is known (none set yet, pictures from a file).
  int sourceLines = 0;
  // The shape the picture is shown at, whatever its size in pixels.
  AspectRatio displayAspect = kAnalogDisplayAspect;
};

// How hard the MPEG video encoders work for one quality code. Each step up
// costs more time per frame; step 0 is the cheapest search libavcodec offers
// that still follows motion.
struct EncoderEffort {
  std::string motionEstimation;    // libavcodec "motion_est"
  int diamondSize = 0;             // "dia_size": search pattern size
  int motionRange = 0;             // "me_range": 0 = encoder default
  int maxBFrames = 0;              // "bf"
  std::string macroblockDecision;  // "mbd": simple, bits, rd
  int trellis = 0;                 // "trellis" quantisation
  std::string compare;             // "cmp"/"subcmp": sad, satd
  int lastPredictors = 0;          // "last_pred"
};

// Effort for quality codes 0..6; values outside are clamped.
EncoderEffort EncoderEffortOf(int quality);

// The libavcodec options of an effort, for an encoder that may or may not
// take B-frames.
std::vector<std::pair<std::string, std::string>> EffortOptions(const EncoderEffort& effort, bool bFramesAllowed);

}  // namespace orvel
