/*
 * Starts GStreamer once per process and wraps new elements and parsed caps in owning handles,
 * initialising first so creation never precedes gst_init.
 */
#include "viewer/engine/graph/GstHandles.h"

#include <mutex>

namespace orvel {

void EnsureGstInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  });
}

ElementPtr MakeElement(const char* factory, const char* name) {
  EnsureGstInit();
  return AdoptElement(gst_element_factory_make(factory, name));
}

ElementPtr AdoptElement(GstElement* element) {
  // Null gives an empty handle.
  if (element) gst_object_ref_sink(element);
  return ElementPtr(element);
}

CapsPtr MakeCaps(const char* text) {
  EnsureGstInit();
  return CapsPtr(gst_caps_from_string(text));
}

}  // namespace orvel
