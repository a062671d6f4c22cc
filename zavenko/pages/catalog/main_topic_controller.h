// The topic pages, over the extension-book catalogue of the signed-in user:
//   "main_topic.tpl"     MainTopicController: the first extension book that is not deleted,
//                        its cover and its lessons three to a row
//   "main_topic_ifm.tpl" MainTopicIfmController: the text units (type 1) of one lesson, each
//                        with its picture, download address and download state
// Only read; a database error gives an empty page. IO thread, one object per render.
#pragma once

#include <string>

#include "zavenko/tmpl/page_controller.h"

namespace zavenko {

class MainTopicController : public PageController {
 public:
  explicit MainTopicController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

class MainTopicIfmController : public PageController {
 public:
  explicit MainTopicIfmController(const std::string& path) : PageController(path) {}
  std::string render(const std::string& query) override;
};

}  // namespace zavenko
