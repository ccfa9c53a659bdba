#pragma once

// What a recording writes, resolved from the encoder settings: which libavcodec
// encoders with which options, which libavformat multiplexer with which options.
// Pure data, so the mapping is tested without encoding anything.

#include "viewer/engine/recording/EncoderSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvel {

using OptionList = std::vector<std::pair<std::string, std::string>>;

// The raw audio the graph delivers (interleaved signed 16-bit samples).
struct AudioSourceFormat {
  int sampleRate = 48000;
  int channels = 2;
};

struct VideoPlan {
  std::string encoder;      // libavcodec encoder name
  std::string pixelFormat;  // libavutil pixel format name the encoder is fed
  std::string codecTag;     // four-character code in AVI; empty: the multiplexer's default
  FrameSize size;
  FrameRate rate;
  std::int64_t bitRate = 0;     // bit/s; 0 for uncompressed video
  std::int64_t maxRate = 0;     // 0: no limit
  std::int64_t minRate = 0;
  int bufferSize = 0;           // VBV buffer in bits; 0: encoder default
  int gopSize = 0;              // 0: encoder default
  OptionList options;           // effort and format-specific encoder options
  // The encoder codes the fields of interlaced pictures as fields (MPEG-2's
  // field DCT and field motion search; FFV1 keeps every line), and the file
  // declares `fieldOrder`. Otherwise interlaced pictures are deinterlaced.
  bool interlacedCoding = false;
  FieldOrder fieldOrder = FieldOrder::Progressive;
  // The shape of one coded pixel, so that the picture shows at the display
  // aspect of the settings; the encoder and the container write it their way.
  AspectRatio sampleAspect;
};

struct AudioPlan {
  std::string encoder;
  int sampleRate = 44100;
  int channels = 2;
  std::int64_t bitRate = 0;     // 0 for PCM
};

struct RecordingPlan {
  std::string muxer;            // libavformat muxer of the main file
  std::string audioMuxer;       // elementary output only: muxer of the audio file
  bool elementary = false;      // video and audio in separate files (".mpv"/".mpa")
  bool flushEveryPacket = false;// readers follow the files while they grow
  OptionList muxerOptions;      // packet size, mux rate, preload
  std::optional<VideoPlan> video;
  std::optional<AudioPlan> audio;
  std::string note;             // a substitution the user should know about
};

RecordingPlan PlanRecording(const EncoderSettings& settings, const AudioSourceFormat& audioSource);

// Line counts of the two families of analog standards.
inline constexpr int kLines525 = 525;
inline constexpr int kLines625 = 625;

// Why a recording with these settings cannot be made from the source, told
// before it starts; empty when it can. A disc format is tied to one standard:
// its picture rate and line count differ from the other's, and its fields,
// kept as captured, would land on the wrong lines at the wrong times.
std::string SourceRefusal(const EncoderSettings& settings);

// What the recorder does with the fields of a picture. Coding fields keeps
// the sharpness and the motion of both; a progressive target (half height,
// MPEG-1, MPEG-4) or a picture scaled in height gets a motion-adaptive
// deinterlacer first, which keeps still parts sharp and moving parts free of
// combs, where dropping a field would halve every picture's lines.
enum class FieldHandling : std::uint8_t {
  AsIs,         // a progressive picture
  KeepFields,   // encoded interlaced, in the picture's field order
  Deinterlace,  // deinterlaced at the source size, then scaled
};
FieldHandling FieldHandlingOf(const VideoPlan& video, int sourceHeight, FieldOrder sourceOrder);

// The audio file of an elementary recording: the name with its last character
// replaced by "a" ("ts0.mpv" → "ts0.mpa").
std::string ElementaryAudioFileName(const std::string& videoFileName);

}  // namespace orvel
