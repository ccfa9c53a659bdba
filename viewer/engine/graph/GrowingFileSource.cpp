/*
 * Defines a GStreamer byte source element that reads a file while it is still being written. Fill
 * asks WaitForData how much lies past the requested offset. While the growing property is set,
 * that wait polls at the written end, posting a 0 % buffering message once and 100 % when data
 * shows up. The stream ends only once growing is cleared and the end is reached. Unlock and
 * UnlockStop raise and clear a flushing flag that breaks the wait, and scheduling is limited to
 * push mode. RegisterGrowingFileSource registers the type once per process.
 */
#include "viewer/engine/graph/GrowingFileSource.h"

#include "viewer/engine/graph/GstHandles.h"

#include <gst/base/gstbasesrc.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace orvel {

namespace {

// How often a waiting read looks at the file again. The writer flushes each
// packet, so the file grows in small steps; 20 ms is well under a picture.
constexpr gint64 kPollMicroseconds = 20000;

enum Property : guint { kPropertyLocation = 1, kPropertyGrowing };

struct GrowingFileSource {
  GstBaseSrc parent;
  // Read and written under the object lock; Start copies it out before opening.
  gchar* location;
  gboolean growing;
  // Open only between Start and Stop, -1 otherwise.
  int fd;
  // Guards flushing and growing against the streaming thread's wait.
  GMutex lock;
  GCond changed;
  gboolean flushing;
  gboolean waiting;  // a buffering message of 0 % is out
};

struct GrowingFileSourceClass {
  GstBaseSrcClass parent_class;
};

GType GrowingFileSourceType();
GrowingFileSource* Cast(gpointer object) { return reinterpret_cast<GrowingFileSource*>(object); }

GstStaticPadTemplate SourceTemplate() {
  return GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);
}

gint64 FileSize(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return -1;
  return static_cast<gint64>(info.st_size);
}

void PostBuffering(GrowingFileSource* self, int percent) {
  gst_element_post_message(GST_ELEMENT(self), gst_message_new_buffering(GST_OBJECT(self), percent));
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* pspec) {
  GrowingFileSource* self = Cast(object);
  switch (id) {
    case kPropertyLocation:
      GST_OBJECT_LOCK(self);
      g_free(self->location);
      self->location = g_value_dup_string(value);
      GST_OBJECT_UNLOCK(self);
      break;
    case kPropertyGrowing:
      g_mutex_lock(&self->lock);
      self->growing = g_value_get_boolean(value);
      // The broadcast wakes a waiting Fill at once, so clearing growing ends the stream without
      // waiting for the next poll.
      g_cond_broadcast(&self->changed);
      g_mutex_unlock(&self->lock);
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
  GrowingFileSource* self = Cast(object);
  switch (id) {
    case kPropertyLocation:
      GST_OBJECT_LOCK(self);
      g_value_set_string(value, self->location);
      GST_OBJECT_UNLOCK(self);
      break;
    case kPropertyGrowing:
      g_mutex_lock(&self->lock);
      g_value_set_boolean(value, self->growing);
      g_mutex_unlock(&self->lock);
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
  }
}

void Finalize(GObject* object) {
  GrowingFileSource* self = Cast(object);
  g_free(self->location);
  g_mutex_clear(&self->lock);
  g_cond_clear(&self->changed);
  G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

gboolean Start(GstBaseSrc* base) {
  GrowingFileSource* self = Cast(base);
  GST_OBJECT_LOCK(self);
  // Copied under the object lock, so a concurrent set of location cannot free the string while it
  // is being opened.
  GCharPtr location(g_strdup(self->location));
  GST_OBJECT_UNLOCK(self);
  if (!location) {
    GST_ELEMENT_ERROR(self, RESOURCE, NOT_FOUND, ("No file name given."), (nullptr));
    return FALSE;
  }
  self->fd = open(location.get(), O_RDONLY | O_CLOEXEC);
  if (self->fd < 0) {
    GST_ELEMENT_ERROR(self, RESOURCE, OPEN_READ, ("Could not open file \"%s\" for reading.", location.get()),
                      GST_ERROR_SYSTEM);
    return FALSE;
  }
  g_mutex_lock(&self->lock);
  // A new run starts with no buffering message out.
  self->waiting = FALSE;
  g_mutex_unlock(&self->lock);
  return TRUE;
}

gboolean Stop(GstBaseSrc* base) {
  GrowingFileSource* self = Cast(base);
  if (self->fd >= 0) close(self->fd);
  self->fd = -1;
  return TRUE;
}

// While the file grows its size is not told to the base class, which would
// otherwise end the stream at the size it saw last. The size as it is now
// answers the byte-length query instead (below).
gboolean GetSize(GstBaseSrc* base, guint64* size) {
  GrowingFileSource* self = Cast(base);
  g_mutex_lock(&self->lock);
  const gboolean growing = self->growing;
  g_mutex_unlock(&self->lock);
  const gint64 now = self->fd >= 0 ? FileSize(self->fd) : -1;
  // Also unknown when fstat fails; the base class then reads on until Fill returns end of stream.
  if (growing || now < 0) return FALSE;
  *size = static_cast<guint64>(now);
  return TRUE;
}

// Only pushed, never pulled: a pulling reader (typefinding, a parser's
// 64 KiB reads) asks for ranges beyond the written end and takes a short
// read there for the end of the file, while a pushing source reads on in
// small blocks and waits only where the writing really is.
gboolean Query(GstBaseSrc* base, GstQuery* query) {
  GrowingFileSource* self = Cast(base);
  if (GST_QUERY_TYPE(query) == GST_QUERY_SCHEDULING) {
    // Reports seekable scheduling with no size limit and offers only push mode, so the peer cannot
    // activate this pad in pull mode.
    gst_query_set_scheduling(query, GST_SCHEDULING_FLAG_SEEKABLE, 1, -1, 0);
    gst_query_add_scheduling_mode(query, GST_PAD_MODE_PUSH);
    return TRUE;
  }
  if (GST_QUERY_TYPE(query) == GST_QUERY_DURATION && self->fd >= 0) {
    GstFormat format = GST_FORMAT_UNDEFINED;
    gst_query_parse_duration(query, &format, nullptr);
    const gint64 size = FileSize(self->fd);
    // A byte duration is answered with the size as it is now, which may grow between calls; other
    // queries go to the base class.
    if (format == GST_FORMAT_BYTES && size >= 0) {
      gst_query_set_duration(query, GST_FORMAT_BYTES, size);
      return TRUE;
    }
  }
  return GST_BASE_SRC_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(base)))->query(base, query);
}

