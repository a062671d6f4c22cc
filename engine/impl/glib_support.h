// Private to the layer's implementation: GLib helpers shared by the browser side and the
// web-process extension. Never included outside engine/.
#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <string>

#include "engine/thread.h"
#include "engine/values.h"

namespace zavenko {
namespace engine {
namespace impl {

// Owns one GObject reference.
struct GObjectUnref {
  void operator()(gpointer p) const {
    if (p) g_object_unref(p);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter {
  void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GStrvFree {
  void operator()(gchar** p) const { g_strfreev(p); }
};
using GStrvPtr = std::unique_ptr<gchar*, GStrvFree>;

struct GVariantUnref {
  void operator()(GVariant* p) const {
    if (p) g_variant_unref(p);
  }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

struct GVariantIterFree {
  void operator()(GVariantIter* p) const {
    if (p) g_variant_iter_free(p);
  }
};
using GVariantIterPtr = std::unique_ptr<GVariantIter, GVariantIterFree>;

struct GErrorFree {
  void operator()(GError* p) const {
    if (p) g_error_free(p);
  }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GUriUnref {
  void operator()(GUri* p) const {
    if (p) g_uri_unref(p);
  }
};
using GUriPtr = std::unique_ptr<GUri, GUriUnref>;

struct GByteArrayUnref {
  void operator()(GByteArray* p) const {
    if (p) g_byte_array_unref(p);
  }
};
using GByteArrayPtr = std::unique_ptr<GByteArray, GByteArrayUnref>;

struct GBytesUnref {
  void operator()(GBytes* p) const {
    if (p) g_bytes_unref(p);
  }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

struct GDateTimeUnref {
  void operator()(GDateTime* p) const {
    if (p) g_date_time_unref(p);
  }
};
using GDateTimePtr = std::unique_ptr<GDateTime, GDateTimeUnref>;

// Installs the task backend of this process: `main_role` (UI or RENDERER) is the thread that
// calls this, served by the default GLib main context; `with_workers` also starts IO and FILE.
void InstallTaskBackend(ThreadId main_role, bool with_workers);
// Stops IO and FILE (running what they already hold).
void StopWorkerThreads();

// Typed list <-> GVariant "av" (null "mv", bool "b", int "i", double "d", string "s",
// nested list "av"). A string that "s" cannot hold whole (one with a NUL, or no UTF-8)
// travels as the bytes "ay" and comes back as the same string. A floating reference is
// returned.
GVariant* ListToVariant(const ListValue& list);
// Entries of unknown type become null; a non-array gives an empty list.
ListValue VariantToList(GVariant* v);
// Whether a message that a web process sent stays inside the message limits
// (engine/message_limits.h) and holds only texts without a NUL; read without converting it,
// and only as far as the first entry past a cap. When not, `why` says what it was.
bool VariantWithinMessageLimits(const char* name, GVariant* v, std::string* why);

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
