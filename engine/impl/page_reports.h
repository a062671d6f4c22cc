// Private: the browser side's entry for the page reports and console records of the web
// process. UI thread.
#pragma once

#include <webkit2/webkit2.h>

namespace zavenko {
namespace engine {
namespace impl {

// A "user-message-received" handler of a view: takes the layer's page reports and console
// records to the window's events (TRUE), leaves every other message alone (FALSE).
gboolean OnReportUserMessage(WebKitWebView* view, WebKitUserMessage* message, gpointer);

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
