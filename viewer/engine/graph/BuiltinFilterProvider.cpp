/*
 * Offers a fixed table of built-in filters under the legacy filter category. List returns the
 * table's names in order, and Create builds a new filter from the entry at the same index, so any
 * index taken from List is valid for Create.
 */
#include "viewer/engine/graph/BuiltinFilterProvider.h"

#include "viewer/engine/graph/DeinterlaceFilter.h"
#include "viewer/engine/graph/FileWriterFilter.h"
#include "viewer/engine/graph/MpegAudioEncoderFilter.h"
#include "viewer/engine/graph/MpegDecoderFilter.h"
#include "viewer/engine/graph/StreamMuxFilter.h"
#include "viewer/engine/graph/TeeFilter.h"

namespace orvel {

namespace {
// The Latin-1 name becomes the filter's friendly name. One codec may back several names, as MPEG
// Video Decoder and HT MPEG Video Decoder do.
std::shared_ptr<Filter> MakeDecoder(const char* name, MpegDecoderFilter::Codec codec) {
  return std::make_shared<MpegDecoderFilter>(QString::fromLatin1(name), codec);
}
std::shared_ptr<Filter> MakeMux(const char* name, StreamMuxFilter::Container container) {
  return std::make_shared<StreamMuxFilter>(QString::fromLatin1(name), container);
}

// A name and a lambda without captures, turned into a plain function pointer that makes a fresh
// filter on each call.
struct Entry {
  const char* name;
  std::shared_ptr<Filter> (*make)();
};
// The order here is the index order of List and Create. Decoders, multiplexers and writers receive
// the same name as their table entry.
const Entry kLegacy[] = {
    {"Smart Tee", [] { return std::shared_ptr<Filter>(TeeFilter::VideoSplit()); }},
    {"Infinite Pin Tee Filter", [] { return std::shared_ptr<Filter>(TeeFilter::AudioSplit()); }},
    {"NORVIKDeinterlace Filter", [] { return std::shared_ptr<Filter>(std::make_shared<DeinterlaceFilter>()); }},
    // For cards with a hardware encoder: decoders of their streams, the
    // multiplexers and writers that record them as they are, MPEG sound.
    {"MPEG Video Decoder", [] { return MakeDecoder("MPEG Video Decoder", MpegDecoderFilter::Codec::Mpeg12); }},
    {"HT MPEG Video Decoder", [] { return MakeDecoder("HT MPEG Video Decoder", MpegDecoderFilter::Codec::Mpeg12); }},
    {"WMVideo Decoder DMO", [] { return MakeDecoder("WMVideo Decoder DMO", MpegDecoderFilter::Codec::Mpeg4); }},
    {"DivX Decoder Filter", [] { return MakeDecoder("DivX Decoder Filter", MpegDecoderFilter::Codec::Mpeg4); }},
    {"HT MPEG Multiplexer", [] { return MakeMux("HT MPEG Multiplexer", StreamMuxFilter::Container::Mpeg); }},
    {"AVI Mux", [] { return MakeMux("AVI Mux", StreamMuxFilter::Container::Avi); }},
    {"HT MPEG1 Audio Encoder",
     [] { return std::shared_ptr<Filter>(std::make_shared<MpegAudioEncoderFilter>(QStringLiteral("HT MPEG1 Audio Encoder"))); }},
    {"File writer", [] { return std::shared_ptr<Filter>(std::make_shared<FileWriterFilter>(QStringLiteral("File writer"))); }},
    {"HT MPEG File Writer",
     [] { return std::shared_ptr<Filter>(std::make_shared<FileWriterFilter>(QStringLiteral("HT MPEG File Writer"))); }},
};
}  // namespace

QStringList BuiltinFilterProvider::List(DeviceCategory category) const {
  QStringList names;
  // Other categories list no names.
  if (category == DeviceCategory::LegacyFilters)
    for (const auto& e : kLegacy) names << QString::fromLatin1(e.name);
  return names;
}

std::shared_ptr<Filter> BuiltinFilterProvider::Create(DeviceCategory category, int index) {
  // Other categories and indexes outside the table, negative ones included, give null.
  if (category != DeviceCategory::LegacyFilters || index < 0 || index >= int(std::size(kLegacy))) return nullptr;
  return kLegacy[index].make();
}

}  // namespace orvel
