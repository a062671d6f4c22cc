// The page shown in place of a page that failed to load ("load_error.tpl", and
// "load_error_sso.tpl" for the sign-on frame): the failed address, the error code and the
// error text, which the browser shell passes in the query, the two texts in Base64. Reads
// nothing else. IO thread, one object per render.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "zavenko/tmpl/page_controller.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/base64.h"

namespace zavenko {

class LoadErrorController : public PageController {
 public:
  explicit LoadErrorController(const std::string& path) : PageController(path) {}

  // The text `encoded` stands for, up to its first zero byte.
  static std::string DecodeText(const std::string& encoded) {
    std::vector<unsigned char> buffer(static_cast<size_t>(Base64decodeLength(encoded.c_str())), 0);
    Base64decode(buffer.data(), encoded.c_str());
    return std::string(reinterpret_cast<const char*>(buffer.data()));
  }

  std::string render(const std::string& query) override {
    std::map<std::string, std::string> params = parseQueryString(query);
    tmpl::Template page(templatePath);
    page["FAILED_URL"] = DecodeText(params["failedUrl"]);
    page["ERROR_CODE"] = params["errorCode"];
    page["ERROR_TEXT"] = DecodeText(params["errorText"]);
    return page.process();
  }
};

}  // namespace zavenko
