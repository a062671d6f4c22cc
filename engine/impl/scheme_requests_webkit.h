// Private to the browser side: requests of the program's "vidavo" scheme
// (scheme_requests_webkit.cpp). UI thread.
#pragma once

#include <webkit2/webkit2.h>

namespace zavenko {
namespace engine {
namespace impl {

// The web context's handler of the scheme, registered by Initialize.
void OnSchemeRequest(WebKitURISchemeRequest* request, gpointer);

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
