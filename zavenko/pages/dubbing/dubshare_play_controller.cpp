// The dubbing playback page (dubshare_play_controller.h).
#include "zavenko/pages/dubbing/dubshare_play_controller.h"

#include <map>
#include <vector>

#include "zavenko/pages/dubbing/dubbing_play_address.h"
#include "zavenko/runner/zav_runner.h"
#include "zavenko/tmpl/page_controller_factory.h"
#include "zavenko/tmpl/template.h"
#include "zavenko/util/base64.h"

namespace zavenko {

ZAV_REGISTER_PAGE_CONTROLLER(DubsharePlayController);

namespace {

// The title's Base64 text decoded up to its first character outside the alphabet, and the
// text ending at the first NUL of the bytes.
std::string DecodedTitle(const std::string& base64) {
  std::vector<unsigned char> bytes(static_cast<size_t>(Base64decodeLength(base64.c_str())), 0);
  Base64decode(bytes.data(), base64.c_str());
  return std::string(reinterpret_cast<const char*>(bytes.data()));
}

}  // namespace

std::string DubsharePlayController::render(const std::string& query) {
  std::map<std::string, std::string> params = parseQueryString(query);
  ZavRunner* runner = ZavRunner::Get();
  std::vector<std::string> service_urls;
  if (runner)
    service_urls = {runner->GetServerUrl(), runner->GetApiUrl(), runner->GetResourceUrl()};
  const std::string& video = params["mp4File"];
  tmpl::Template page(templatePath);
  page["_CALLER_"] = params["caller"];
  page["PLAY_URL"] = dubbing::IsPlayableDubbingAddress(video, service_urls) ? video : std::string();
  page["UNIT_TITLE"] = DecodedTitle(params["title"]);
  return page.process();
}

}  // namespace zavenko
