// The page-controller base and its query parser.
#include "zavenko/tmpl/page_controller.h"

#include <vector>

#include "zavenko/util/string_util.h"

namespace zavenko {

PageController::PageController(const std::string& path) : templatePath(path) {}

PageController::~PageController() = default;

std::map<std::string, std::string> PageController::parseQueryString(const std::string& query) {
  std::map<std::string, std::string> params;
  if (query.empty()) return params;
  for (const std::string& item : SplitString(query, "&", false)) {
    // Empty parts vanish here too, so "a==b" reads as a=b while "a=" and "=b" drop out.
    const std::vector<std::string> parts = SplitString(item, "=", false);
    if (parts.size() == 2 && !parts[0].empty()) params.emplace(parts[0], parts[1]);
  }
  return params;
}

}  // namespace zavenko
