#include "viewer/engine/graph/DeinterlaceFilter.h"

namespace orvel {

// The element's automatic mode reads the interlacing and the field order
// from the caps and the buffer flags.
ElementPtr MakeDeinterlaceElement() { return MakeElement("deinterlace"); }

DeinterlaceFilter::DeinterlaceFilter() : Filter(QStringLiteral("NORVIKDeinterlace Filter")) {
  SetBin(AdoptElement(gst_bin_new(nullptr)));
  ElementPtr deinterlace = MakeDeinterlaceElement();
  if (!AddToBin(deinterlace)) return;  // plugin missing: a filter without pins
  PadPtr sink(gst_element_get_static_pad(deinterlace.get(), "sink"));
  PadPtr src(gst_element_get_static_pad(deinterlace.get(), "src"));
  AddStreamPin(QStringLiteral("Input"), PinDirection::Input, PinCategory::None, MediaMajor::Video, sink.get());
  AddStreamPin(QStringLiteral("Output"), PinDirection::Output, PinCategory::None, MediaMajor::Video, src.get());
  usable_ = true;
}

}  // namespace orvel
