/*
 * Wraps an audio conversion chain ending in an MP2 encoder as one filter with a raw-audio input
 * pin and an encoded output pin. The capsfilter fixes the sample format, rate and channels the
 * encoder receives, so convert and resample adapt whatever arrives. Each setter checks its value
 * against the Layer II tables and reapplies caps and bit rate at once.
 */
#include "viewer/engine/graph/MpegAudioEncoderFilter.h"

#include <algorithm>
#include <array>

namespace orvel {

namespace {

// What Layer II carries: the MPEG-1 bit rates and sample rates.
constexpr std::array kBitRates = {32000,  48000,  56000,  64000,  80000,  96000,  112000,
                                  128000, 160000, 192000, 224000, 256000, 320000, 384000};
constexpr std::array kSampleRates = {32000, 44100, 48000};

template <class List>
bool Contains(const List& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

MpegAudioEncoderFilter::MpegAudioEncoderFilter(const QString& friendlyName) : Filter(friendlyName) {
  SetBin(AdoptElement(gst_bin_new(nullptr)));
  ElementPtr convert = MakeElement("audioconvert");
  ElementPtr resample = MakeElement("audioresample");
  capsFilter_ = MakeElement("capsfilter");
  encoder_ = MakeElement("avenc_mp2");
  // If any of the four elements is missing, the filter keeps its empty bin and no pins, so nothing
  // can be connected to it.
  if (!convert || !resample || !capsFilter_ || !encoder_) return;
  // Elements go into the bin before linking, since GStreamer links only elements with a common
  // parent; the outer pads of the chain become the pins.
  for (const auto* e : {&convert, &resample, &capsFilter_, &encoder_}) AddToBin(*e);
  gst_element_link_many(convert.get(), resample.get(), capsFilter_.get(), encoder_.get(), nullptr);
  PadPtr in(gst_element_get_static_pad(convert.get(), "sink"));
  PadPtr out(gst_element_get_static_pad(encoder_.get(), "src"));
  AddStreamPin(QStringLiteral("Input"), PinDirection::Input, PinCategory::None, MediaMajor::Audio, in.get());
  AddStreamPin(QStringLiteral("Output"), PinDirection::Output, PinCategory::None, MediaMajor::Audio, out.get());
  ApplyFormat();
}

MpegAudioEncoderFilter::~MpegAudioEncoderFilter() {
  if (Bin()) gst_element_set_state(Bin(), GST_STATE_NULL);
}

ControlInterface* MpegAudioEncoderFilter::Interface(InterfaceKind kind, PinCategory) {
  return kind == InterfaceKind::AudioEncoderSettings ? static_cast<AudioEncoderSettings*>(this) : nullptr;
}

bool MpegAudioEncoderFilter::SetBitRate(int bitsPerSecond) {
  // A value outside the table is refused and the current setting stays: 224000 is accepted, 200000
  // returns false.
  if (!Contains(kBitRates, bitsPerSecond)) return false;
  bitRate_ = bitsPerSecond;
  ApplyFormat();
  return true;
}

bool MpegAudioEncoderFilter::SetSampleRate(int hz) {
  if (!Contains(kSampleRates, hz)) return false;
  sampleRate_ = hz;
  ApplyFormat();
  return true;
}

bool MpegAudioEncoderFilter::SetChannels(int channels) {
  // Only mono and stereo are accepted.
  if (channels != 1 && channels != 2) return false;
  channels_ = channels;
  ApplyFormat();
  return true;
}

// Every setter lands here, so caps and bit rate are always pushed together; SetChannels(1) with
// the defaults gives S16LE at 48000 Hz mono and 224000 bit/s.
void MpegAudioEncoderFilter::ApplyFormat() {
  if (!capsFilter_ || !encoder_) return;
  CapsPtr caps(gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "layout", G_TYPE_STRING,
                                   "interleaved", "rate", G_TYPE_INT, sampleRate_, "channels", G_TYPE_INT, channels_,
                                   nullptr));
  g_object_set(capsFilter_.get(), "caps", caps.get(), nullptr);
  g_object_set(encoder_.get(), "bitrate", bitRate_, nullptr);
}

}  // namespace orvel
