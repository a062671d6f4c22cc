// Private: a GInputStream that pulls a resource handler's answer chunk by chunk from the IO
// thread. WebKit reads it from GLib's worker threads, never from the UI thread, so a read may
// wait for the IO thread without stalling pages.
#pragma once

#include <gio/gio.h>

#include "engine/resource.h"

namespace zavenko {
namespace engine {
namespace impl {

// A new stream (full reference) over `handler`; closing it cancels the handler.
GInputStream* NewHandlerStream(RefPtr<ResourceHandler> handler);

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
