#pragma once

#include <gst/gst.h>

#include <memory>

namespace orvel {

// Owning handles for GStreamer references. Every reference the engine keeps is
// held by one of these, so a filter that goes away drops exactly what it took.

struct GstObjectUnref {
  void operator()(gpointer object) const {
    if (object) gst_object_unref(object);
  }
};
template <class T>
using GstObjectPtr = std::unique_ptr<T, GstObjectUnref>;

using ElementPtr = GstObjectPtr<GstElement>;
using PadPtr = GstObjectPtr<GstPad>;
using BusPtr = GstObjectPtr<GstBus>;

struct GstMiniObjectUnref {
  void operator()(gpointer object) const {
    if (object) gst_mini_object_unref(GST_MINI_OBJECT_CAST(object));
  }
};
using CapsPtr = std::unique_ptr<GstCaps, GstMiniObjectUnref>;
using SamplePtr = std::unique_ptr<GstSample, GstMiniObjectUnref>;
using MessagePtr = std::unique_ptr<GstMessage, GstMiniObjectUnref>;
using BufferPtr = std::unique_ptr<GstBuffer, GstMiniObjectUnref>;

struct GFreeDeleter {
  void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GErrorDeleter {
  void operator()(GError* e) const {
    if (e) g_error_free(e);
  }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

// Initialises GStreamer once per process (idempotent, thread-safe).
void EnsureGstInit();

// An element of the given factory that we own (the floating reference is
// sunk), or null when the plugin is missing.
ElementPtr MakeElement(const char* factory, const char* name = nullptr);

// Takes ownership of an element made elsewhere (sinks a floating reference).
ElementPtr AdoptElement(GstElement* element);

// A new reference to an existing object, for a handle that shares it.
template <class T>
GstObjectPtr<T> Ref(T* object) {
  if (object) gst_object_ref(object);
  return GstObjectPtr<T>(object);
}

// Caps parsed from a string such as "video/x-raw,format=UYVY".
CapsPtr MakeCaps(const char* text);

}  // namespace orvel
