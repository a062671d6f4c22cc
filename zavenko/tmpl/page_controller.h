// The base of every page controller. The render entry creates one controller per ".tpl"
// request through the factory (page_controller_factory.h), calls render() once with the
// query text and destroys it through this base. Controllers run on the thread that serves
// the page and keep nothing between renders.
#pragma once

#include <map>
#include <string>

namespace zavenko {

class PageController {
 public:
  explicit PageController(const std::string& templatePath);
  PageController(const PageController&) = delete;
  PageController& operator=(const PageController&) = delete;
  // Virtual: controllers are destroyed through this base.
  virtual ~PageController();

  // The page text for `query`, the address text after "?" as it stands (not decoded).
  // Controllers parse it with parseQueryString, fill a tmpl::Template made from
  // templatePath and return its processed text.
  virtual std::string render(const std::string& query) = 0;

  // "a=1&b=2" -> {a: 1, b: 2}. Items that are not exactly one non-empty name and one
  // value are dropped; the first occurrence of a name wins; nothing is decoded.
  static std::map<std::string, std::string> parseQueryString(const std::string& query);

 protected:
  std::string templatePath;
};

}  // namespace zavenko
