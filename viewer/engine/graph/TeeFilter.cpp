/*
 * Wraps one tee in a bin: its sink pad becomes the Input pin and one requested src pad per given
 * name becomes an output pin. Connecting the input copies the upstream pin's media types and major
 * to the outputs.
 */
#include "viewer/engine/graph/TeeFilter.h"

#include <QStringList>

namespace orvel {

TeeFilter::TeeFilter(const QString& friendlyName, const QStringList& outputNames) : Filter(friendlyName) {
  SetBin(AdoptElement(gst_bin_new(nullptr)));
  ElementPtr tee = MakeElement("tee");
  // Outputs with nothing linked don't stop the tee from pushing to the others.
  g_object_set(tee.get(), "allow-not-linked", TRUE, nullptr);
  AddToBin(tee);
  PadPtr sink(gst_element_get_static_pad(tee.get(), "sink"));
  AddStreamPin(QStringLiteral("Input"), PinDirection::Input, PinCategory::None, MediaMajor::Any, sink.get());
  for (const QString& name : outputNames) {
    // Request pads stay with the tee until it is finalized with the bin.
    PadPtr src(gst_element_request_pad_simple(tee.get(), "src_%u"));
    AddStreamPin(name, PinDirection::Output, PinCategory::None, MediaMajor::Any, src.get());
  }
}

std::shared_ptr<TeeFilter> TeeFilter::VideoSplit() {
  return std::make_shared<TeeFilter>(QStringLiteral("Smart Tee"),
                                     QStringList{QStringLiteral("Preview"), QStringLiteral("Capture")});
}

std::shared_ptr<TeeFilter> TeeFilter::AudioSplit() {
  return std::make_shared<TeeFilter>(QStringLiteral("Infinite Pin Tee Filter"),
                                     QStringList{QStringLiteral("Output1"), QStringLiteral("Output2")});
}

// Every pin, the input included, reports the upstream types, which stay empty until an input
// connects.
std::vector<MediaType> TeeFilter::MediaTypesOf(const Pin&) const { return upstreamTypes_; }

void TeeFilter::InputConnected(Pin&, const Pin& upstream) {
  // Asked again on each connection, so a new upstream replaces the types and major of the one
  // before.
  upstreamTypes_ = upstream.Owner().MediaTypesOf(upstream);
  for (const auto& pin : Pins())
    if (pin->Direction() == PinDirection::Output) pin->SetMajor(upstream.Major());
}

}  // namespace orvel
