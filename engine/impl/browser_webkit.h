// Private to the browser side: what the layer's other files ask of its browsers
// (browser_webkit.cpp). UI thread unless said otherwise.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "engine/app.h"
#include "engine/client.h"
#include "engine/resource.h"

namespace zavenko {
namespace engine {
namespace impl {

// A web view of the program's context, or of a context of its own when `context` asks (null
// before Initialize or when that context cannot be made); a top-level window; a browser of a
// view already placed in its window (registered, signals connected, shown, loading `url`).
GtkWidget* NewWebView(const RequestContextSettings& context);
GtkWidget* NewTopLevel(const WindowInfo& window);
RefPtr<Browser> AdoptBrowser(RefPtr<ClientHandler> client, GtkWidget* win, GtkWidget* view,
                             const std::string& url);

// The resource manager of the open browser `id`'s client, or null.
RefPtr<ResourceManager> ResourceManagerOf(int id);

// Closes every open browser, as Shutdown does first.
void CloseAllBrowsers();

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
