// The upload page ("upload_info.tpl"): the user's results the service has not yet taken,
// newest first, each with its label and whether the service refused it. How far the
// recordings have got, and sending again, are the page's own requests. Reads the user's
// result list; writes nothing. IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class UploadInfoController : public PageController {
 public:
  explicit UploadInfoController(const std::string& path) : PageController(path) {}

  std::string render(const std::string& query) override;
};

}  // namespace zavenko
