// The answer frame of a timed homework test (pop_tasktest_answer_controller.h).
#include "zavenko/pages/homework/pop_tasktest_answer_controller.h"

#include <map>

#include "engine/program_page.h"
#include "zavenko/pages/page_kit.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/downloaded_pages.h"
#include "zavenko/util/file_util.h"

namespace zavenko {
namespace {

ZAV_REGISTER_PAGE_CONTROLLER(PopTasktestAnswerController);

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// No blank, control character, backslash or step up: an address part to take as it stands.
bool IsPlainAddressPart(const std::string& part) {
  for (unsigned char c : part)
    if (c <= ' ' || c == 0x7f || c == '\\') return false;
  return part.find("..") == std::string::npos;
}

bool IsDownloadedPage(const std::string& url) {
  const std::string scheme = std::string(engine::kDownloadedPageScheme) + "://";
  if (url.compare(0, scheme.size(), scheme) != 0) return false;
  const size_t slash = url.find('/', scheme.size());
  if (slash == std::string::npos || slash + 1 >= url.size()) return false;
  return !DownloadedPageFolder(url.substr(scheme.size(), slash - scheme.size())).empty() &&
         IsPlainAddressPart(url.substr(slash + 1));
}

// One of the program's own templates: a plain ".tpl" name, nothing encoded in it.
bool IsOwnTemplate(const std::string& url) {
  const std::string name = url.substr(0, url.find('?'));
  return IsPlainFileName(name) && name.find('%') == std::string::npos && EndsWith(name, ".tpl") &&
         IsPlainAddressPart(url);
}

}  // namespace

std::string PopTasktestAnswerController::FramedAddress(const std::string& url) {
  return IsDownloadedPage(url) || IsOwnTemplate(url) ? url : std::string();
}

std::string PopTasktestAnswerController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  const std::string caller = params["caller"];
  const std::string unit_id = params["unitId"], unit_type = params["unitType"];
  const std::string mode = params["mode"], obj_id = params["objId"];
  const std::string url = params["url"], result = params["result"];
  tmpl::Template page(templatePath);
  page["_CALLER_"] = caller;
  page["UNIT_ID"] = page_kit::ReadDecimal(unit_id);
  page["UNIT_TYPE"] = page_kit::ReadDecimal(unit_type);
  page["MODE"] = page_kit::ReadDecimal(mode);
  page["OBJ_ID"] = page_kit::ReadDecimal(obj_id);
  page["URL"] = url;
  page["RESULT"] = result;
  page["FRAME_URL"] = FramedAddress(url);
  return page.process();
}

}  // namespace zavenko
