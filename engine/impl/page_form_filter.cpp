// The page form of the program's addresses is rewritten onto the program's scheme in the web
// process, which does not know which frame asks. WebKit checks content rules before anything
// else, its memory cache included, and knows the frame there: a request under
// "http://webapps/" is blocked unless the document of the frame that asks is the program's.
// UI thread.
#include "engine/impl/page_form_filter.h"

#include <glib/gstdio.h>

#include "engine/app.h"
#include "engine/impl/glib_support.h"

namespace zavenko {
namespace engine {
namespace impl {
namespace {

// WebKit matches the parsed address (scheme and host in lower case, "/" after the host) and
// ignores case.
constexpr char kRules[] = R"([
{"trigger": {"url-filter": "^http://webapps/"}, "action": {"type": "block"}},
{"trigger": {"url-filter": "^http://webapps/", "if-frame-url": ["^vidavo://webapps/"]},
 "action": {"type": "ignore-previous-rules"}},
{"trigger": {"url-filter": "^http://webapps/", "resource-type": ["document"],
             "load-context": ["child-frame"], "if-top-url": ["^vidavo://webapps/"]},
 "action": {"type": "ignore-previous-rules"}}
])";

}  // namespace

ContentFilterPtr MakePageFormFilter(const std::string& folder) {
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return nullptr;
  GObjectPtr<WebKitUserContentFilterStore> store(
      webkit_user_content_filter_store_new(folder.c_str()));
  struct Result {
    bool done = false;
    WebKitUserContentFilter* filter = nullptr;
  } result;
  GBytes* rules = g_bytes_new_static(kRules, sizeof kRules - 1);
  webkit_user_content_filter_store_save(
      store.get(), "page-form", rules, nullptr,
      [](GObject* source, GAsyncResult* res, gpointer data) {
        auto* r = static_cast<Result*>(data);
        r->filter = webkit_user_content_filter_store_save_finish(
            WEBKIT_USER_CONTENT_FILTER_STORE(source), res, nullptr);
        r->done = true;
      },
      &result);
  g_bytes_unref(rules);
  // The callback writes into `result`: wait for it whatever the time it takes.
  while (!result.done) g_main_context_iteration(nullptr, TRUE);
  if (!result.filter) return nullptr;
  return ContentFilterPtr(result.filter, &webkit_user_content_filter_unref);
}

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