gboolean IsSeekable(GstBaseSrc*) { return TRUE; }

gboolean Unlock(GstBaseSrc* base) {
  GrowingFileSource* self = Cast(base);
  g_mutex_lock(&self->lock);
  // Set from another thread during a flush; the broadcast cuts a Fill wait short, so Fill returns
  // GST_FLOW_FLUSHING.
  self->flushing = TRUE;
  g_cond_broadcast(&self->changed);
  g_mutex_unlock(&self->lock);
  return TRUE;
}

gboolean UnlockStop(GstBaseSrc* base) {
  GrowingFileSource* self = Cast(base);
  g_mutex_lock(&self->lock);
  // Cleared when the flush ends, so the next Fill may wait again.
  self->flushing = FALSE;
  g_mutex_unlock(&self->lock);
  return TRUE;
}

// Waits until something from `offset` on is written (a pushing source may
// read short). Returns the bytes to read (at most `length`), 0 at the end of
// a file that no longer grows, or -1 when a flush ended the wait.
gint64 WaitForData(GrowingFileSource* self, guint64 offset, guint length) {
  g_mutex_lock(&self->lock);
  gint64 available = 0;
  while (true) {
    const gint64 size = FileSize(self->fd);
    // Offset 1000 with size 4096 leaves 3096; an offset at or past the end leaves 0.
    available = size > static_cast<gint64>(offset) ? size - static_cast<gint64>(offset) : 0;
    // Checked after the size, so a flush wins even when data is there.
    if (self->flushing) {
      available = -1;
      break;
    }
    if (available > 0 || !self->growing) break;
    // The first empty pass posts 0 % once, outside the mutex, then loops to look at the size again
    // before sleeping.
    if (!self->waiting) {
      self->waiting = TRUE;
      g_mutex_unlock(&self->lock);
      PostBuffering(self, 0);
      g_mutex_lock(&self->lock);
      continue;
    }
    // Bounded sleep: only property changes and flushes broadcast changed, so file growth is seen
    // by polling every 20 ms.
    g_cond_wait_until(&self->changed, &self->lock, g_get_monotonic_time() + kPollMicroseconds);
  }
  // Only a wait that posted 0 % and ended with data posts 100 %; ending by flush or at the final
  // end leaves waiting set.
  const gboolean waited = self->waiting && available > 0;
  if (waited) self->waiting = FALSE;
  g_mutex_unlock(&self->lock);
  if (waited) PostBuffering(self, 100);
  // Capped at the block the base class asked for: 3096 available with length 4096 reads 3096.
  return std::min<gint64>(available, length);
}

