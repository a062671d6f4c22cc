// The content rule that keeps the page form of the program's addresses ("http://webapps/...")
// to the program's own documents. UI thread.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

namespace zavenko {
namespace engine {
namespace impl {

using ContentFilterPtr = std::shared_ptr<WebKitUserContentFilter>;

// The rule, compiled into a store under `folder` (made when missing); null when WebKit could
// not compile or store it. Runs the UI loop until WebKit has answered.
ContentFilterPtr MakePageFormFilter(const std::string& folder);

}  // namespace impl
}  // namespace engine
}  // namespace zavenko
