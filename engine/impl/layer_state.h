// Private to the browser side: everything the layer holds for the whole process, made by
// Initialize and undone by Shutdown (layer_webkit.cpp). State() answers on any thread; the web
// context is the UI thread's, and each table names the lock that guards it.
#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/impl/glib_support.h"
#include "engine/impl/page_form_filter.h"
#include "engine/resource.h"

namespace zavenko {
namespace engine {
namespace impl {

class BrowserImpl;

// A factory registered for the scheme, for one host or ("" domain) for every host.
struct SchemeRoute {
  std::string scheme, domain;
  RefPtr<SchemeHandlerFactory> factory;
};

struct LayerState {
  // UI thread; Shutdown releases it there, so that no other thread ever drops it.
  GObjectPtr<WebKitWebContext> context;
  // The contexts of browsers that have their own, while any of their views lives (not
  // owned: each goes with its last view). UI thread.
  std::vector<WebKitWebContext*> own_contexts;
  // What every context is set up with, its own ones too.
  std::string extension_dir;
  std::string locale;
  // Handed to the renderer role of every new web process.
  std::string extension_init_data;
  // Made before any web process starts and never shown to a page: it marks the requests the
  // web process rewrote.
  std::string secret;
  // Given to every web view; never changes after Initialize.
  ContentFilterPtr page_form_filter;

  std::mutex browsers_mutex;  // guards browsers, read from the IO thread too
  // Every open browser, by id; each entry holds a reference until its browser closes.
  std::map<int, BrowserImpl*> browsers;

  std::mutex routes_mutex;  // guards routes, read from the IO thread
  std::vector<SchemeRoute> routes;
};

// The layer's state between Initialize and Shutdown, otherwise null. What a caller got stays
// alive while it holds it, even if Shutdown runs meanwhile on the UI thread.
std::shared_ptr<LayerState> State();

// A new context of a browser's own (`settings.own`), set up as the program's one: the scheme,
// the extension and its start data, the languages. Null before Initialize. UI thread.
WebKitWebContext* NewBrowserContext(const RequestContextSettings& settings);

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