GstFlowReturn Fill(GstBaseSrc* base, guint64 offset, guint length, GstBuffer* buffer) {
  GrowingFileSource* self = Cast(base);
  const gint64 wanted = WaitForData(self, offset, length);
  if (wanted < 0) return GST_FLOW_FLUSHING;
  // No data and no further growth means the file is complete.
  if (wanted == 0) return GST_FLOW_EOS;
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) return GST_FLOW_ERROR;
  gint64 done = 0;
  while (done < wanted) {
    const ssize_t n = pread(self->fd, map.data + done, static_cast<size_t>(wanted - done), static_cast<off_t>(offset) + done);
    // Interrupted reads retry; a short or failed read stops the loop and keeps what was read so
    // far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  gst_buffer_unmap(buffer, &map);
  // Only a read that got nothing is an error; a partial read is delivered shrunk.
  if (done == 0) {
    GST_ELEMENT_ERROR(self, RESOURCE, READ, (nullptr), GST_ERROR_SYSTEM);
    return GST_FLOW_ERROR;
  }
  // The buffer was sized for length bytes; it is trimmed to what was read and stamped with its
  // byte range, for example offset 1000 and end 4096.
  gst_buffer_resize(buffer, 0, done);
  GST_BUFFER_OFFSET(buffer) = offset;
  GST_BUFFER_OFFSET_END(buffer) = offset + static_cast<guint64>(done);
  return GST_FLOW_OK;
}

void ClassInit(gpointer klass, gpointer) {
  GObjectClass* object = G_OBJECT_CLASS(klass);
  object->set_property = SetProperty;
  object->get_property = GetProperty;
  object->finalize = Finalize;
  g_object_class_install_property(
      object, kPropertyLocation,
      g_param_spec_string("location", "File location", "The file to read", nullptr,
                          static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
  g_object_class_install_property(
      object, kPropertyGrowing,
      g_param_spec_boolean("growing", "Growing", "Wait at the written end for more data instead of ending", TRUE,
                           static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
  GstElementClass* element = GST_ELEMENT_CLASS(klass);
  // Given static storage, as a static pad template requires.
  static GstStaticPadTemplate source = SourceTemplate();
  gst_element_class_add_static_pad_template(element, &source);
  gst_element_class_set_static_metadata(element, "Growing file source", "Source/File",
                                        "Reads a file while it is being written", "Orvel Tervo");
  GstBaseSrcClass* base = GST_BASE_SRC_CLASS(klass);
  base->start = Start;
  base->stop = Stop;
  base->get_size = GetSize;
  base->is_seekable = IsSeekable;
  base->query = Query;
  base->unlock = Unlock;
  base->unlock_stop = UnlockStop;
  base->fill = Fill;
}

void InstanceInit(GTypeInstance* instance, gpointer) {
  GrowingFileSource* self = Cast(instance);
  self->location = nullptr;
  self->growing = TRUE;
  self->fd = -1;
  g_mutex_init(&self->lock);
  g_cond_init(&self->changed);
  self->flushing = FALSE;
  self->waiting = FALSE;
  // Byte format makes the base class pass byte offsets and lengths to Fill.
  gst_base_src_set_format(GST_BASE_SRC(self), GST_FORMAT_BYTES);
}

GType GrowingFileSourceType() {
  static GType type = 0;
  static std::once_flag once;
  // call_once keeps concurrent first callers from registering the type twice.
  std::call_once(once, [] {
    type = g_type_register_static_simple(GST_TYPE_BASE_SRC, "OrvelGrowingFileSource", sizeof(GrowingFileSourceClass),
                                         ClassInit, sizeof(GrowingFileSource), InstanceInit, GTypeFlags(0));
  });
  return type;
}

}  // namespace

bool RegisterGrowingFileSource() {
  static bool registered = false;
  static std::once_flag once;
  std::call_once(once, [] {
    EnsureGstInit();
    // Registered without a plugin as a static element; every later call returns the result of this
    // one attempt.
    registered = gst_element_register(nullptr, kGrowingFileSourceFactory, GST_RANK_NONE, GrowingFileSourceType());
  });
  return registered;
}

}  // namespace orvel
