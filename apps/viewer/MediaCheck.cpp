/*
 * Checks the GStreamer runtime by initialising it, reading its version and looking up a fixed list
 * of element factories. It returns an empty string only when the version is 1.22 or later and
 * every factory is found; otherwise it returns a refusal naming the version and any missing
 * elements.
 */
#include "apps/viewer/MediaCheck.h"

#include <gst/gst.h>

#include <QStringList>

namespace orvel::viewer {

QString MediaCapabilityRefusal() {
  // A failed initialisation reports version 0.0 and skips the element lookups.
  if (!gst_init_check(nullptr, nullptr, nullptr))
    return QStringLiteral("Your GStreamer Version is V0.0. Sorry, we need GStreamer 1.22 above. \r"
                          "Please install GStreamer 1.22 to get the best capability.");
  guint major = 0, minor = 0, micro = 0, nano = 0;
  gst_version(&major, &minor, &micro, &nano);
  QStringList missing;
  for (const char* element : {"appsink", "appsrc", "videoconvert", "videoscale", "audioconvert", "tee", "queue",
                              "videotestsrc", "audiotestsrc", "volume"}) {
    // A found factory is released at once, since only whether it exists matters.
    GstElementFactory* factory = gst_element_factory_find(element);
    if (factory)
      gst_object_unref(factory);
    else
      missing << QString::fromLatin1(element);
  }
  // Only major version 1 passes: 1.22 passes, while 1.21 and any 2.x are refused.
  if ((major == 1 && minor >= 22) && missing.isEmpty()) return {};
  QString text = QStringLiteral("Your GStreamer Version is V%1.%2. Sorry, we need GStreamer 1.22 above. \r"
                                "Please install GStreamer 1.22 with its base and good plugins to get the best capability.")
                     .arg(major)
                     .arg(minor);
  if (!missing.isEmpty()) text += QStringLiteral(" Missing: ") + missing.join(QStringLiteral(", "));
  return text;
}

}  // namespace orvel::viewer
